/*
 * Checks the ADSR envelope and the pitch envelope against worked timings. Each ADSR test first
 * lets the parameter smoothers settle while the envelope is idle, then starts it and steps it
 * sample by sample. It checks stage lengths in samples, the straight-line shapes and the levels
 * reached. The parameterised tests run at two sample rates, so every length computed as seconds
 * times rate is checked at both. Run-based stepping is compared bit for bit with single steps, and
 * the pitch envelope's ratio and display curve are checked at chosen times.
 */
#include "synth/ADSR.h"
#include "synth/PitchEnvelope.h"

#include <gtest/gtest.h>

#include <cmath>

using Grindwerk::ADSR;
using Grindwerk::PitchEnvelope;

namespace {

// The test parameter is the sample rate in hertz.
class AdsrAtRate : public ::testing::TestWithParam<double> {
protected:
  // An envelope whose smoothers have settled on its settings.
  ADSR Settled(double attack, double decay, double sustain, double release, double timeScale) {
    ADSR env("Volume Envelope");
    env.SetSampleRate(GetParam());
    env.attack = attack;
    env.decay = decay;
    env.sustain = sustain;
    env.release = release;
    env.timeScale = timeScale;
    // Five thousand idle steps let the smoothers reach the fields just set, while the output must
    // stay exactly zero because an idle envelope produces nothing.
    for (int i = 0; i < 5000; ++i)
      env.Step(1); // idle: only the smoothers move
    EXPECT_EQ(env.output, 0.0);
    return env;
  }
};

} // namespace

TEST_P(AdsrAtRate, AttackLengthAndPeak) {
  const double sr = GetParam();
  ADSR env = Settled(0.05, 0.5, 0.25, 0.1, 1.0);
  env.Start();
  // At 44100 Hz a 0.05 s attack is lround(2205) = 2205 steps; at 96000 Hz it is 4800.
  const int expected = static_cast<int>(std::lround(0.05 * sr));
  int steps = 0;
  double previous = 0.0;
  // The cap of ten times the expected length ends the loop if the stage never leaves attack, so a
  // stuck envelope fails on the count instead of hanging.
  while (env.stage == ADSR::kAttack && steps < 10 * expected) {
    env.Step(1);
    ++steps;
    ASSERT_GT(env.output, previous); // strictly rising line
    previous = env.output;
  }
  EXPECT_EQ(steps, expected);
  EXPECT_EQ(env.output, 1.0);
  EXPECT_NEAR(env.attackCount, expected, 0);
}

TEST_P(AdsrAtRate, DecayEndsAtSustainAndHolds) {
  const double sr = GetParam();
  ADSR env = Settled(0.01, 0.2, 0.25, 0.1, 1.0);
  env.Start();
  while (env.stage == ADSR::kAttack)
    env.Step(1);
  int decaySteps = 0;
  double halfway = -1.0;
  // Truncated rather than rounded, so the count may differ by one step: 0.2 s at 44100 Hz is about
  // 8820 steps.
  const int expected = static_cast<int>(0.2 * sr);
  while (env.stage == ADSR::kDecay) {
    env.Step(1);
    ++decaySteps;
    if (decaySteps == expected / 2) halfway = env.output;
  }
  EXPECT_NEAR(decaySteps, expected, 1);
  // Halfway along a line from 1 to 0.25 the level is 1 - 0.5 * 0.75 = 0.625.
  EXPECT_NEAR(halfway, 1.0 - 0.5 * 0.75, 1e-3); // straight line from 1 to 0.25
  EXPECT_NEAR(env.output, 0.25, 1e-9);
  for (int i = 0; i < 1000; ++i)
    env.Step(1);
  EXPECT_EQ(env.stage, ADSR::kSustain);
  EXPECT_NEAR(env.output, 0.25, 1e-9);
}

