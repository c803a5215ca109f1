#include "frame/NumberText.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <stdlib.h>

namespace NumberText {

namespace {
void CopyBounded(char* buf, size_t size, const char* text, size_t len) {
  if (!buf || size == 0) return;
  if (len >= size) len = size - 1;
  std::memcpy(buf, text, len);
  buf[len] = 0;
}
} // namespace

void FormatFixed(char* buf, size_t size, double value, int decimals) {
  char tmp[400];
  if (!std::isfinite(value)) {
    const char* t = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    CopyBounded(buf, size, t, std::strlen(t));
    return;
  }
  if (decimals < 0) decimals = 0;
  if (decimals > 30) decimals = 30;
  auto r = std::to_chars(tmp, tmp + sizeof(tmp), value, std::chars_format::fixed, decimals);
  size_t len = r.ec == std::errc() ? size_t(r.ptr - tmp) : 0;
  CopyBounded(buf, size, tmp, len);
}

void FormatGeneral(char* buf, size_t size, double value) {
  char tmp[64];
  if (!std::isfinite(value)) {
    const char* t = std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    CopyBounded(buf, size, t, std::strlen(t));
    return;
  }
  auto r = std::to_chars(tmp, tmp + sizeof(tmp), value, std::chars_format::general, 6);
  size_t len = r.ec == std::errc() ? size_t(r.ptr - tmp) : 0;
  CopyBounded(buf, size, tmp, len);
}

void FormatInt(char* buf, size_t size, long long value) {
  char tmp[32];
  auto r = std::to_chars(tmp, tmp + sizeof(tmp), value);
  CopyBounded(buf, size, tmp, size_t(r.ptr - tmp));
}

#ifdef _WIN32
namespace {
// strtod's reading in the C locale from std::from_chars, which is locale-free
// and correctly rounded (as glibc's strtod is, so both systems read the same
// doubles): white space, a sign, then a decimal number, "inf", "nan" or a
// "0x" hexadecimal one. Null when nothing was read.
const char* ReadDouble(const char* text, double& value) {
  const char* p = text;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
    ++p;
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') ++p;
  const char* last = p + std::strlen(p);
  std::from_chars_result r{};
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    r = std::from_chars(p + 2, last, value, std::chars_format::hex);
    if (r.ec == std::errc::invalid_argument) { // "0x" alone: the zero
      value = 0.0;
      r = {p + 1, std::errc()};
    }
  } else {
    r = std::from_chars(p, last, value, std::chars_format::general);
  }
  if (r.ec == std::errc::invalid_argument) return nullptr;
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow reads as infinity, underflow as zero, as strtod gives them.
    const char* e = r.ptr;
    bool big = false;
    for (const char* q = p; q < e; ++q)
      if (*q == 'e' || *q == 'E' || *q == 'p' || *q == 'P') big = q[1] != '-';
    value = big ? HUGE_VAL : 0.0;
  }
  if (negative) value = -value;
  return r.ptr;
}
} // namespace
#endif

double Parse(const char* text, bool* ok, const char** end) {
  if (ok) *ok = false;
  if (end) *end = text;
  if (!text) return 0.0;
#ifdef _WIN32
  double value = 0.0;
  const char* stop = ReadDouble(text, value);
  if (!stop) return 0.0;
#else
  // strtod_l with a private "C" locale object: atof's rules without reading
  // or changing the process locale.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  char* stop = nullptr;
  double value = strtod_l(text, &stop, cLocale);
  if (stop == text) return 0.0;
#endif
  if (ok) *ok = true;
  if (end) *end = stop;
  return value;
}

} // namespace NumberText
