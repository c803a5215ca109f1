/*
 * Builds locale-independent number texts with the shared number formatter, then pads them with
 * spaces on the left.
 */
#include "editor/IGwFormat.h"

#include "frame/NumberText.h"

namespace GwFormat {

namespace {
std::string PadLeft(std::string text, int width) {
  // Text already at least `width` long is returned unchanged, never cut.
  if (int(text.size()) < width) text.insert(0, size_t(width) - text.size(), ' ');
  return text;
}
} // namespace

std::string Fixed(double value, int decimals, int width) {
  char buf[64];
  NumberText::FormatFixed(buf, sizeof(buf), value, decimals);
  return PadLeft(buf, width);
}

std::string Int(long long value, int minDigits, int width) {
  char buf[32];
  NumberText::FormatInt(buf, sizeof(buf), value);
  std::string text = buf;
  const size_t sign = (!text.empty() && text[0] == '-') ? 1 : 0;
  const int digits = int(text.size() - sign);
  // Zeros go after a minus sign: -5 with three digits becomes "-005".
  if (digits < minDigits) text.insert(sign, size_t(minDigits - digits), '0');
  return PadLeft(text, width);
}

} // namespace GwFormat
