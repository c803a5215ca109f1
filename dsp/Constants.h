#pragma once
// Numeric constants of the filter library (radians) and the marker for a root at infinity.
// Compile-time values; usable from any thread.

#include <complex>
#include <limits>

namespace Dsp {

constexpr double kPi = 3.1415926535897932384626433832795;
constexpr double kTwoPi = 2.0 * kPi;

// Marker for a root at infinity (an analog zero of an all-pole prototype).
inline std::complex<double> infinityRoot() {
  return {std::numeric_limits<double>::infinity(), 0.0};
}

inline bool isInfinityRoot(const std::complex<double>& c) {
  return c.real() == std::numeric_limits<double>::infinity();
}

} // namespace Dsp
