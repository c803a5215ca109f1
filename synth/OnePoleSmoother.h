// One-pole parameter smoother of the engine: state = a * state + b * target,
// advanced once per sample (the envelopes: once per step). Plain value type
// with no allocation and no lock; a block loop may run a local copy and store
// its state back.
#pragma once

#include <cmath>

namespace Grindwerk {

// Pole of the usual parameter glide (ratio kept per sample; time constant
// about 81 samples).
constexpr double kSmootherPole = 0.9877;

struct OnePoleSmoother {
  double a = kSmootherPole;       // ratio of the state kept per step
  double b = 1.0 - kSmootherPole; // ratio of the target taken per step
  double state = 0.0;

  double Step(double target) {
    state = b * target + a * state;
    return state;
  }

  // True when a step toward `target` would leave the state as it is.
  bool Settled(double target) const { return b * target + a * state == state; }

  // Step, then restart from 0 if the state is no longer finite: a bad target
  // never sticks.
  double StepFinite(double target) {
    Step(target);
    if (!std::isfinite(state)) state = 0.0;
    return state;
  }
};

} // namespace Grindwerk
