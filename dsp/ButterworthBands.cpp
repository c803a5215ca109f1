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

BandPassBase::BandPassBase(int maxOrder)
    : PoleZeroDesign(maxOrder, 2 * maxOrder), m_maxOrder(maxOrder) {}

void BandPassBase::setParams(const FilterParams& p) {
  m_prototype.design(order(p[1], m_maxOrder), m_analog);
  bandPassTransform(p[2] / p[0], p[3] / p[0], m_digital, m_analog);
  buildCascade();
}

BandStopBase::BandStopBase(int maxOrder)
    : PoleZeroDesign(maxOrder, 2 * maxOrder), m_maxOrder(maxOrder) {}

void BandStopBase::setParams(const FilterParams& p) {
  m_prototype.design(order(p[1], m_maxOrder), m_analog);
  bandStopTransform(p[2] / p[0], p[3] / p[0], m_digital, m_analog);
  buildCascade();
}

} // namespace Design
} // namespace Butterworth
} // namespace Dsp
