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

LowShelfBase::LowShelfBase(int maxOrder)
    : PoleZeroDesign(maxOrder, maxOrder), m_maxOrder(maxOrder) {}

ParamInfo LowShelfBase::paramInfo(int index, int maxOrder) {
  return shelfParamInfo(index, maxOrder);
}

void LowShelfBase::setParams(const FilterParams& p) {
  m_prototype.design(order(p[1], m_maxOrder), p[3], m_analog);
  lowPassTransform(p[2] / p[0], m_digital, m_analog);
  buildCascade();
}

HighShelfBase::HighShelfBase(int maxOrder)
    : PoleZeroDesign(maxOrder, maxOrder), m_maxOrder(maxOrder) {}

ParamInfo HighShelfBase::paramInfo(int index, int maxOrder) {
  return shelfParamInfo(index, maxOrder);
}

void HighShelfBase::setParams(const FilterParams& p) {
  m_prototype.design(order(p[1], m_maxOrder), p[3], m_analog);
  highPassTransform(p[2] / p[0], m_digital, m_analog);
  buildCascade();
}

BandShelfBase::BandShelfBase(int maxOrder)
    : PoleZeroDesign(maxOrder, 2 * maxOrder), m_maxOrder(maxOrder) {}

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
  m_prototype.design(order(p[1], m_maxOrder), p[4], m_analog);
  bandPassTransform(fc, p[3] / p[0], m_digital, m_analog);
  m_digital.setNormal(fc < 0.25 ? kPi : 0.0, 1.0);
  buildCascade();
}

} // namespace Design
} // namespace Butterworth
} // namespace Dsp
