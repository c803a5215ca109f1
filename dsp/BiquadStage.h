#pragma once
// One second-order filter section (coefficients only, no state).
// Plain value type: no allocation, no lock; safe to copy between threads.

#include <complex>

namespace Dsp {

// One second-order section:
//   H(z) = (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2).
// Members are laid out a0, a1, a2, b1, b2, b0. Processing and response
// evaluation treat a0 as 1: sections built from poles and zeros store 1, the
// cookbook sections store their raw a0 with everything else already divided
// by it.
struct BiquadStage {
  double a0 = 1;
  double a1 = 0;
  double a2 = 0;
  double b1 = 0;
  double b2 = 0;
  double b0 = 1;

  // Stores a0 as given and the other five divided by it.
  void setCoefficients(double a0In, double a1In, double a2In, double b0In, double b1In,
                       double b2In);

  // Response at normalised frequency f (cycles per sample), a0 taken as 1.
  std::complex<double> response(double f) const;
};

} // namespace Dsp
