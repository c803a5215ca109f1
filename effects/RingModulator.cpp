/*
 * Multiplies both channels by an internal oscillator and blends the dry and modulated signal by
 * the smoothed amount times the fade mix. Frequency and sample-rate changes both recompute the
 * per-sample phase step through UpdateIncrement, which keeps it within 0..2π. Process picks the
 * waveform once per block by calling the Run instantiation for it, and Run keeps its running
 * values in locals and writes smoother, fade and phase back at the end. Settled, AdvanceIdle and
 * Process share one early-out test, so an idle oscillator stays where Process would leave it.
 */
#include "effects/RingModulator.h"

#include "synth/MathConstants.h"

#include <cmath>

namespace Grindwerk {

namespace {
// Levels (ratios) of the two multi-sine waveforms.
constexpr double kSine2Level = 0.5;
constexpr double kSine3Level = 0.3;

// Expects phi in [0, 2π). The saw rises from 0 to just under 1 over the first half cycle and jumps
// to -1 at π: phi = 3π/2 gives b = -0.25 and a value of -0.5.
double WaveformValue(int waveform, double phi) {
  switch (waveform) {
  case RingModulator::kPulse:
    return phi < kPi ? 1.0 : -1.0;
  case RingModulator::kSaw: {
    double b = phi / kTwoPi;
    if (b >= 0.5) b -= 1.0;
    return b * 2.0;
  }
  case RingModulator::kSine2:
    return (std::sin(phi) - std::sin(2.0 * phi)) * kSine2Level;
  case RingModulator::kSine3:
    return (std::sin(4.0 * phi) + std::sin(2.0 * phi) - std::sin(phi)) * kSine3Level;
  default:
    return std::sin(phi);
  }
}
} // namespace

void RingModulator::SetSampleRate(double fs) {
  if (!IsUsableSampleRate(fs)) return;
  sampleRate = fs;
  UpdateIncrement();
}

void RingModulator::SetFrequency(double v) {
  frequency = v;
  UpdateIncrement();
}

void RingModulator::SetFrequencyHz(double hz) {
  // The negated test also turns NaN into 0.
  if (!(hz > 0.0)) hz = 0.0;
  if (hz > maxFrequency) hz = maxFrequency;
  // 440 Hz becomes 0.11.
  SetFrequency(hz / maxFrequency);
}

void RingModulator::UpdateIncrement() {
  // Frequency 0.1 at 44100 Hz is 400 Hz: 2π·400/44100 ≈ 0.057 radians per sample.
  increment = kTwoPi * frequency * maxFrequency / sampleRate;
  // A frequency outside 0..1 (or NaN) must not push the phase out of range.
  if (!(increment >= 0.0)) increment = 0.0;
  // Exactly 2π is kept, which Run's single subtraction still wraps.
  if (increment > kTwoPi) increment = std::fmod(increment, kTwoPi);
}

const char* RingModulator::WaveformName(int index) {
  switch (index) {
  case kPulse:
    return "Pulse";
  case kSaw:
    return "Saw";
  case kSine2:
    return "Sine2";
  case kSine3:
    return "Sine3";
  default:
    return "Sine";
  }
}

bool RingModulator::Settled() const {
  if (IsFadedOut() || frequency == 0.0 || amount == 0.0) return true;
  return !CurrentFade().Active() && amountSmoother.Settled(amount);
}

void RingModulator::AdvanceIdle(long long frames) {
  if (IsFadedOut() || frequency == 0.0 || amount == 0.0) return;
  phase = std::fmod(phase + std::fmod(static_cast<double>(frames) * increment, kTwoPi), kTwoPi);
}

void RingModulator::Process(double* left, double* right, int n) {
  if (IsFadedOut() || frequency == 0.0 || amount == 0.0) return;
  // Any index outside the enum falls to the sine, as in WaveformName.
  switch (waveform) {
  case kPulse:
    Run<kPulse>(left, right, n);
    break;
  case kSaw:
    Run<kSaw>(left, right, n);
    break;
  case kSine2:
    Run<kSine2>(left, right, n);
    break;
  case kSine3:
    Run<kSine3>(left, right, n);
    break;
  default:
    Run<kSine>(left, right, n);
    break;
  }
}

template <int Shape> void RingModulator::Run(double* left, double* right, int n) {
  // Running values in locals: stores to the channels could alias the members.
  OnePoleSmoother smoother = amountSmoother;
  const double target = amount;
  const double inc = increment;
  Fade fade = CurrentFade();
  double phi = phase;
  for (int i = 0; i < n; ++i) {
    const double w = WaveformValue(Shape, phi);
    const double a = smoother.Step(target) * fade.mix;
    // Equals x·(1 − a + a·w): at a = 1 and w = −1 the sample is inverted, and at a = 0 it passes
    // unchanged.
    left[i] = left[i] * (1.0 - a) + left[i] * a * w;
    right[i] = right[i] * (1.0 - a) + right[i] * a * w;
    fade.Advance();
    // fmod(phi + inc, 2 pi): with phi < 2 pi and inc <= 2 pi one exact subtraction.
    phi += inc;
    if (phi >= kTwoPi) phi -= kTwoPi;
  }
  amountSmoother.state = smoother.state;
  StoreFade(fade);
  phase = phi;
}

} // namespace Grindwerk
