// The output stage: saturation curve, balance, clip limits, bass layer and the
// smoothers' fade-in.
#include "instrument/OutputStage.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {
// Runs enough samples for the smoothers to settle on their targets.
void Settle(OutputStage& s, double level, double pan, double wet, double bassAmount) {
  std::vector<double> l(4096, 0.0), r(4096, 0.0), bass(4096, 0.0);
  s.DryWet(l.data(), r.data(), l.data(), r.data(), 4096, wet);
  s.MixBassLayer(l.data(), r.data(), bass.data(), 4096, bassAmount, false);
  s.BalanceAndLevel(l.data(), r.data(), 4096, level, pan);
}
} // namespace

TEST(OutputStage, SaturationCurve) {
  OutputStage s;
  double l[1] = {1.0}, r[1] = {0.5};
  s.Saturate(l, r, 1, 0.001); // any small positive drive uses the minimum gain
  EXPECT_DOUBLE_EQ(l[0], 1.0);
  EXPECT_DOUBLE_EQ(r[0], std::atan(0.5) * 4.0 / M_PI);
  OutputStage hot;
  std::vector<double> hl(2000, 0.3), hr(2000, -0.3);
  hot.Saturate(hl.data(), hr.data(), 2000, 1.0);
  EXPECT_DOUBLE_EQ(hl.back(), 1.0); // strong drive clamps
  EXPECT_DOUBLE_EQ(hr.back(), -1.0);
}

TEST(OutputStage, BalanceSilencesOneSideAtTheExtremes) {
  const struct {
    double pan, left, right;
  } cases[] = {{0.0, 1.0, 0.0}, {1.0, 0.0, 1.0}, {0.5, 1.0, 1.0}, {0.25, 1.0, 0.5}};
  for (auto& c : cases) {
    OutputStage s;
    Settle(s, 0.8, c.pan, 1.0, 0.0);
    double l[1] = {1.0}, r[1] = {1.0};
    s.BalanceAndLevel(l, r, 1, 0.8, c.pan);
    EXPECT_NEAR(l[0], c.left * 0.8, 1e-9) << c.pan;
    EXPECT_NEAR(r[0], c.right * 0.8, 1e-9) << c.pan;
  }
}

TEST(OutputStage, ClipLimitsAndPeaks) {
  OutputStage s;
  double l[3] = {5.0, -5.0, std::nan("")}, r[3] = {0.2, -0.4, 0.1};
  s.ClipAndMeter(l, r, 3, false);
  EXPECT_EQ(l[0], 3.16227);
  EXPECT_EQ(l[1], -3.16227);
  EXPECT_EQ(l[2], 0.0);
  EXPECT_EQ(s.PeakLeft(), 3.16227);
  EXPECT_EQ(s.PeakRight(), 0.4);
  double l2[1] = {2.0}, r2[1] = {-2.0};
  s.ClipAndMeter(l2, r2, 1, true);
  EXPECT_EQ(l2[0], 0.99);
  EXPECT_EQ(r2[0], -0.99);
  s.RequestPeakReset();
  EXPECT_EQ(s.PeakLeft(), 3.16227); // kept until the block ends
  s.EndBlock();
  EXPECT_EQ(s.PeakLeft(), 0.0);
}

TEST(OutputStage, FirstSampleFadesIn) {
  OutputStage s;
  double l[1] = {1.0}, r[1] = {1.0};
  s.BalanceAndLevel(l, r, 1, 0.5, 0.5);
  // level state after one step: 0.01 * 0.5; balance state 0.005 (< 0.5)
  EXPECT_NEAR(l[0], 0.005, 1e-12);
  EXPECT_NEAR(r[0], 2.0 * 0.005 * 0.005, 1e-12);
}

TEST(OutputStage, BassLayerSoloAndDryWet) {
  OutputStage s;
  Settle(s, 1.0, 0.5, 0.0, 0.0);
  double l[1] = {0.7}, r[1] = {0.7}, bass[1] = {0.9};
  s.MixBassLayer(l, r, bass, 1, 0.0, true); // solo with amount 0: silence
  EXPECT_NEAR(l[0], 0.0, 1e-12);
  double dl[1] = {0.25}, dr[1] = {0.25}, wl[1] = {1.0}, wr[1] = {1.0};
  s.DryWet(wl, wr, dl, dr, 1, 0.0); // settled fully dry
  EXPECT_NEAR(wl[0], 0.25, 1e-12);
}
