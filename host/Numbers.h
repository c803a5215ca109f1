#pragma once
// Number parsing for command-line values and note lists. Independent of the
// process locale: the decimal separator is always '.'.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace thudhost {

// A finite decimal number ("0.5", "-2", "1e-3", optional leading '+'); the
// whole text must be consumed. nullopt otherwise.
std::optional<double> ToDouble(std::string_view text);

// A decimal integer (optional sign); the whole text must be consumed.
std::optional<int64_t> ToInteger(std::string_view text);

// As above, but throw HostError "<what>: 'text' is not a number" and check
// the closed range [lo, hi] ("<what> must be between lo and hi").
double ParseDouble(std::string_view text, const std::string& what, double lo, double hi);
int64_t ParseInteger(std::string_view text, const std::string& what, int64_t lo, int64_t hi);

// Text with surrounding spaces and tabs removed.
std::string_view Trim(std::string_view text);

// Shortest "%g"-style text of a value, locale-independent.
std::string FormatNumber(double value);

} // namespace thudhost
