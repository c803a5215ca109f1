#include "synth/Modulator.h"

#include <cmath>

namespace Grindwerk {

namespace {
constexpr double kTwoPi = 6.28318530717958647692;
}

double Modulator::Value() const {
  if (bypassed || rate == 0.0) return 0.0;
  return amount * std::sin(phase);
}

void Modulator::Recompute() {
  increment = (1.0 / sampleRate) * rate * maxRate * kTwoPi;
}

} // namespace Grindwerk
