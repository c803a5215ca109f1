/*
 * Builds Butterworth band-pass and band-stop sections by running the analog low-pass prototype
 * through a band transform and then into the cascade. Both pass twice the largest order to the
 * base, matching the static_assert that 2 * MaxOrder fits the layout.
 */
#include "dsp/ButterworthBands.h"

#include "dsp/FrequencyTransforms.h"

namespace Dsp {
namespace Butterworth {
namespace Design {

ParamInfo bandParamInfo(int index, int maxOrder) {
  switch (index) {
  case 0:
    return sampleRateParam();
  case 1:
    return orderParam(maxOrder);
  case 2:
    return centerFrequencyParam();
  case 3:
    return bandwidthHzParam();
  default:
    throwInvalidParamInfo();
  }
}

BandPassBase::BandPassBase(int largestOrder)
    : PoleZeroDesign(largestOrder, 2 * largestOrder), maxOrder(largestOrder) {}

void BandPassBase::setParams(const FilterParams& p) {
  // The steps must run prototype, transform, cascade, since each reads what the previous one
  // wrote.
  prototype.design(order(p[1], maxOrder), analog);
  // Dividing by p[0] turns Hz into cycles per sample: 1000 Hz at 48000 Hz gives about 0.0208.
  bandPassTransform(p[2] / p[0], p[3] / p[0], digital, analog);
  buildCascade();
}

BandStopBase::BandStopBase(int largestOrder)
    : PoleZeroDesign(largestOrder, 2 * largestOrder), maxOrder(largestOrder) {}

void BandStopBase::setParams(const FilterParams& p) {
  prototype.design(order(p[1], maxOrder), analog);
  bandStopTransform(p[2] / p[0], p[3] / p[0], digital, analog);
  buildCascade();
}

} // namespace Design
} // namespace Butterworth
} // namespace Dsp
