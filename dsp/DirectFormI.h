#pragma once
// Direct form I state of one biquad section.
// Audio thread only; no allocation.

#include "dsp/BiquadStage.h"

namespace Dsp {

// Per-stage state of the direct form I recursion.
class DirectFormI {
public:
  void reset() { x2 = y2 = x1 = y1 = 0.0; }

  // One sample through one stage; `offset` is the channel's anti-denormal
  // offset (see ChannelState).
  double process(double in, const BiquadStage& s, double offset) {
    const double out = s.b0 * in + s.b1 * x1 + s.b2 * x2 - s.a1 * y1 - s.a2 * y2 + offset;
    x2 = x1;
    x1 = in;
    y2 = y1;
    y1 = out;
    return out;
  }

  // The stored inputs and outputs, for loops that hold the states of two
  // channels side by side in vector registers.
  struct Values {
    double x1, x2, y1, y2;
  };
  Values values() const { return {x1, x2, y1, y2}; }
  void setValues(const Values& v) {
    x1 = v.x1;
    x2 = v.x2;
    y1 = v.y1;
    y2 = v.y2;
  }

private:
  double x2 = 0.0;
  double y2 = 0.0;
  double x1 = 0.0;
  double y1 = 0.0;
};

} // namespace Dsp
