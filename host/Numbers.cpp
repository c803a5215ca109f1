#include "host/Numbers.h"

#include "host/HostError.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace thudhost {

namespace {

std::string_view SkipPlus(std::string_view text) {
  // from_chars accepts no leading '+', so it is removed here. A lone "+" or "+-3" is left as it is
  // and then fails to parse.
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  return text;
}

} // namespace

std::optional<double> ToDouble(std::string_view text) {
  text = SkipPlus(text);
  if (text.empty()) return std::nullopt;
  double value = 0.0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
  // from_chars also reads "inf" and "nan", which are refused here. ptr != end rejects trailing
  // text such as "0.5s".
  if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int64_t> ToInteger(std::string_view text) {
  text = SkipPlus(text);
  if (text.empty()) return std::nullopt;
  int64_t value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value, 10);
  // An integer too large for int64_t gives result_out_of_range and so nullopt.
  if (ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

double ParseDouble(std::string_view text, const std::string& what, double lo, double hi) {
  std::optional<double> value = ToDouble(Trim(text));
  if (!value) throw HostError(what + ": '" + std::string(text) + "' is not a number");
  if (*value < lo || *value > hi)
    throw HostError(what + " must be between " + FormatNumber(lo) + " and " + FormatNumber(hi) +
                    " (got " + std::string(text) + ")");
  return *value;
}

int64_t ParseInteger(std::string_view text, const std::string& what, int64_t lo, int64_t hi) {
  std::optional<int64_t> value = ToInteger(Trim(text));
  if (!value) throw HostError(what + ": '" + std::string(text) + "' is not an integer");
  if (*value < lo || *value > hi)
    throw HostError(what + " must be between " + std::to_string(lo) + " and " + std::to_string(hi) +
                    " (got " + std::string(text) + ")");
  return *value;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
    text.remove_prefix(1);
  // A trailing '\r' is dropped so lines from files with CRLF endings parse.
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

std::string FormatNumber(double value) {
  char buffer[64];
  // With no precision given, to_chars writes the shortest text that reads back as the same double,
  // e.g. "86400".
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return "?";
  return std::string(buffer, ptr);
}

} // namespace thudhost
