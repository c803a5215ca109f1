/*
 * Adds a swept all-pass signal to both channels: a sine LFO sets one coefficient per sample for
 * all kStages sections of both channels, the chain output is fed back into its input, and the
 * result is added to the dry sample scaled by the smoothed amount times the fade mix. Process
 * works on local copies and writes every running value back after the loop; Settled and
 * AdvanceIdle share its early-out test.
 */
#include "effects/Phaser.h"

#include "synth/MathConstants.h"

#include <cmath>

namespace Grindwerk {

namespace {} // namespace

void Phaser::SetRate(double v) {
  // v = 0.2 at 44100 Hz gives 2 Hz, that is 2π·2/44100 ≈ 0.000285 radians per sample.
  lfoIncrement = v / sampleRate * kTwoPi * kMaxRateHz;
  // Keep the LFO phase in range for any input.
  if (!(lfoIncrement >= 0.0)) lfoIncrement = 0.0;
  if (lfoIncrement >= kTwoPi) lfoIncrement = std::fmod(lfoIncrement, kTwoPi);
}

bool Phaser::Settled() const {
  if (amount == 0.0 || IsFadedOut()) return true;
  return !CurrentFade().Active() && amountSmoother.Settled(amount);
}

void Phaser::AdvanceIdle(long long frames) {
  if (amount == 0.0 || IsFadedOut()) return;
  // Reducing frames × increment first keeps the sum below 4π before the final wrap, even for very
  // long idle stretches.
  lfoPhase =
      std::fmod(lfoPhase + std::fmod(static_cast<double>(frames) * lfoIncrement, kTwoPi), kTwoPi);
}

void Phaser::Process(double* left, double* right, int n) {
  if (amount == 0.0 || IsFadedOut()) return;
  // All running values in locals: stores to the channels could alias the members.
  double z[2][kStages];
  for (int ch = 0; ch < 2; ++ch)
    for (int k = 0; k < kStages; ++k)
      z[ch][k] = stages[ch][k].state;
  double last[2] = {lastOutput[0], lastOutput[1]};
  OnePoleSmoother smoother = amountSmoother;
  const double target = amount;
  const double fb = feedback;
  const double lo = minCoefficient;
  const double span = maxCoefficient - minCoefficient;
  const double inc = lfoIncrement;
  Fade fade = CurrentFade();
  double lfo = lfoPhase;
  // Declared outside the loop so the last sample's coefficient can be stored into every stage
  // afterwards.
  double c = 0.0;
  double* const channels[2] = {left, right};
  for (int i = 0; i < n; ++i) {
    const double s = std::sin(lfo);
    lfo += inc;
    if (lfo >= kTwoPi) lfo -= kTwoPi;

    const double d = lo + (s + 1.0) * 0.5 * span; // the sine mapped onto lo..lo + span
    // With the default limits the bottom of the sweep has d = 440/22050 ≈ 0.020 and c ≈ 0.961; the
    // top has d ≈ 0.073 and c ≈ 0.865.
    c = (1.0 - d) / (1.0 + d);
    const double depth = smoother.Step(target) * fade.mix;
    for (int ch = 0; ch < 2; ++ch) {
      const double x = channels[ch][i];
      double u = last[ch] * fb + x;
      for (int k = 0; k < kStages; ++k) {
        const double y = z[ch][k] - c * u;
        z[ch][k] = c * y + u;
        u = y;
      }
      last[ch] = u;
      // The wet signal is added rather than crossfaded, so depth 0 returns the dry sample.
      channels[ch][i] = x + depth * u;
    }
    fade.Advance();
  }
  for (int ch = 0; ch < 2; ++ch) {
    for (int k = 0; k < kStages; ++k) {
      stages[ch][k].state = z[ch][k];
      if (n > 0) stages[ch][k].coefficient = c;
    }
    lastOutput[ch] = last[ch];
  }
  amountSmoother.state = smoother.state;
  StoreFade(fade);
  lfoPhase = lfo;
}

} // namespace Grindwerk
