/*
 * Computes the single-stage cookbook biquads from sample rate, frequency and q, and recovers their
 * roots for display. Each design's setParams goes through terms and setStage and differs only in
 * the numerator. poleZeros solves the quadratics of the stage stored last.
 */
#include "dsp/RBJDesigns.h"

#include "dsp/Constants.h"

#include <cmath>

namespace Dsp {
namespace RBJ {
namespace Design {

namespace {

using Complex = std::complex<double>;

// Roots of c2 z^2 + c1 z + c0.
void quadraticRoots(double c2, double c1, double c0, Complex& r1, Complex& r2) {
  // With no leading coefficient there is one linear root, or none if c1 is also 0, reported as 0.
  if (c2 == 0.0) {
    r1 = c1 != 0.0 ? Complex(-c0 / c1) : Complex();
    r2 = Complex();
    return;
  }
  // The complex square root gives a conjugate pair when the discriminant is negative.
  const Complex root = std::sqrt(Complex(c1 * c1 - 4.0 * c2 * c0));
  r1 = (-c1 + root) / (2.0 * c2);
  r2 = (-c1 - root) / (2.0 * c2);
}

ParamInfo biquadParamInfo(int index, ParamInfo (*frequency)(), ParamInfo (*q)()) {
  switch (index) {
  case 0:
    return sampleRateParam();
  case 1:
    return frequency();
  case 2:
    return q();
  default:
    // throwInvalidParamInfo never returns, so no return value is needed here.
    throwInvalidParamInfo();
  }
}

} // namespace

PoleZeros BiquadBase::poleZeros() const {
  PoleZeros result;
  result.count = 1;
  const BiquadStage& s = designCascade.stage(0);
  PoleZeroPair& e = result.entries[0];
  // With a0 already divided out, the poles are the roots of z^2 + a1 z + a2.
  quadraticRoots(1.0, s.a1, s.a2, e.pole1, e.pole2);
  quadraticRoots(s.b0, s.b1, s.b2, e.zero1, e.zero2);
  return result;
}

BiquadBase::Terms BiquadBase::terms(const FilterParams& p) {
  // p[0] is the sample rate and p[1] the frequency: 1000 Hz at 48000 Hz gives w0 of about 0.1309
  // rad.
  const double w0 = kTwoPi * p[1] / p[0];
  Terms t;
  t.cs = std::cos(w0);
  t.sn = std::sin(w0);
  t.alpha = t.sn / (2.0 * p[2]);
  return t;
}

void BiquadBase::setStage(const Terms& t, double b0, double b1, double b2) {
  BiquadStage stage;
  stage.setCoefficients(1.0 + t.alpha, -2.0 * t.cs, 1.0 - t.alpha, b0, b1, b2);
  designCascade.setSingleStage(stage);
}

ParamInfo LowPass::paramInfo(int index) {
  return biquadParamInfo(index, cutoffFrequencyParam, qParam);
}

void LowPass::setParams(const FilterParams& p) {
  const Terms t = terms(p);
  setStage(t, (1.0 - t.cs) / 2.0, 1.0 - t.cs, (1.0 - t.cs) / 2.0);
}

ParamInfo HighPass::paramInfo(int index) {
  return biquadParamInfo(index, cutoffFrequencyParam, qParam);
}

void HighPass::setParams(const FilterParams& p) {
  const Terms t = terms(p);
  setStage(t, (1.0 + t.cs) / 2.0, -(1.0 + t.cs), (1.0 + t.cs) / 2.0);
}

ParamInfo BandPass1::paramInfo(int index) {
  return biquadParamInfo(index, centerFrequencyParam, bandwidthOctavesParam);
}

void BandPass1::setParams(const FilterParams& p) {
  const Terms t = terms(p);
  const double q = p[2];
  // q * alpha equals sn / 2, which gives this design its peak gain of q.
  setStage(t, q * t.alpha, 0.0, -q * t.alpha);
}

ParamInfo BandStop::paramInfo(int index) {
  return biquadParamInfo(index, centerFrequencyParam, bandwidthOctavesParam);
}

void BandStop::setParams(const FilterParams& p) {
  const Terms t = terms(p);
  setStage(t, 1.0, -2.0 * t.cs, 1.0);
}

} // namespace Design
} // namespace RBJ
} // namespace Dsp
