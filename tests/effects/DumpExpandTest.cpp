// Dump/expand: cutoffs along the knob, the upper limit at and below 44100 Hz,
// magnitudes against the analytic Chebyshev I response, and the display curve.

#include "EffectTestSupport.h"

#include "effects/DumpExpand.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

using namespace Grindwerk;
using FxTest::Stereo;

namespace {

constexpr double kRipple = 0.01; // dB, the designs' default

std::unique_ptr<DumpExpand> Make(double fs, double amount) {
  auto u = std::make_unique<DumpExpand>();
  u->SetSampleRate(fs);
  u->EnsureCapacity(512);
  u->Reset();
  u->SetAmount(amount);
  return u;
}

// The 10 Hz filter of the centre setting needs about half a second to settle.
double Gain(double fs, double amount, double hz, double settleSeconds = 0.0) {
  auto u = Make(fs, amount);
  DumpExpand* p = u.get();
  const int measure = FxTest::WholePeriods(hz, fs, 16384);
  return FxTest::MeasureGain([p](double* l, double* r, int n) { p->Process(l, r, n); }, hz, fs,
                             measure + std::max(32768, int(settleSeconds * fs)), measure, 512);
}

double Top(double fs) {
  if (fs <= 44100.0) return 21000.0 * fs / 44100.0;
  return 22040.0;
}

class DumpExpandRates : public ::testing::TestWithParam<double> {};

TEST_P(DumpExpandRates, CutoffsAlongTheKnob) {
  const double fs = GetParam();
  const double mid = 10.0 * std::sqrt(2204.0); // 469.47 Hz
  struct Case {
    double amount, lowPass, highPass;
  };
  const Case cases[] = {{0.0, 10.0, -1},
                        {0.25, mid, -1},
                        {0.5, Top(fs), 10.0},
                        {0.75, Top(fs), mid},
                        {1.0, Top(fs), Top(fs)}};
  for (const Case& c : cases) {
    auto u = Make(fs, c.amount);
    EXPECT_NEAR(u->LowPassFrequency(), c.lowPass, 1e-9 * c.lowPass) << c.amount;
    if (c.highPass > 0) {
      EXPECT_NEAR(u->HighPassFrequency(), c.highPass, 1e-9 * c.highPass) << c.amount;
    }
    EXPECT_LT(u->LowPassFrequency(), fs / 2);
    EXPECT_LT(u->HighPassFrequency(), fs / 2);
  }
}

// Below the centre: the order-2 Chebyshev I low pass alone.
TEST_P(DumpExpandRates, DumpIsAChebyshevLowPass) {
  const double fs = GetParam();
  const double fc = 10.0 * std::sqrt(2204.0);
  for (double hz : {50.0, 200.0, fc, 1000.0, 5000.0}) {
    const double omega = FxTest::Warp(hz, fs) / FxTest::Warp(fc, fs);
    const double expected = FxTest::ChebyshevMagnitude(omega, 2, kRipple);
    EXPECT_NEAR(Gain(fs, 0.25, hz), expected, 0.005 * expected + 1e-6) << hz;
  }
}

// Above the centre: the high pass after the low pass at the top of the band.
TEST_P(DumpExpandRates, ExpandIsAChebyshevHighPass) {
  const double fs = GetParam();
  const double fc = 10.0 * std::sqrt(2204.0);
  for (double hz : {50.0, 200.0, fc, 2000.0, 0.3 * fs}) {
    const double hp =
        FxTest::ChebyshevMagnitude(FxTest::Warp(fc, fs) / FxTest::Warp(hz, fs), 2, kRipple);
    const double lp =
        FxTest::ChebyshevMagnitude(FxTest::Warp(hz, fs) / FxTest::Warp(Top(fs), fs), 2, kRipple);
    EXPECT_NEAR(Gain(fs, 0.75, hz), hp * lp, 0.005 * hp * lp + 1e-6) << hz;
  }
}

TEST_P(DumpExpandRates, CentreIsPracticallyTransparent) {
  const double fs = GetParam();
  for (double hz : {100.0, 1000.0, std::min(10000.0, 0.35 * fs)})
    EXPECT_NEAR(Gain(fs, 0.5, hz, 2.0), 1.0, 0.003) << hz;
}

TEST_P(DumpExpandRates, ExtremesStayStable) {
  const double fs = GetParam();
  for (double amount : {0.0, 0.5, 1.0}) {
    auto u = Make(fs, amount);
    Stereo s = FxTest::Sine(32768, 0.23 * fs, fs, 1.0);
    for (int start = 0; start < s.size(); start += 512)
      u->Process(s.left.data() + start, s.right.data() + start, 512);
    ASSERT_TRUE(FxTest::AllFinite(s.left));
    EXPECT_LT(FxTest::Peak(s.left), 2.0) << amount;
    // The 10 Hz filters ring out slowly after the abrupt stop, but they do decay;
    // what stays is the filters' anti-denormal offset at the Nyquist frequency
    // (about -105 dB with a cutoff near the top of the band).
    Stereo quiet(131072, 0.0);
    for (int start = 0; start < quiet.size(); start += 512)
      u->Process(quiet.left.data() + start, quiet.right.data() + start, 512);
    EXPECT_LT(FxTest::Peak(quiet.left, 122880), 1e-5) << amount;
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, DumpExpandRates,
                         ::testing::Values(22050.0, 32000.0, 44100.0, 48000.0, 96000.0));

TEST(DumpExpand, TopIs21000HzAt44100) {
  auto u = Make(44100.0, 1.0);
  EXPECT_EQ(u->HighPassFrequency(), 21000.0);
  EXPECT_EQ(u->LowPassFrequency(), 21000.0);
  u->SetAmount(0.999); // 10 * 2204^0.998 = 21705 Hz
  EXPECT_EQ(u->HighPassFrequency(), 21000.0);
  u->SetAmount(0.99); // 18979 Hz: below the limit
  EXPECT_NEAR(u->HighPassFrequency(), 10.0 * std::pow(2204.0, 0.98), 1e-9);
  // The limit follows the rate both ways.
  u->SetAmount(1.0);
  u->SetSampleRate(48000.0);
  EXPECT_EQ(u->HighPassFrequency(), 22040.0);
  u->SetSampleRate(22050.0);
  EXPECT_EQ(u->HighPassFrequency(), 10500.0);
  EXPECT_EQ(u->LowPassFrequency(), 10500.0);
}

TEST(DumpExpand, AmountIsClamped) {
  auto u = Make(48000.0, 1.7);
  EXPECT_EQ(u->amount, 1.0);
  u->SetAmount(-3.0);
  EXPECT_EQ(u->amount, 0.0);
  EXPECT_DOUBLE_EQ(u->LowPassFrequency(), 10.0);
}

TEST(DumpExpand, ResponseCurveShowsTheActiveFilter) {
  double out[DumpExpand::kResponsePoints];
  auto dump = Make(44100.0, 0.25);
  dump->ResponseCurve(out);
  EXPECT_NEAR(out[0], std::pow(10.0, -kRipple / 20), 1e-9); // low pass at 0 Hz
  // Point i sits at normalised frequency (i / 30)^2 / 2.
  const double f5 = 25.0 / 900 / 2;
  const double omega = std::tan(FxTest::kPi * f5) / FxTest::Warp(10.0 * std::sqrt(2204.0), 44100);
  EXPECT_NEAR(out[5], FxTest::ChebyshevMagnitude(omega, 2, kRipple), 1e-6);
  EXPECT_LT(out[29], 1e-3);

  auto expand = Make(44100.0, 0.75);
  expand->ResponseCurve(out);
  EXPECT_LT(out[0], 1e-9); // high pass at 0 Hz
  EXPECT_EQ(out[29], 1.0);

  auto centre = Make(44100.0, 0.5); // the high pass at 10 Hz, last point not forced
  centre->ResponseCurve(out);
  EXPECT_LT(out[0], 1e-9);
  EXPECT_NEAR(out[29], 1.0, 0.01);
  EXPECT_NE(out[29], 1.0);
}

} // namespace
