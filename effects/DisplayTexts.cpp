/*
 * Formats the effect read-outs with std::to_chars, so numbers never take the locale's decimal
 * point; FormatFixed pads fixed-point values and IntegerText writes whole numbers.
 */
#include "effects/DisplayTexts.h"

#include <charconv>
#include <cmath>

namespace Grindwerk {

std::string FormatFixed(double value, int precision, int width) {
  char buffer[512];
  std::string text;
  // NaN and infinity are spelled out here, signed when negative, and padded like numbers.
  if (std::isnan(value)) {
    text = std::signbit(value) ? "-nan" : "nan";
  } else if (std::isinf(value)) {
    text = value < 0 ? "-inf" : "inf";
  } else {
    const std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, precision);
    // A failed conversion leaves the text empty, so only the padding to width remains.
    text.assign(buffer, result.ec == std::errc() ? result.ptr : buffer);
  }
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string GainDbText(double db) {
  return FormatFixed(db, 1, 3) + "dB";
}

std::string DumpExpandText(double v) {
  // v = 0.75 gives "50.0% HP", v = 0.25 gives "50.0% LP", and 0.5 reads "0.0% HP".
  if (v >= 0.5) return FormatFixed((v - 0.5) * 200.0, 1, 1) + "% HP";
  return FormatFixed((1.0 - 2.0 * v) * 100.0, 1, 1) + "% LP";
}

std::string BitDepthText(double bits) {
  return FormatFixed(bits, 1, 2) + "bit";
}

std::string IntegerText(int value) {
  char buffer[16];
  const std::to_chars_result result = std::to_chars(buffer, buffer + sizeof(buffer), value);
  return std::string(buffer, result.ptr);
}

std::string HertzText(int hz) {
  return IntegerText(hz) + "Hz";
}

std::string GateText(double v) {
  // NaN also lands here, since the comparison is false; v = 0.5 gives 80 log10 0.5, about -24.1,
  // shown as "-24.1dB".
  if (!(v > 0.0)) return "-oodB";
  // 20 log10(v^4) written as 80 log10(v): v^4 underflows to 0 for tiny v.
  return GainDbText(80.0 * std::log10(v));
}

std::string FilterTypeText(double v) {
  return FormatFixed((1.0 - v) * 100.0, 1, 3) + "% / " + FormatFixed(v * 100.0, 1, 3) + "%";
}

const char* TransitionText(int index) {
  switch (index) {
  case 0:
    return "Slow";
  case 1:
    return "Medium";
  default:
    return "Fast";
  }
}

std::string CurveTypeText(int index, const char* name) {
  // Index 0 with name "Hard" gives "1: Hard"; a null name gives "1: ".
  return IntegerText(index + 1) + ": " + (name ? name : "");
}

} // namespace Grindwerk