TEST_P(AdsrAtRate, ReleaseFallsLinearlyFromTheCurrentLevel) {
  const double sr = GetParam();
  // Release starts once from the middle of the attack (level about 0.5) and once early in the
  // decay (at or just under 0.6), so both start levels fall inside the bounds checked below.
  for (bool duringAttack : {false, true}) {
    ADSR env = Settled(0.1, 0.5, 0.2, 0.3, 1.0);
    env.Start();
    if (duringAttack) {
      for (int i = 0; i < static_cast<int>(0.05 * sr); ++i)
        env.Step(1); // half the attack
    } else {
      while (env.stage == ADSR::kAttack)
        env.Step(1);
      while (env.output > 0.6)
        env.Step(1); // in the decay
    }
    const double from = env.output;
    ASSERT_GT(from, 0.4);
    ASSERT_LT(from, 0.61);
    env.Release();
    EXPECT_EQ(env.stage, ADSR::kRelease);
    const int length = static_cast<int>(0.3 * sr);
    int steps = 0;
    while (env.stage == ADSR::kRelease) {
      env.Step(1);
      ++steps;
      // A linear fall from the start level over the fixed release length gives 0.75 of that level
      // a quarter of the way down and half of it halfway down, whatever the start level is.
      if (steps == length / 4) {
        EXPECT_NEAR(env.output, 0.75 * from, 1e-3);
      }
      if (steps == length / 2) {
        EXPECT_NEAR(env.output, 0.5 * from, 1e-3);
      }
    }
    EXPECT_NEAR(steps, length, 1);
    EXPECT_EQ(env.stage, ADSR::kIdle);
    EXPECT_EQ(env.output, 0.0);
    EXPECT_TRUE(env.IsIdle());
    env.Release(); // idle stays idle
    EXPECT_EQ(env.stage, ADSR::kIdle);
    env.Step(1);
    EXPECT_EQ(env.output, 0.0);
  }
}

// Runs of steps give exactly the values of single steps, through every
// stage, fractional stage lengths, settings that glide and a release in the
// middle of the decay.
TEST_P(AdsrAtRate, RunsOfStepsEqualSingleSteps) {
  // The second case has fractional stage lengths and a time scale of 0.37. The third uses the
  // attack, decay and sustain floors and the 0.001 time-scale floor checked in
  // ParameterFloorsAndTimeScale.
  const struct {
    double attack, decay, sustain, release, timeScale;
  } cases[] = {{0.05, 0.5, 0.25, 0.1, 1.0},
               {0.00123, 0.0177, 0.6, 0.0031, 0.37},
               {0.000001, 0.00002, 0.00001, 0.00001, 0.001}};
  for (const auto& c : cases) {
    ADSR single = Settled(c.attack, c.decay, c.sustain, c.release, c.timeScale);
    // Copied after settling, so both envelopes start from identical smoother state.
    ADSR runs = single;
    single.Start();
    runs.Start();
    const int lengths[] = {1, 7, 32, 3, 64, 513};
    int steps = 0;
    for (int r = 0; steps < 200000 && !(single.IsIdle() && runs.IsIdle()); ++r) {
      if (r == 40) { // a glide and a release part-way through
        single.SetSustain(0.9);
        runs.SetSustain(0.9);
      }
      if (r == 90) {
        single.Release();
        runs.Release();
      }
      // The requested run cycles through six lengths. SettledRun returns how many steps to take,
      // which must be at least one, and StepRun produces that many outputs in a single call.
      const int m = runs.SettledRun(lengths[r % 6]);
      ASSERT_GE(m, 1);
      double outputs[513];
      runs.StepRun(m, outputs);
      for (int j = 0; j < m; ++j) {
        single.Step(1);
        ASSERT_EQ(outputs[j], single.output) << "step " << steps + j;
      }
      steps += m;
      // Exact equality, not a tolerance: the internal level and the stage must match single
      // stepping bit for bit after every run.
      ASSERT_EQ(runs.output, single.output);
      ASSERT_EQ(runs.level, single.level);
      ASSERT_EQ(runs.stage, single.stage);
    }
    EXPECT_TRUE(single.IsIdle());
    EXPECT_TRUE(runs.IsIdle());
  }
}

TEST_P(AdsrAtRate, DisplayCurve) {
  ADSR env("Volume_Envelope");
  env.SetSampleRate(GetParam());
  env.SetDuration(0.2); // 1 s per unit
  double curve[ADSR::kCurvePoints];
  env.RenderCurve(curve);
  EXPECT_EQ(curve[0], 0.0);
  double peak = 0.0;
  int peakAt = 0;
  for (int i = 0; i < ADSR::kCurvePoints; ++i) {
    ASSERT_GE(curve[i], 0.0);
    ASSERT_LE(curve[i], 1.0);
    if (curve[i] > peak) peak = curve[i], peakAt = i;
  }
  // Total span: attack 0.05 + decay 0.5 + 0.5 s sustain + release 0.1 = 1.15 s.
  const double secondsPerPoint = static_cast<int>(1.15 * GetParam()) / 116 / GetParam();
  EXPECT_NEAR(peakAt * secondsPerPoint, 0.05, 2 * secondsPerPoint);
  EXPECT_GT(peak, 0.9);
  EXPECT_LT(curve[ADSR::kCurvePoints - 1], 0.1);
}

INSTANTIATE_TEST_SUITE_P(Rates, AdsrAtRate, ::testing::Values(44100.0, 96000.0));

