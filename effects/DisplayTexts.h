// Value read-outs of the effect parameters, formatted independently of the
// process locale (decimal point always '.'). Each function produces one text
// of the editor's effect section from the value the display shows.
#pragma once

#include <string>

namespace Grindwerk {

// "%3.1fdB": a gain in dB ("Bass", "Mid", "High").
std::string GainDbText(double db);
// "Dump/Expand" v in [0, 1]: "%1.1f%% HP" with (v - 0.5) * 200 from 0.5 up,
// else "%1.1f%% LP" with (1 - 2v) * 100.
std::string DumpExpandText(double v);
// "%2.1fbit": the bit-crush depth.
std::string BitDepthText(double bits);
// "%dHz": a frequency in whole hertz (effective sample rate, filter cutoff).
std::string HertzText(int hz);
// "Gate-Crack" v in [0, 1]: "%3.1fdB" with 20 log10(v^4), or "-oodB" at v <= 0.
std::string GateText(double v);
// "Filter Type" v in [0, 1]: "%3.1f%% / %3.1f%%" with (1 - v) * 100 and v * 100.
std::string FilterTypeText(double v);
// "Filter Transition" index: "Slow" (0), "Medium" (1), "Fast" (any other).
const char* TransitionText(int index);
// "Disto-Type": "%d: %s" with the 1-based type number and its name.
std::string CurveTypeText(int index, const char* name);

// "%d" without the locale.
std::string IntegerText(int value);
// printf-style "%W.Pf" without the locale: fixed notation with `precision`
// decimals, padded on the left with spaces to `width` characters.
std::string FormatFixed(double value, int precision, int width = 0);

} // namespace Grindwerk
