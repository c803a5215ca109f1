#pragma once
// Cookbook biquad designs: low pass, high pass, band pass, band stop (frequency in Hz, Q).
// Design code runs where parameters change; it allocates nothing and holds no lock.

#include "dsp/Cascade.h"
#include "dsp/FilterKind.h"
#include "dsp/FilterParams.h"
#include "dsp/ParamInfo.h"
#include "dsp/PoleZeros.h"

namespace Dsp {
namespace RBJ {
namespace Design {

// A single cookbook biquad computed straight from the parameters
// (SampleRate, Frequency, q). No layouts and no normalisation.
class BiquadBase {
public:
  static constexpr int kParamCount = 3;

  BiquadBase() : designCascade(1) {}

  const Cascade& cascade() const { return designCascade; }
  // The roots of the biquad's denominator and numerator, as one entry.
  PoleZeros poleZeros() const;

protected:
  // w0 = 2 pi f / fs; cs = cos w0; sn = sin w0; alpha = sn / (2 q).
  struct Terms {
    double cs, sn, alpha;
  };
  static Terms terms(const FilterParams& params);
  // Stores a0 = 1 + alpha, a1 = -2 cs, a2 = 1 - alpha and the given numerator,
  // all but a0 divided by a0.
  void setStage(const Terms& t, double b0, double b1, double b2);

  Cascade designCascade;
};

// Parameters: SampleRate, Frequency (cutoff), Q.
class LowPass : public BiquadBase {
public:
  static constexpr int kKind = kindLowPass;
  static const char* name() { return "RBJ Low Pass"; }
  static ParamInfo paramInfo(int index);
  void setParams(const FilterParams& params);
};

// Parameters: SampleRate, Frequency (cutoff), Q.
class HighPass : public BiquadBase {
public:
  static constexpr int kKind = kindHighPass;
  static const char* name() { return "RBJ High Pass"; }
  static ParamInfo paramInfo(int index);
  void setParams(const FilterParams& params);
};

// Constant skirt gain, peak gain q at the centre. Parameters: SampleRate, Frequency (centre),
// BandwidthOctaves, whose value is used directly as the Q.
class BandPass1 : public BiquadBase {
public:
  static constexpr int kKind = kindBandPass;
  static const char* name() { return "RBJ Band Pass 1"; }
  static ParamInfo paramInfo(int index);
  void setParams(const FilterParams& params);
};

// Notch. Parameters: SampleRate, Frequency (centre), BandwidthOctaves, whose
// value is used directly as the Q.
class BandStop : public BiquadBase {
public:
  static constexpr int kKind = kindBandStop;
  static const char* name() { return "RBJ Band Stop"; }
  static ParamInfo paramInfo(int index);
  void setParams(const FilterParams& params);
};

} // namespace Design
} // namespace RBJ
} // namespace Dsp
