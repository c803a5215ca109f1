/*
 * Checks the LFO and FM modulators by counting sign changes of their output over a known number of
 * samples, which measures frequency in hertz at any sample rate. The tests cover the start phase,
 * the per-sample phase increment, the zero-rate and bypass cases, and whether a sample-rate change
 * keeps the frequency.
 */
#include "synth/Modulator.h"

#include <gtest/gtest.h>

#include <cmath>

using Grindwerk::FmModulator;
using Grindwerk::Modulator;

namespace {
// The modulator is taken by value, so counting never advances the caller's copy. A sine at f Hz
// crosses zero about 2f times per second.
int ZeroCrossings(Modulator m, int samples) {
  int count = 0;
  double previous = m.Value();
  for (int i = 0; i < samples; ++i) {
    m.Advance();
    const double v = m.Value();
    if ((previous < 0.0) != (v < 0.0)) ++count;
    previous = v;
  }
  return count;
}
} // namespace

class LfoAtRate : public ::testing::TestWithParam<double> {};

TEST_P(LfoAtRate, RateHalfIsTenHertzStartingAtZero) {
  const double sr = GetParam();
  Modulator lfo(0.5, 20.0, 0.1);
  lfo.SetSampleRate(sr);
  lfo.SetRate(0.5);
  EXPECT_EQ(lfo.Value(), 0.0); // phase 0 at note start
  EXPECT_NEAR(lfo.increment, 2.0 * M_PI * 10.0 / sr, 1e-15);
  // Peak 0.5 a quarter period in.
  Modulator quarter = lfo;
  for (int i = 0; i < static_cast<int>(sr / 40); ++i)
    quarter.Advance();
  EXPECT_NEAR(quarter.Value(), 0.5, 1e-3);
  // 10 Hz: 20 zero crossings per second.
  EXPECT_NEAR(ZeroCrossings(lfo, static_cast<int>(sr) - 10), 19, 1);
}

TEST_P(LfoAtRate, RateZeroIsExactlyZero) {
  Modulator lfo(0.5, 20.0, 0.1);
  lfo.SetSampleRate(GetParam());
  for (int i = 0; i < 1000; ++i)
    lfo.Advance();
  ASSERT_NE(lfo.Value(), 0.0);
  lfo.SetRate(0.0);
  lfo.phase = 1.234; // whatever the phase
  EXPECT_EQ(lfo.Value(), 0.0);
  lfo.Advance();
  EXPECT_EQ(lfo.Value(), 0.0);
  lfo.SetRate(0.3);
  lfo.SetBypassed(true);
  EXPECT_EQ(lfo.Value(), 0.0);
}

TEST_P(LfoAtRate, SampleRateChangeKeepsHertz) {
  Modulator lfo(0.5, 20.0, 0.25); // 5 Hz
  lfo.SetSampleRate(GetParam());
  const int before = ZeroCrossings(lfo, static_cast<int>(GetParam()));
  lfo.SetSampleRate(GetParam() * 2);
  // The frame count doubles along with the rate, so both counts cover one second.
  const int after = ZeroCrossings(lfo, static_cast<int>(GetParam() * 2));
  EXPECT_NEAR(before, 10, 1);
  EXPECT_NEAR(before, after, 1);
}

TEST_P(LfoAtRate, FmModulatorRunsAtItsFrequency) {
  FmModulator fm;
  EXPECT_EQ(fm.amount, 0.0);
  EXPECT_EQ(fm.maxRate, 10000.0);
  fm.SetSampleRate(GetParam());
  fm.SetFrequency(880.0);
  fm.amount = 1.0;
  EXPECT_NEAR(fm.increment, 2.0 * M_PI * 880.0 / GetParam(), 1e-12);
  // Five samples short of a second at 880 Hz gives 2 * 880 - 1 crossings.
  EXPECT_NEAR(ZeroCrossings(fm, static_cast<int>(GetParam()) - 5), 2 * 880 - 1, 1);
}

INSTANTIATE_TEST_SUITE_P(Rates, LfoAtRate, ::testing::Values(44100.0, 96000.0));
