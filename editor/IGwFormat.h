#pragma once
// Number texts of the instrument's editor read-outs, independent of the
// process locale (the decimal point is always '.'). Allocation: returns
// std::string; callable from any thread.
#include <string>

namespace GwFormat {

// printf "%W.Df": `decimals` digits after the point, padded with spaces on the
// left to `width` characters.
std::string Fixed(double value, int decimals, int width = 0);
// printf "%W.Md": at least `minDigits` digits (zero-padded), then padded with
// spaces on the left to `width` characters.
std::string Int(long long value, int minDigits = 0, int width = 0);

} // namespace GwFormat
