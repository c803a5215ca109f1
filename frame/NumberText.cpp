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

double Parse(const char* text, bool* ok, const char** end) {
  if (ok) *ok = false;
  if (end) *end = text;
  if (!text) return 0.0;
  // strtod_l with a private "C" locale object: atof's rules without reading
  // or changing the process locale.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  char* stop = nullptr;
  double value = strtod_l(text, &stop, cLocale);
  if (stop == text) return 0.0;
  if (ok) *ok = true;
  if (end) *end = stop;
  return value;
}

} // namespace NumberText
