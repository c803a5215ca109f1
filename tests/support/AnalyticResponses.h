#pragma once
// Analog prototype magnitudes used as independent references by the filter
// and effect tests (frequencies normalised to the cutoff; evaluate on the
// prewarped axis for bilinear designs).
#include <cmath>

namespace analytic {

// Butterworth low pass of order n at analog frequency omega (cutoff 1).
inline double ButterworthMagnitude(double omega, int n) {
  return 1.0 / std::sqrt(1.0 + std::pow(std::fabs(omega), 2.0 * n));
}

// Butterworth low shelf of order n and linear gain g (at omega 0; 1 at
// infinity; sqrt(g) at omega 1).
inline double ButterworthShelfMagnitude(double omega, int n, double g) {
  const double w2n = std::pow(std::fabs(omega), 2.0 * n);
  return std::sqrt(g * (g + w2n) / (1.0 + g * w2n));
}

// Chebyshev polynomial of the first kind.
inline double ChebyshevT(int n, double x) {
  const double ax = std::fabs(x);
  if (ax <= 1.0) return std::cos(n * std::acos(x));
  const double t = std::cosh(n * std::acosh(ax));
  return (x < 0 && (n & 1)) ? -t : t;
}

// Chebyshev I low pass of order n with ripple (dB), ripple band 0..1.
inline double ChebyshevMagnitude(double omega, int n, double rippleDb) {
  const double eps2 = std::pow(10.0, rippleDb / 10.0) - 1.0;
  const double t = ChebyshevT(n, omega);
  return 1.0 / std::sqrt(1.0 + eps2 * t * t);
}

} // namespace analytic
