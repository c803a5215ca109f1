#pragma once
// Analog Chebyshev type I low-pass prototype with its ripple band ending at 1 rad/s.
// Owned by one design; used on the thread that applies its parameters; no allocation.

#include "dsp/PoleZeroLayout.h"

namespace Dsp {
namespace ChebyshevI {

// Analog Chebyshev type I low pass of order n with `rippleDb` of pass-band
// ripple and the ripple band ending at 1 rad/s; zeros at infinity. Normal
// 0 rad with gain 1 (odd n) or 10^(-ripple/20) (even n).
// Recomputed only when the order or the ripple changes.
class LowPassPrototype {
public:
  void design(int order, double rippleDb, PoleZeroLayout& analog);

private:
  int order = -1;
  double rippleDb = 0;
};

} // namespace ChebyshevI
} // namespace Dsp
