// Small building blocks shared by the effect units: the selector rule for
// parameters that choose among entries, clamping to 0..1 and the guard for
// sample rates handed in by the host. Pure functions, real-time safe.
#pragma once

#include <cmath>

namespace Grindwerk {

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
