/*
 * Places the poles and zeros of analog Butterworth low-pass and low-shelf prototypes into a
 * layout. It skips the work when the inputs match the previous call and reuses the layout kept
 * from then.
 */
#include "dsp/ButterworthPrototypes.h"

#include "dsp/Constants.h"

#include <cmath>

namespace Dsp {
namespace Butterworth {

void LowPassPrototype::design(int newOrder, PoleZeroLayout& analog) {
  if (newOrder == order) return;
  order = newOrder;
  analog.reset();
  const double n2 = 2.0 * newOrder;
  for (int i = 0; i < newOrder / 2; ++i) {
    // n = 4 gives angles of 112.5 and 157.5 degrees, each added with its conjugate; an odd order
    // adds a real pole at -1.
    const double theta = kPi / 2 + (2 * i + 1) * kPi / n2;
    analog.addConjugatePairs(std::polar(1.0, theta), infinityRoot());
  }
  if (newOrder & 1) analog.addSingle(-1.0, infinityRoot());
  analog.setNormal(0.0, 1.0);
}

void LowShelfPrototype::design(int newOrder, double newGainDb, PoleZeroLayout& analog) {
  if (newOrder == order && newGainDb == gainDb) return;
  order = newOrder;
  gainDb = newGainDb;
  analog.reset();
  const double n2 = 2.0 * newOrder;
  const double g = std::pow(10.0, newGainDb / 20.0);
  // Poles sit at radius 1/d and zeros at d, so the gain ratio at 0 rad/s is d^(2n) = g; 0 dB makes
  // them coincide.
  const double d = std::pow(g, 1.0 / n2);
  const double gp = -1.0 / d;
  const double gz = -d;
  for (int i = 0; i < newOrder / 2; ++i) {
    const double theta = kPi * (0.5 - (2 * i + 1) / n2);
    const std::complex<double> c = std::polar(1.0, theta);
    analog.addConjugatePairs(gp * c, gz * c);
  }
  if (newOrder & 1) analog.addSingle(gp, gz);
  analog.setNormal(kPi, 1.0);
}

} // namespace Butterworth
} // namespace Dsp
