/*
 * Normalises one section's six coefficients by a0 and evaluates its transfer function on the unit
 * circle, with a0 taken as 1.
 */
#include "dsp/BiquadStage.h"

#include "dsp/Constants.h"

#include <cmath>

namespace Dsp {

void BiquadStage::setCoefficients(double a0In, double a1In, double a2In, double b0In, double b1In,
                                  double b2In) {
  a0 = a0In;
  a1 = a1In / a0In;
  a2 = a2In / a0In;
  b0 = b0In / a0In;
  b1 = b1In / a0In;
  b2 = b2In / a0In;
}

std::complex<double> BiquadStage::response(double f) const {
  const double w = kTwoPi * f;
  // z1 is z^-1 on the unit circle: f = 0.25 gives -i, and z2 is then -1.
  const std::complex<double> z1 = std::polar(1.0, -w);
  const std::complex<double> z2 = std::polar(1.0, -2.0 * w);
  return (b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2);
}

} // namespace Dsp
