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

LowPassBase::LowPassBase(int maxOrder) : PoleZeroDesign(maxOrder, maxOrder), m_maxOrder(maxOrder) {}

void LowPassBase::setParams(const FilterParams& p) {
  m_prototype.design(order(p[1], m_maxOrder), p[3], m_analog);
  lowPassTransform(p[2] / p[0], m_digital, m_analog);
  buildCascade();
}

HighPassBase::HighPassBase(int maxOrder)
    : PoleZeroDesign(maxOrder, maxOrder), m_maxOrder(maxOrder) {}

void HighPassBase::setParams(const FilterParams& p) {
  m_prototype.design(order(p[1], m_maxOrder), p[3], m_analog);
  highPassTransform(p[2] / p[0], m_digital, m_analog);
  buildCascade();
}

} // namespace Design
} // namespace ChebyshevI
} // namespace Dsp
