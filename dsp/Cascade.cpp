/*
 * Turns a pole/zero layout into biquad stages, one per entry up to the capacity, then evaluates
 * the chain's response so the first stage can be scaled to the layout's normal gain. A single
 * stage can also be set directly. Processing and response read only the first numStages() stages.
 */
#include "dsp/Cascade.h"

#include "dsp/Constants.h"

#include <algorithm>
#include <cmath>

namespace Dsp {

namespace {

// Denominator or numerator terms (c1, c2) of a root pair: (1 - r1 z^-1)(1 - r2 z^-1).
void pairTerms(const std::complex<double>& r1, const std::complex<double>& r2, double& c1,
               double& c2) {
  // A real r1 is paired with r2 as given. A complex r1 is taken with its conjugate, so r2 is not
  // read: 0.5+0.5i gives c1 = -1 and c2 = 0.5.
  if (r1.imag() == 0.0) {
    c1 = -(r1.real() + r2.real());
    c2 = r1.real() * r2.real();
  } else {
    c1 = -2.0 * r1.real();
    c2 = std::norm(r1);
  }
}

} // namespace

Cascade::Cascade(int maxStages) : capacity(std::clamp(maxStages, 1, kMaxStages)) {}

void Cascade::setSingleStage(const BiquadStage& stage) {
  biquads[0] = stage;
  stageCount = 1;
}

void Cascade::setLayout(const PoleZeroLayout& layout) {
  // Entries beyond the capacity are not built.
  stageCount = std::min(layout.numEntries(), capacity);
  for (int i = 0; i < stageCount; ++i) {
    const PoleZeroPair& entry = layout[i];
    BiquadStage& s = biquads[i];
    s.a0 = 1.0;
    if (entry.isSingle()) {
      s.a1 = -entry.pole1.real();
      s.a2 = 0.0;
      s.b0 = -entry.zero1.real();
      s.b1 = 1.0;
      s.b2 = 0.0;
    } else {
      pairTerms(entry.pole1, entry.pole2, s.a1, s.a2);
      pairTerms(entry.zero1, entry.zero2, s.b1, s.b2);
      s.b0 = 1.0;
    }
  }
  if (stageCount == 0) return;

  const double magnitude = std::abs(response(layout.normalW() / kTwoPi));
  // A magnitude of 4 against gain 1 scales the first numerator by 0.25. A zero or non-finite
  // magnitude leaves the stages unscaled.
  const double scale = layout.normalGain() / magnitude;
  if (!std::isfinite(scale)) return;
  biquads[0].b0 *= scale;
  biquads[0].b1 *= scale;
  biquads[0].b2 *= scale;
}

std::complex<double> Cascade::response(double f) const {
  const double w = kTwoPi * f;
  const std::complex<double> z1 = std::polar(1.0, -w);
  const std::complex<double> z2 = std::polar(1.0, -2.0 * w);
  std::complex<double> h = 1.0;
  for (int i = 0; i < stageCount; ++i) {
    const BiquadStage& s = biquads[i];
    h *= (s.b0 + s.b1 * z1 + s.b2 * z2) / (1.0 + s.a1 * z1 + s.a2 * z2);
  }
  return h;
}

} // namespace Dsp