// Each setter enforces a floor on its value, and SetDuration sets timeScale.
TEST(Adsr, ParameterFloorsAndTimeScale) {
  ADSR env("Filter Envelope");
  EXPECT_EQ(env.stage, ADSR::kIdle);
  env.SetAttack(0.0);
  EXPECT_EQ(env.attack, 0.000001);
  env.SetAttack(1.5);
  EXPECT_EQ(env.attack, 0.000001);
  env.SetAttack(0.3);
  EXPECT_EQ(env.attack, 0.3);
  env.SetDecay(0.00001);
  EXPECT_EQ(env.decay, 0.00002);
  env.SetSustain(0.0);
  EXPECT_EQ(env.sustain, 0.00001);
  env.SetRelease(1.0);
  EXPECT_EQ(env.release, 1.0);
  env.SetDuration(0.2);
  EXPECT_DOUBLE_EQ(env.timeScale, 1.0);
  env.SetDuration(0.0);
  EXPECT_EQ(env.timeScale, 0.001);
}

// With every setting at its floor, at both a low and a high rate, the output must stay finite and
// a release must reach idle within 100 steps.
TEST(Adsr, ShortestSettingsStayFinite) {
  for (double sr : {22050.0, 96000.0}) {
    ADSR env("Volume Envelope");
    env.SetSampleRate(sr);
    env.SetAttack(0);
    env.SetDecay(0);
    env.SetSustain(1.0);
    env.SetRelease(0);
    env.SetDuration(0);
    env.Start();
    for (int i = 0; i < 100; ++i) {
      env.Step(1);
      ASSERT_TRUE(std::isfinite(env.output));
    }
    env.Release();
    for (int i = 0; i < 100 && !env.IsIdle(); ++i)
      env.Step(1);
    EXPECT_TRUE(env.IsIdle());
  }
}

TEST(PitchEnvelope, DefaultsPeakAndCurve) {
  PitchEnvelope p;
  p.SetOn(1.0);
  p.SetAmount(0.35);
  p.SetDuration(0.45);
  p.SetPower(0.75);
  p.SetDown(0.0);
  // The ratio rises linearly from 1 to its peak of 8 over 7 ms, so it is 4.5 halfway. One duration
  // after the peak, the excess over 1 has fallen to 7 * 0.5^15. By 0.907 s it is exactly 1 again.
  EXPECT_DOUBLE_EQ(p.RatioAt(0.0), 1.0);
  EXPECT_DOUBLE_EQ(p.RatioAt(0.0035), 4.5);
  EXPECT_DOUBLE_EQ(p.RatioAt(0.007), 8.0); // peak at 7 ms
  EXPECT_NEAR(p.RatioAt(0.007 + 0.45), 1.0 + 7.0 * std::pow(0.5, 15.0), 1e-12);
  EXPECT_DOUBLE_EQ(p.RatioAt(0.907), 1.0);
  EXPECT_DOUBLE_EQ(p.RatioAt(5.0), 1.0);

  double curve[PitchEnvelope::kCurvePoints];
  p.RenderCurve(curve);
  for (int i = 0; i < PitchEnvelope::kCurvePoints; ++i) {
    // Point i sits at time i / 146 of 2.007 s, and each value is the ratio's excess over 1 divided
    // by 20.
    const double t = i / 146.0 * 2.007;
    EXPECT_DOUBLE_EQ(curve[i], (p.RatioAt(t) - 1.0) / 20.0) << i;
  }
}

TEST(PitchEnvelope, OffDownAndPowerFloor) {
  PitchEnvelope p;
  p.SetAmount(0.5);
  p.SetDuration(0.1);
  p.SetPower(0.0);
  EXPECT_EQ(p.power, 0.002);
  // Switched off, the ratio is exactly 1 at every time and the curve is flat zero, even with a
  // drop set.
  p.SetOn(0.0);
  p.SetDown(0.9);
  for (double t : {0.0, 0.001, 0.1, 3.0})
    EXPECT_EQ(p.RatioAt(t), 1.0);
  double curve[PitchEnvelope::kCurvePoints];
  p.RenderCurve(curve);
  for (double v : curve)
    EXPECT_EQ(v, 0.0);

  p.SetOn(0.3); // anything but exactly 0 switches it on
  p.SetAmount(0.0);
  p.SetDown(0.5);
  // With amount 0 the ratio only glides from 1 down to the drop value of 0.5 over attack plus
  // duration, passing 0.75 halfway, and it stays at 0.5 afterwards.
  const double end = p.attackTime + p.duration;
  EXPECT_DOUBLE_EQ(p.RatioAt(end), 0.5);
  EXPECT_DOUBLE_EQ(p.RatioAt(10.0), 0.5);
  EXPECT_NEAR(p.RatioAt(end / 2), 0.75, 1e-12);
  p.RenderCurve(curve);
  EXPECT_DOUBLE_EQ(curve[145], -0.5); // drops are shown unscaled
}
