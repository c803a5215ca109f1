#pragma once
// What a filter parameter means (rate, frequency, Q, bandwidth, gain, order, ripple).
// Plain enumeration with stable codes; any thread.

namespace Dsp {

// What a filter parameter means; the codes are stable (6 is unused).
enum class ParamKind : int {
  SampleRate = 0,       // Hz
  Frequency = 1,        // cutoff or centre, Hz
  Q = 2,                // resonance, ratio
  BandwidthOctaves = 3, // ratio (the designs use it as a Q)
  BandwidthHz = 4,      // Hz
  Gain = 5,             // dB
  Order = 7,            // integer
  Ripple = 8            // dB
};

} // namespace Dsp
