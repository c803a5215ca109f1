/*
 * Computes the modulator's output and its per-sample phase step in radians from sampleRate, rate
 * and maxRate.
 */
#include "synth/Modulator.h"

#include "synth/MathConstants.h"

#include <cmath>

namespace Grindwerk {

double Modulator::Value() const {
  if (bypassed || rate == 0.0) return 0.0;
  return amount * std::sin(phase);
}

void Modulator::Recompute() {
  // Example: rate 0.1 of maxRate 20 Hz is 2 Hz, so at 44100 Hz the step is about 0.000285 radians.
  increment = (1.0 / sampleRate) * rate * maxRate * kTwoPi;
}

} // namespace Grindwerk
