// Ring modulator and phaser: untouched signal at amount or frequency 0,
// oscillator frequency and waveforms, phaser gain at low frequencies and LFO.

#include "EffectTestSupport.h"

#include "effects/Phaser.h"
#include "effects/RingModulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Grindwerk;
using FxTest::Stereo;

namespace {

class ModulationRates : public ::testing::TestWithParam<double> {};

TEST_P(ModulationRates, RingAmountZeroOrFrequencyZeroLeavesTheSignalAndPhase) {
  const double fs = GetParam();
  const Stereo input = FxTest::Sine(1024, 330.0, fs, 0.8);

  RingModulator quietAmount;
  quietAmount.SetSampleRate(fs);
  quietAmount.SetFrequency(0.3);
  quietAmount.SetAmount(0.0);
  Stereo a = input;
  quietAmount.Process(a.left.data(), a.right.data(), a.size());
  EXPECT_EQ(a.left, input.left);
  EXPECT_EQ(a.right, input.right);
  EXPECT_EQ(quietAmount.phase, 0.0);
  EXPECT_EQ(quietAmount.amountSmoother.state, 0.0);

  RingModulator stillOscillator;
  stillOscillator.SetSampleRate(fs);
  stillOscillator.SetAmount(1.0);
  stillOscillator.SetFrequency(0.0);
  Stereo b = input;
  stillOscillator.Process(b.left.data(), b.right.data(), b.size());
  EXPECT_EQ(b.left, input.left);
  EXPECT_EQ(b.right, input.right);
  EXPECT_EQ(stillOscillator.phase, 0.0);
  EXPECT_EQ(stillOscillator.amountSmoother.state, 0.0);

  // Running, then amount back to 0: the phase stops where it stood.
  stillOscillator.SetFrequency(0.25);
  stillOscillator.Process(b.left.data(), b.right.data(), 100);
  const double phase = stillOscillator.phase;
  EXPECT_GT(phase, 0.0);
  stillOscillator.SetAmount(0.0);
  Stereo c = input;
  stillOscillator.Process(c.left.data(), c.right.data(), c.size());
  EXPECT_EQ(c.left, input.left);
  EXPECT_EQ(stillOscillator.phase, phase);
}

// With the amount settled at 1, a constant input of 1 comes out as the
// oscillator's waveform: its frequency (by zero crossings) is v * 4000 Hz.
TEST_P(ModulationRates, RingFrequencyFollowsTheSetting) {
  const double fs = GetParam();
  for (double v : {0.05, 0.25, 0.5}) {
    RingModulator ring;
    ring.SetSampleRate(fs);
    ring.SetAmount(1.0);
    ring.SetFrequency(v);
    const int settle = 4000;
    const int seconds = 1;
    Stereo s(settle + static_cast<int>(fs) * seconds, 1.0);
    ring.Process(s.left.data(), s.right.data(), s.size());
    int crossings = 0;
    for (int i = settle + 1; i < s.size(); ++i)
      if ((s.left[i - 1] < 0.0) != (s.left[i] < 0.0)) ++crossings;
    const double hz = crossings / 2.0 / seconds;
    EXPECT_NEAR(hz, v * 4000.0, 1.0) << "at " << fs;
    EXPECT_EQ(s.left, s.right);
  }
}

TEST_P(ModulationRates, RingWaveformsHaveTheirShape) {
  const double fs = GetParam();
  auto render = [fs](double waveformValue) {
    RingModulator ring;
    ring.SetSampleRate(fs);
    ring.SetAmount(1.0);
    ring.SetFrequency(0.1); // 400 Hz
    ring.SetWaveform(waveformValue);
    Stereo s(6000 + static_cast<int>(fs / 10), 1.0);
    ring.Process(s.left.data(), s.right.data(), s.size());
    s.left.erase(s.left.begin(), s.left.begin() + 6000);
    return s.left;
  };
  auto minmax = [](const std::vector<double>& v) {
    return std::make_pair(*std::min_element(v.begin(), v.end()),
                          *std::max_element(v.begin(), v.end()));
  };
  // Sine: full-scale, smooth.
  auto sine = minmax(render(0.0));
  EXPECT_NEAR(sine.first, -1.0, 1e-3);
  EXPECT_NEAR(sine.second, 1.0, 1e-3);
  // Pulse: only +-1.
  for (double x : render(0.2))
    ASSERT_NEAR(std::fabs(x), 1.0, 1e-9);
  // Saw: 0.4 and 0.6 both select it; rises steadily, one drop per period.
  for (double value : {0.4, 0.6}) {
    const std::vector<double> saw = render(value);
    int drops = 0;
    for (size_t i = 1; i < saw.size(); ++i)
      if (saw[i] < saw[i - 1]) ++drops;
    EXPECT_NEAR(drops, 40, 1) << value; // 400 Hz over 0.1 s
    auto range = minmax(saw);
    EXPECT_GE(range.first, -1.0 - 1e-9);
    EXPECT_LE(range.second, 1.0 + 1e-9);
  }
  // Sine2 = (sin p - sin 2p) / 2 peaks at +-0.88009 (at cos p = (1 - sqrt 33) / 8).
  auto sine2 = minmax(render(0.75));
  EXPECT_NEAR(sine2.second, 0.88009, 2e-3);
  EXPECT_NEAR(sine2.first, -0.88009, 2e-3);
  // Sine3 = 0.3 (sin 4p + sin 2p - sin p) peaks at +-0.66977.
  auto sine3 = minmax(render(1.0));
  EXPECT_NEAR(sine3.second, 0.66977, 5e-3);
  EXPECT_NEAR(sine3.first, -0.66977, 5e-3);
}

// Phaser gain for a constant input: every all-pass stage passes 0 Hz with gain
// 1, so with the sweep standing still the output settles at x + x / (1 - feedback)
// with the amount at 1.
TEST_P(ModulationRates, PhaserAddsTheFedBackAllPassSignal) {
  const double fs = GetParam();
  for (double feedbackValue : {0.0, 0.5, 1.0}) {
    Phaser p;
    p.SetSampleRate(fs);
    p.SetAmount(1.0);
    p.SetFeedback(feedbackValue);
    p.SetRate(0.0);
    // The loop takes 1000 trips of about 66 samples (the stages' group delay
    // at 0 Hz) to settle at full feedback: run 2 million samples.
    Stereo s(4096, 0.25);
    for (int run = 0; run < 500; ++run) {
      std::fill(s.left.begin(), s.left.end(), 0.25);
      std::fill(s.right.begin(), s.right.end(), 0.25);
      p.Process(s.left.data(), s.right.data(), s.size());
    }
    const double feedback = 0.999 * feedbackValue;
    EXPECT_NEAR(s.left.back(), 0.25 + 0.25 / (1.0 - feedback), 1e-3 * (1.0 / (1.0 - feedback)))
        << feedbackValue;
    EXPECT_EQ(s.left, s.right);
  }
}

TEST_P(ModulationRates, PhaserAmountZeroLeavesTheSignalAndTheLfo) {
  const double fs = GetParam();
  Phaser p;
  p.SetSampleRate(fs);
  p.SetRate(1.0);
  p.SetAmount(0.0);
  const Stereo input = FxTest::Sine(2048, 700.0, fs);
  Stereo s = input;
  p.Process(s.left.data(), s.right.data(), s.size());
  EXPECT_EQ(s.left, input.left);
  EXPECT_EQ(s.right, input.right);
  EXPECT_EQ(p.lfoPhase, 0.0);
  EXPECT_EQ(p.lastOutput[0], 0.0);
}

// "Phaser Rate" 0..10 Hz: the LFO runs at v * 10 Hz at every rate.
TEST_P(ModulationRates, PhaserLfoRate) {
  const double fs = GetParam();
  Phaser p;
  p.SetSampleRate(fs);
  p.SetRate(0.5);
  p.SetAmount(1.0);
  Stereo s(static_cast<int>(fs) / 4, 0.1); // a quarter second: 1.25 LFO cycles
  p.Process(s.left.data(), s.right.data(), s.size());
  const double expected = std::fmod(2 * FxTest::kPi * 5.0 * s.size() / fs, 2 * FxTest::kPi);
  EXPECT_NEAR(p.lfoPhase, expected, 1e-6);
  EXPECT_GE(p.lfoPhase, 0.0);
  EXPECT_LT(p.lfoPhase, 2 * FxTest::kPi);
}

INSTANTIATE_TEST_SUITE_P(Rates, ModulationRates, ::testing::Values(22050.0, 44100.0, 96000.0));

TEST(RingModulator, WaveformSelectionAndNames) {
  RingModulator ring;
  struct Case {
    double value;
    int index;
    const char* name;
  };
  const Case cases[] = {{0.0, 0, "Sine"},  {0.12, 0, "Sine"}, {0.2, 1, "Pulse"},
                        {0.4, 2, "Saw"},   {0.6, 2, "Saw"},   {0.75, 3, "Sine2"},
                        {1.0, 4, "Sine3"}, {1.7, 4, "Sine3"}, {-1.0, 0, "Sine"}};
  for (const Case& c : cases) {
    ring.SetWaveform(c.value);
    EXPECT_EQ(ring.waveform, c.index) << c.value;
    EXPECT_STREQ(ring.RingWaveformName(), c.name) << c.value;
  }
  EXPECT_STREQ(RingModulator::WaveformName(7), "Sine");
  EXPECT_STREQ(RingModulator::WaveformName(-1), "Sine");
}

TEST(RingModulator, IncrementFollowsTheSampleRateAndSync) {
  RingModulator ring;
  ring.SetFrequency(0.5);
  EXPECT_DOUBLE_EQ(ring.increment, 2 * FxTest::kPi * 2000.0 / 44100.0);
  ring.SetSampleRate(96000.0);
  EXPECT_DOUBLE_EQ(ring.increment, 2 * FxTest::kPi * 2000.0 / 96000.0);
  ring.SetFrequencyHz(110.0);
  EXPECT_DOUBLE_EQ(ring.frequency, 110.0 / 4000.0);
  EXPECT_DOUBLE_EQ(ring.increment, 2 * FxTest::kPi * 110.0 / 96000.0);
  ring.SetFrequencyHz(9000.0); // held at 4000 Hz
  EXPECT_DOUBLE_EQ(ring.frequency, 1.0);
}

TEST(Phaser, FeedbackScale) {
  Phaser p;
  p.SetFeedback(1.0);
  EXPECT_DOUBLE_EQ(p.feedback, 0.999);
  p.SetFeedback(0.5);
  EXPECT_DOUBLE_EQ(p.feedback, 0.4995);
}

} // namespace
