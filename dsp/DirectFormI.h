#pragma once

#include "dsp/BiquadStage.h"

namespace Dsp {

// Per-stage state of the direct form I recursion.
class DirectFormI {
public:
  void reset() { m_x2 = m_y2 = m_x1 = m_y1 = 0.0; }

  // One sample through one stage; `offset` is the channel's anti-denormal
  // offset (see ChannelState).
  double process(double in, const BiquadStage& s, double offset) {
    const double out = s.b0 * in + s.b1 * m_x1 + s.b2 * m_x2 - s.a1 * m_y1 - s.a2 * m_y2 + offset;
    m_x2 = m_x1;
    m_x1 = in;
    m_y2 = m_y1;
    m_y1 = out;
    return out;
  }

private:
  double m_x2 = 0.0;
  double m_y2 = 0.0;
  double m_x1 = 0.0;
  double m_y1 = 0.0;
};

} // namespace Dsp
