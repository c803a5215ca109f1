// Equalizer: transparent at the centre settings, shelf gains against the
// analytic Butterworth shelf, mid boost and cut at the band centre.

#include "EffectTestSupport.h"

#include "effects/Equalizer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

using namespace Grindwerk;
using FxTest::Stereo;

namespace {

std::unique_ptr<Equalizer> Make(double fs, double bass, double mid, double high) {
  auto eq = std::make_unique<Equalizer>();
  eq->SetSampleRate(fs);
  eq->EnsureCapacity(512);
  eq->Reset();
  eq->SetBass(bass);
  eq->SetMid(mid);
  eq->SetHigh(high);
  return eq;
}

double Gain(double fs, double bass, double mid, double high, double hz) {
  auto eq = Make(fs, bass, mid, high);
  Equalizer* p = eq.get();
  const int measure = FxTest::WholePeriods(hz, fs, 16384);
  // The 512-sample glides and the 30 Hz transients settle well within 2^15 samples.
  return FxTest::MeasureGain([p](double* l, double* r, int n) { p->Process(l, r, n); }, hz, fs,
                             measure + 32768, measure, 512);
}

// Centre of the mid band on the prewarped axis: 400..4400 Hz.
double MidCentre(double fs) {
  const double w = 2 * std::atan(std::sqrt(FxTest::Warp(400, fs) * FxTest::Warp(4400, fs)));
  return w / (2 * FxTest::kPi) * fs;
}

class EqualizerRates : public ::testing::TestWithParam<double> {};

TEST_P(EqualizerRates, CentreSettingsPassTheSignalUnchanged) {
  const double fs = GetParam();
  auto eq = Make(fs, 0.5, 0.5, 0.5);
  Stereo warm = FxTest::Sine(2048, 300.0, fs);
  for (int start = 0; start < 2048; start += 512)
    eq->Process(warm.left.data() + start, warm.right.data() + start, 512);
  Stereo s(512);
  for (int i = 0; i < 512; ++i) {
    s.left[i] = std::sin(0.37 * i) * 0.6 + 0.3 * std::sin(0.011 * i);
    s.right[i] = std::cos(1.9 * i) * 0.4;
  }
  const Stereo input = s;
  eq->Process(s.left.data(), s.right.data(), 512);
  for (int i = 0; i < 512; ++i) {
    ASSERT_NEAR(s.left[i], input.left[i], 1e-6) << i;
    ASSERT_NEAR(s.right[i], input.right[i], 1e-6) << i;
  }
}

TEST_P(EqualizerRates, ShelvesFollowTheButterworthShelf) {
  const double fs = GetParam();
  const double top = std::min(8000.0, 0.4 * fs);
  for (double bass : {0.0, 0.25, 1.0}) {
    const double g = std::pow(10.0, (-24 + 48 * bass) / 20);
    for (double hz : {30.0, 400.0, 2000.0, top}) {
      const double omega = FxTest::Warp(hz, fs) / FxTest::Warp(400, fs);
      EXPECT_NEAR(FxTest::ToDb(Gain(fs, bass, 0.5, 0.5, hz)),
                  FxTest::ToDb(FxTest::ShelfMagnitude(omega, g)), 0.05)
          << "bass " << bass << " at " << hz << " Hz";
    }
  }
  for (double high : {0.0, 1.0}) {
    const double g = std::pow(10.0, (-24 + 48 * high) / 20);
    for (double hz : {30.0, 1000.0, 4400.0, top}) {
      const double omega = FxTest::Warp(4400, fs) / FxTest::Warp(hz, fs);
      EXPECT_NEAR(FxTest::ToDb(Gain(fs, 0.5, 0.5, high, hz)),
                  FxTest::ToDb(FxTest::ShelfMagnitude(omega, g)), 0.05)
          << "high " << high << " at " << hz << " Hz";
    }
  }
  // In series: the two shelves' gains multiply.
  const double hz = 1500.0;
  const double low = FxTest::ShelfMagnitude(FxTest::Warp(hz, fs) / FxTest::Warp(400, fs),
                                            std::pow(10.0, 24 / 20.0));
  const double highShelf = FxTest::ShelfMagnitude(FxTest::Warp(4400, fs) / FxTest::Warp(hz, fs),
                                                  std::pow(10.0, -24 / 20.0));
  EXPECT_NEAR(FxTest::ToDb(Gain(fs, 1.0, 0.5, 0.0, hz)), FxTest::ToDb(low * highShelf), 0.05);
}

// Above the centre the band-passed input is added with weight ((m - 0.5) 2)^2;
// at the band centre the band pass has gain 1 and no phase shift.
TEST_P(EqualizerRates, MidBoostAddsTheBandPass) {
  const double fs = GetParam();
  const double centre = MidCentre(fs);
  EXPECT_NEAR(Gain(fs, 0.5, 1.0, 0.5, centre), 2.0, 0.01);
  EXPECT_NEAR(Gain(fs, 0.5, 0.75, 0.5, centre), 1.25, 0.01);
  EXPECT_NEAR(Gain(fs, 0.5, 1.0, 0.5, 30.0), 1.0, 0.02);
  // Band edges: the order-2 prototype at its cutoff, |H| = 1/sqrt(2) at 90 degrees,
  // so |1 + H| = sqrt(1.5).
  const double edge = std::sqrt(1.5);
  EXPECT_NEAR(Gain(fs, 0.5, 1.0, 0.5, 4400.0), edge, 0.02);
}

// Below the centre the output crossfades towards the band-stopped input,
// without the shelves.
TEST_P(EqualizerRates, MidCutCrossfadesToTheBandStop) {
  const double fs = GetParam();
  const double centre = MidCentre(fs);
  EXPECT_LT(Gain(fs, 0.5, 0.0, 0.5, centre), 0.01);
  EXPECT_NEAR(Gain(fs, 0.5, 0.25, 0.5, centre), 0.75, 0.01);
  EXPECT_NEAR(Gain(fs, 0.5, 0.0, 0.5, 30.0), 1.0, 0.01);
  // "Mid" 0 with "Bass" 1: the band stop alone, no +24 dB at 30 Hz.
  EXPECT_NEAR(Gain(fs, 1.0, 0.0, 0.5, 30.0), 1.0, 0.01);
  // "Mid" 0.25 with "Bass" 1: a quarter band stop plus three quarters of the boosted signal.
  const double boosted = Gain(fs, 1.0, 0.5, 0.5, 30.0);
  EXPECT_NEAR(Gain(fs, 1.0, 0.25, 0.5, 30.0), 0.25 + 0.75 * boosted, 0.02 * boosted);
}

// A shelf that glides back to 0 dB still rings out what it held: the output
// does not depend on where the blocks fall around the end of the glide.
TEST_P(EqualizerRates, ShelvesGlidingTo0dBRingOutWhateverTheBlocks) {
  const double fs = GetParam();
  const int total = 4096;
  Stereo input = FxTest::Sine(total, 60.0, fs, 0.8);
  const Stereo high = FxTest::Sine(total, 3000.0, fs, 0.2);
  for (int i = 0; i < total; ++i) {
    input.left[i] += high.left[i];
    input.right[i] -= high.right[i];
  }
  auto render = [&](const std::vector<int>& blocks) {
    auto eq = Make(fs, 1.0, 0.5, 0.0);
    Stereo warm = FxTest::Sine(4096, 100.0, fs);
    for (int start = 0; start < 4096; start += 512)
      eq->Process(warm.left.data() + start, warm.right.data() + start, 512);
    eq->SetBass(0.5);
    eq->SetHigh(0.5);
    Stereo s = input;
    size_t next = 0;
    for (int start = 0; start < total;) {
      const int n = std::min(blocks[next++ % blocks.size()], total - start);
      eq->Process(s.left.data() + start, s.right.data() + start, n);
      start += n;
    }
    return s;
  };
  const Stereo reference = render({512});
  // The shelves are heard while they ring out after the 512-sample glide.
  double ringing = 0.0;
  for (int i = 512; i < 1024; ++i)
    ringing = std::max(ringing, std::fabs(reference.left[i] - input.left[i]));
  EXPECT_GT(ringing, 1e-3);
  for (const std::vector<int>& blocks : {std::vector<int>{1}, {64}, {300}, {7, 500, 129}}) {
    const Stereo s = render(blocks);
    for (int i = 0; i < total; ++i) {
      ASSERT_NEAR(s.left[i], reference.left[i], 1e-12) << blocks[0] << " at " << i;
      ASSERT_NEAR(s.right[i], reference.right[i], 1e-12) << blocks[0] << " at " << i;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, EqualizerRates, ::testing::Values(22050.0, 44100.0, 96000.0));

TEST(Equalizer, GainDbOfEachBand) {
  Equalizer eq;
  eq.SetBass(0.0);
  eq.SetMid(0.75);
  eq.SetHigh(1.0);
  EXPECT_DOUBLE_EQ(eq.GainDb(Equalizer::kBass), -24.0);
  EXPECT_DOUBLE_EQ(eq.GainDb(Equalizer::kMid), 12.0);
  EXPECT_DOUBLE_EQ(eq.GainDb(Equalizer::kHigh), 24.0);
  eq.SetBass(0.5);
  EXPECT_DOUBLE_EQ(eq.GainDb(Equalizer::kBass), 0.0);
}

TEST(Equalizer, LongBlockPassesUnchanged) {
  auto eq = Make(44100.0, 1.0, 1.0, 1.0);
  Stereo s = FxTest::Sine(1024, 1000.0, 44100.0);
  const Stereo input = s;
  eq->Process(s.left.data(), s.right.data(), 1024);
  EXPECT_EQ(s.left, input.left);
}

} // namespace

// Sample rates at which the 4400 Hz high shelf (and the top of the mid band)
// would lie at or above the Nyquist frequency.
class EqualizerLowRates : public testing::TestWithParam<double> {};

TEST_P(EqualizerLowRates, EveryCornerStaysBelowNyquist) {
  const double fs = GetParam();
  auto eq = Make(fs, 0.5, 0.5, 0.5);
  EXPECT_LT(eq->CornerLimit(), fs / 2);
  for (Equalizer::FilterRole role :
       {Equalizer::kLowShelf, Equalizer::kHighShelf, Equalizer::kMidBoost, Equalizer::kMidCut}) {
    const Dsp::Filter& f = eq->FilterAt(role);
    const double corner = f.params()[f.findParam(Dsp::ParamKind::Frequency)];
    EXPECT_GT(corner, 0.0) << role;
    EXPECT_LT(corner, fs / 2) << role;
    const int width = f.findParam(Dsp::ParamKind::BandwidthHz);
    if (width >= 0) {
      EXPECT_LT(corner + f.params()[width] / 2, fs / 2) << role;
    }
  }
}

TEST_P(EqualizerLowRates, FlatAtTheCentreAndBoundedAtEveryExtreme) {
  const double fs = GetParam();
  const double hz = fs / 40; // well inside the band
  EXPECT_NEAR(FxTest::ToDb(Gain(fs, 0.5, 0.5, 0.5, hz)), 0.0, 0.05);
  // Full boost of every band: a stable filter gives a bounded, decaying
  // answer to an impulse (an unstable one grows without bound).
  for (double setting : {0.0, 1.0}) {
    auto eq = Make(fs, setting, setting, setting);
    Stereo x(8192, 0.0);
    x.left[0] = x.right[0] = 1.0;
    for (int start = 0; start < x.size(); start += 512)
      eq->Process(x.left.data() + start, x.right.data() + start, 512);
    double early = 0.0, late = 0.0;
    for (int i = 0; i < x.size(); ++i) {
      ASSERT_TRUE(std::isfinite(x.left[i])) << "sample " << i;
      (i < 1024 ? early : late) = std::max(i < 1024 ? early : late, std::fabs(x.left[i]));
    }
    EXPECT_LT(early, 100.0) << "setting " << setting;
    EXPECT_LT(late, 1e-3) << "setting " << setting << " early " << early;
  }
}

INSTANTIATE_TEST_SUITE_P(BelowTwiceTheHighCorner, EqualizerLowRates,
                         testing::Values(1000.0, 2000.0, 4000.0, 8000.0, 8700.0),
                         [](const testing::TestParamInfo<double>& rate) {
                           return std::to_string(int(rate.param)) + "Hz";
                         });
