// Small building blocks shared by the effect units: the one-pole parameter
// smoother, the selector rule for parameters that choose among entries, and
// the guard for sample rates handed in by the host.
#pragma once

#include <cmath>

namespace Grindwerk {

// state = a * state + b * target, advanced once per sample.
struct OnePoleSmoother {
  double a = 0.9877;
  double b = 1.0 - 0.9877;
  double state = 0.0;

  double Step(double target) {
    state = b * target + a * state;
    return state;
  }
};

// The on/off crossfade on a local copy of the unit's mix (block loops keep it
// in a register; stores through the channel pointers could alias the member).
// (1 - m) * dry + m * wet; wet alone when m is 1.
inline double FadeBlend(double m, double dry, double wet) {
  return m == 1.0 ? wet : (1.0 - m) * dry + m * wet;
}

// While 0 < m < 1: m += step, clamped to [0, 1].
inline void FadeStep(double& m, double step) {
  if (m > 0.0 && m < 1.0) {
    m += step;
    if (m < 0.0) m = 0.0;
    if (m > 1.0) m = 1.0;
  }
}

// Index floor(k * v + 0.5) of a parameter v that chooses among k + 1 entries.
// v is clamped to [0, 1] first; NaN selects entry 0.
inline int SelectorIndex(double v, int k) {
  if (!(v > 0.0)) return 0;
  if (v > 1.0) v = 1.0;
  return static_cast<int>(std::floor(k * v + 0.5));
}

inline double Clamp01(double v) {
  if (!(v > 0.0)) return 0.0;
  return v > 1.0 ? 1.0 : v;
}

// True for a sample rate the units can work with (finite and positive).
inline bool IsUsableSampleRate(double fs) {
  return fs > 0.0 && std::isfinite(fs);
}

} // namespace Grindwerk
