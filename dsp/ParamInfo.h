#pragma once
// Description of one filter parameter: range, default, control mapping and text.
// Immutable once returned; toText allocates (a std::string) and is not for the audio thread.

#include "dsp/ParamKind.h"

#include <string>

namespace Dsp {

// Description of one design parameter: its range, default and the mapping
// between the native value and a control value in [0, 1].
struct ParamInfo {
  enum class Mapping { Linear, RoundedLinear, Logarithmic, Octave };

  ParamKind kind = ParamKind::SampleRate;
  const char* slug = "";
  const char* label = "";
  double min = 0;          // native lower end; base-2 exponent for Octave
  double max = 1;          // native upper end; base-2 exponent for Octave
  double defaultValue = 0; // native units
  Mapping mapping = Mapping::Linear;
  const char* suffix = ""; // unit appended by toText, e.g. " Hz"

  // Native value -> control value in [0, 1] (not clamped).
  double toControl(double nativeValue) const;
  // Control value in [0, 1] -> native value.
  double toNative(double controlValue) const;
  // Native value -> display text; independent of the process locale.
  std::string toText(double nativeValue) const;
};

// The descriptions shared by the designs.
ParamInfo sampleRateParam();
ParamInfo cutoffFrequencyParam();
ParamInfo centerFrequencyParam();
ParamInfo qParam();
ParamInfo bandwidthOctavesParam();
ParamInfo bandwidthHzParam();
ParamInfo gainParam();
ParamInfo orderParam(int maxOrder);
ParamInfo rippleParam();

// Raises std::logic_error("invalid usage of ParamInfo"); used by the designs
// for an index past their parameter list.
[[noreturn]] void throwInvalidParamInfo();

} // namespace Dsp
