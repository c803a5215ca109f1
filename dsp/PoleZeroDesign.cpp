/*
 * Sizes the layouts and cascade shared by prototype designs and reads back their digital roots.
 */
#include "dsp/PoleZeroDesign.h"

namespace Dsp {

PoleZeroDesign::PoleZeroDesign(int analogRoots, int digitalRoots)
    : analog(analogRoots), digital(digitalRoots), designCascade((digitalRoots + 1) / 2) {}

PoleZeros PoleZeroDesign::poleZeros() const {
  PoleZeros result;
  result.count = designCascade.numStages();
  for (int i = 0; i < result.count; ++i)
    result.entries[i] = digital[i];
  return result;
}

int PoleZeroDesign::order(double value, int maxOrder) {
  if (!(value >= 1.0)) return 1; // also NaN
  if (value >= maxOrder) return maxOrder;
  return int(value);
}

} // namespace Dsp
