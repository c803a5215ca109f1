/*
 * Samples RatioAt evenly over the attack plus display span, for plotting.
 */
#include "synth/PitchEnvelope.h"

namespace Grindwerk {

void PitchEnvelope::RenderCurve(double* values) const {
  for (int i = 0; i < kCurvePoints; ++i) {
    const double t = static_cast<double>(i) / kCurvePoints * (attackTime + kDisplaySeconds);
    const double d = RatioAt(t) - 1.0;
    // Ratio 3 plots as 0.1; ratio 0.8 plots as -0.2.
    values[i] = d >= 0.0 ? d / kDisplayRiseScale : d;
  }
}

} // namespace Grindwerk
