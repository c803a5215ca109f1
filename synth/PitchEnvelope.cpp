#include "synth/PitchEnvelope.h"

#include "synth/BlockMath.h"

namespace Grindwerk {

double PitchEnvelope::RatioAt(double t) const {
  if (off) return 1.0;
  const double a = attackTime;
  const double d = duration;
  const double range = amountRange * amount;
  double r;
  if (t < a) {
    r = 1.0 + range * (t / a);
  } else if (t < a + d) {
    r = 1.0 + range * BlockMath::Pow01(1.0 - (t - a) / d, powerRange * power);
  } else {
    r = 1.0;
  }
  if (t < a + d)
    r -= down * t / (a + d);
  else
    r -= down;
  return r;
}

void PitchEnvelope::RenderCurve(double* values) const {
  for (int i = 0; i < kCurvePoints; ++i) {
    const double t = static_cast<double>(i) / kCurvePoints * (attackTime + kDisplaySeconds);
    const double d = RatioAt(t) - 1.0;
    values[i] = d >= 0.0 ? d / kDisplayRiseScale : d;
  }
}

} // namespace Grindwerk
