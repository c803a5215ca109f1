#include "dsp/ChebyshevIDesigns.h"

#include "dsp/FrequencyTransforms.h"

namespace Dsp {
namespace ChebyshevI {
namespace Design {

ParamInfo passParamInfo(int index, int maxOrder) {
  switch (index) {
  case 0:
    return sampleRateParam();
  case 1:
    return orderParam(maxOrder);
  case 2:
    return cutoffFrequencyParam();
  case 3:
    return rippleParam();
  default:
    throwInvalidParamInfo();
  }
}

LowPassBase::LowPassBase(int largestOrder)
    : PoleZeroDesign(largestOrder, largestOrder), maxOrder(largestOrder) {}

void LowPassBase::setParams(const FilterParams& p) {
  prototype.design(order(p[1], maxOrder), p[3], analog);
  lowPassTransform(p[2] / p[0], digital, analog);
  buildCascade();
}

HighPassBase::HighPassBase(int largestOrder)
    : PoleZeroDesign(largestOrder, largestOrder), maxOrder(largestOrder) {}

void HighPassBase::setParams(const FilterParams& p) {
  prototype.design(order(p[1], maxOrder), p[3], analog);
  highPassTransform(p[2] / p[0], digital, analog);
  buildCascade();
}

} // namespace Design
} // namespace ChebyshevI
} // namespace Dsp
