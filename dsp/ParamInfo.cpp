/*
 * Converts parameter values between native units, a [0, 1] control value and display text, and
 * builds the shared parameter descriptions that the designs return from paramInfo. toControl and
 * toNative invert each other for each mapping. Octave treats min and max as base-2 exponents, so
 * the shared Q and bandwidth ranges of -4..4 span native values 1/16 to 16.
 */
#include "dsp/ParamInfo.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

namespace Dsp {

double ParamInfo::toControl(double v) const {
  switch (mapping) {
  case Mapping::Logarithmic:
    // Logarithmic gives the fraction of the log span: 200 Hz in 10..22040 gives log(20) /
    // log(2204), about 0.39.
    return std::log(v / min) / std::log(max / min);
  case Mapping::Octave:
    // Octave compares exponents: a native 1 gives (0 - (-4)) / 8 = 0.5.
    return (std::log2(v) - min) / (max - min);
  case Mapping::Linear:
  case Mapping::RoundedLinear:
    break;
  }
  return (v - min) / (max - min);
}

double ParamInfo::toNative(double c) const {
  switch (mapping) {
  case Mapping::Linear:
    return min + (max - min) * c;
  case Mapping::RoundedLinear:
    // Rounds to the nearest integer, halves up: control 0.5 with min 1 and max 8 gives floor(4.5 +
    // 0.5) = 5.
    return std::floor(min + (max - min) * c + 0.5);
  case Mapping::Logarithmic:
    return min * std::pow(max / min, c);
  case Mapping::Octave:
    return std::exp2(min + (max - min) * c);
  }
  // Reached only for a mapping value outside the enumerators.
  return min;
}

std::string ParamInfo::toText(double v) const {
  int decimals = 2;
  switch (kind) {
  case ParamKind::SampleRate:
  case ParamKind::Order:
    decimals = 0;
    break;
  case ParamKind::Frequency:
  case ParamKind::BandwidthHz:
    decimals = 1;
    break;
  case ParamKind::Q:
  case ParamKind::BandwidthOctaves:
  case ParamKind::Ripple:
    decimals = 3;
    break;
  case ParamKind::Gain:
    decimals = 2;
    break;
  }
  char buffer[64];
  // Fixed notation with the kind's decimals, so a Frequency of 1234.567 becomes "1234.6" and then
  // "1234.6 Hz".
  const auto result =
      std::to_chars(buffer, buffer + sizeof(buffer), v, std::chars_format::fixed, decimals);
  // If to_chars fails, the number part is empty and only the suffix is returned.
  std::string text(buffer, result.ec == std::errc() ? result.ptr : buffer);
  return text + suffix;
}

namespace {

// Fills every field, so each shared description below is a single call.
ParamInfo make(ParamKind kind, const char* slug, const char* label, double min, double max,
               double defaultValue, ParamInfo::Mapping mapping, const char* suffix) {
  ParamInfo info;
  info.kind = kind;
  info.slug = slug;
  info.label = label;
  info.min = min;
  info.max = max;
  info.defaultValue = defaultValue;
  info.mapping = mapping;
  info.suffix = suffix;
  return info;
}

using M = ParamInfo::Mapping;

} // namespace

ParamInfo sampleRateParam() {
  return make(ParamKind::SampleRate, "Fs", "Sample Rate", 11025, 192000, 44100, M::Linear, " Hz");
}

ParamInfo cutoffFrequencyParam() {
  return make(ParamKind::Frequency, "Fc", "Cutoff Frequency", 10, 22040, 2000, M::Logarithmic,
              " Hz");
}

ParamInfo centerFrequencyParam() {
  return make(ParamKind::Frequency, "Fc", "Center Frequency", 10, 22040, 2000, M::Logarithmic,
              " Hz");
}

ParamInfo qParam() {
  // Native Q runs from 0.0625 to 16; the default of 1 sits at control 0.5.
  return make(ParamKind::Q, "Q", "Resonance", -4, 4, 1, M::Octave, "");
}

ParamInfo bandwidthOctavesParam() {
  return make(ParamKind::BandwidthOctaves, "BW", "Bandwidth (Octaves)", -4, 4, 1, M::Octave, "");
}

ParamInfo bandwidthHzParam() {
  return make(ParamKind::BandwidthHz, "BW", "Bandwidth (Hz)", 10, 22040, 1720, M::Logarithmic,
              " Hz");
}

ParamInfo gainParam() {
  return make(ParamKind::Gain, "Gain", "Gain", -24, 24, -6, M::Linear, " dB");
}

// The design supplies maxOrder; RoundedLinear keeps the value an integer when set from a control.
ParamInfo orderParam(int maxOrder) {
  return make(ParamKind::Order, "Order", "Order", 1, maxOrder, 2, M::RoundedLinear, "");
}

ParamInfo rippleParam() {
  return make(ParamKind::Ripple, "Ripple", "Ripple dB", 0.001, 12, 0.01, M::Linear, " dB");
}

void throwInvalidParamInfo() {
  throw std::logic_error("invalid usage of ParamInfo");
}

} // namespace Dsp
