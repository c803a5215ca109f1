#pragma once
// Direct form II state of one biquad section.
// Audio thread only; no allocation.

#include "dsp/BiquadStage.h"

namespace Dsp {

// Per-stage state of the direct form II recursion.
class DirectFormII {
public:
  void reset() { d1 = d2 = 0.0; }

  // One sample through one stage; `offset` is the channel's anti-denormal
  // offset (see ChannelState).
  double process(double in, const BiquadStage& s, double offset) {
    const double w = in - s.a1 * d1 - s.a2 * d2 + offset;
    const double out = s.b0 * w + s.b1 * d1 + s.b2 * d2;
    d2 = d1;
    d1 = w;
    return out;
  }

private:
  double d1 = 0.0;
  double d2 = 0.0;
};

} // namespace Dsp
