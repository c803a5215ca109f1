#include "dsp/ChebyshevIPrototype.h"

#include "dsp/Constants.h"

#include <cmath>

namespace Dsp {
namespace ChebyshevI {

void LowPassPrototype::design(int newOrder, double newRippleDb, PoleZeroLayout& analog) {
  if (newOrder == order && newRippleDb == rippleDb) return;
  order = newOrder;
  rippleDb = newRippleDb;
  analog.reset();
  const double eps = std::sqrt(std::pow(10.0, newRippleDb / 10.0) - 1.0);
  const double x = 1.0 / eps;
  // beta is asinh(1/eps)/n: 1 dB gives eps of about 0.509 and, for n = 4, beta of about 0.357.
  const double beta = std::log(x + std::sqrt(x * x + 1.0)) / newOrder;
  const double sinhBeta = std::sinh(beta);
  const double coshBeta = std::cosh(beta);
  const double n2 = 2.0 * newOrder;
  for (int i = 0; i < newOrder / 2; ++i) {
    const int k = 2 * i + 1 - newOrder;
    const double phi = k * kPi / n2;
    const std::complex<double> pole(-sinhBeta * std::cos(phi), coshBeta * std::sin(phi));
    analog.addConjugatePairs(pole, infinityRoot());
  }
  if (newOrder & 1) {
    analog.addSingle(-sinhBeta, infinityRoot());
    analog.setNormal(0.0, 1.0);
  } else {
    // Even orders take gain 10^(-ripple/20) at 0 rad, so 1 dB gives 0.891 there.
    analog.setNormal(0.0, std::pow(10.0, -newRippleDb / 20.0));
  }
}

} // namespace ChebyshevI
} // namespace Dsp
