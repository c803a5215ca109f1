/*
 * Builds Butterworth shelves from the analog low-shelf prototype, mapped by the low-pass transform
 * for the low shelf, the high-pass transform for the high shelf and the band-pass transform for
 * the band shelf. Each setParams designs the prototype, transforms it into the digital layout and
 * builds the cascade, in that order. The band shelf takes five parameters, with its gain at index
 * 4.
 */
#include "dsp/ButterworthShelves.h"

#include "dsp/Constants.h"
#include "dsp/FrequencyTransforms.h"

namespace Dsp {
namespace Butterworth {
namespace Design {

namespace {

ParamInfo shelfParamInfo(int index, int maxOrder) {
  switch (index) {
  case 0:
    return sampleRateParam();
  case 1:
    return orderParam(maxOrder);
  case 2:
    return cutoffFrequencyParam();
  case 3:
    return gainParam();
  default:
    throwInvalidParamInfo();
  }
}

} // namespace

LowShelfBase::LowShelfBase(int largestOrder)
    : PoleZeroDesign(largestOrder, largestOrder), maxOrder(largestOrder) {}

ParamInfo LowShelfBase::paramInfo(int index, int maxOrder) {
  return shelfParamInfo(index, maxOrder);
}

void LowShelfBase::setParams(const FilterParams& p) {
  // p[3] is the gain in dB; p[2] / p[0] is the cutoff in cycles per sample.
  prototype.design(order(p[1], maxOrder), p[3], analog);
  lowPassTransform(p[2] / p[0], digital, analog);
  buildCascade();
}

HighShelfBase::HighShelfBase(int largestOrder)
    : PoleZeroDesign(largestOrder, largestOrder), maxOrder(largestOrder) {}

ParamInfo HighShelfBase::paramInfo(int index, int maxOrder) {
  return shelfParamInfo(index, maxOrder);
}

void HighShelfBase::setParams(const FilterParams& p) {
  prototype.design(order(p[1], maxOrder), p[3], analog);
  highPassTransform(p[2] / p[0], digital, analog);
  buildCascade();
}

BandShelfBase::BandShelfBase(int largestOrder)
    : PoleZeroDesign(largestOrder, 2 * largestOrder), maxOrder(largestOrder) {}

ParamInfo BandShelfBase::paramInfo(int index, int maxOrder) {
  switch (index) {
  case 0:
    return sampleRateParam();
  case 1:
    return orderParam(maxOrder);
  case 2:
    return centerFrequencyParam();
  case 3:
    return bandwidthHzParam();
  case 4:
    return gainParam();
  default:
    throwInvalidParamInfo();
  }
}

void BandShelfBase::setParams(const FilterParams& p) {
  const double fc = p[2] / p[0];
  prototype.design(order(p[1], maxOrder), p[4], analog);
  bandPassTransform(fc, p[3] / p[0], digital, analog);
  // Set after the transform and before buildCascade, so gain 1 is referenced at the end of the
  // spectrum far from the centre: 1000 Hz at 48000 Hz gives fc of about 0.021, which picks the
  // Nyquist frequency.
  digital.setNormal(fc < 0.25 ? kPi : 0.0, 1.0);
  buildCascade();
}

} // namespace Design
} // namespace Butterworth
} // namespace Dsp
