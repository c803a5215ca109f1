#pragma once
// Analog Butterworth prototypes (low pass, low shelf) at 1 rad/s.
// Owned by one design; used on the thread that applies its parameters; no allocation.

#include "dsp/PoleZeroLayout.h"

namespace Dsp {
namespace Butterworth {

// Analog Butterworth low pass of order n with cutoff 1 rad/s: poles on the
// unit circle in the left half plane, zeros at infinity; normal 0 rad, gain 1.
// Recomputed only when the order changes.
class LowPassPrototype {
public:
  void design(int order, PoleZeroLayout& analog);

private:
  int order = -1;
};

// Analog Butterworth low shelf of order n: gain `gainDb` at 0 rad/s, 1 at
// infinity, half the gain (in dB) at 1 rad/s; normal pi, gain 1.
// Recomputed only when the order or the gain changes.
class LowShelfPrototype {
public:
  void design(int order, double gainDb, PoleZeroLayout& analog);

private:
  int order = -1;
  double gainDb = 0;
};

} // namespace Butterworth
} // namespace Dsp
