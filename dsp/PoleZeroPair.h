#pragma once
// A pole/zero pair or two conjugate pairs: one biquad's worth of roots.
// Plain value type; any thread.

#include <complex>

namespace Dsp {

// One entry of a pole/zero layout: a conjugate pair (pole, conj pole, zero,
// conj zero), two real roots, or a single real pole and zero with the second
// pole and zero at 0+0i.
struct PoleZeroPair {
  std::complex<double> pole1;
  std::complex<double> pole2;
  std::complex<double> zero1;
  std::complex<double> zero2;

  bool isSingle() const {
    return pole2 == std::complex<double>() && zero2 == std::complex<double>();
  }
};

} // namespace Dsp
