#include "frame/Utf8Text.h"

namespace {
constexpr int kMaxContinuationBytes = 3; // a UTF-8 character has at most four bytes

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}
bool IsLead(unsigned char byte) {
  return byte >= 0xC0;
}
} // namespace

size_t Utf8CutLength(const char* text, size_t length, size_t maxBytes) {
  if (!text || length <= maxBytes) return length;
  // text[cut] is the first byte left out: a continuation byte there means
  // the character it belongs to would be split.
  size_t cut = maxBytes;
  for (int k = 0; k < kMaxContinuationBytes && cut > 0; ++k) {
    if (!IsContinuation(static_cast<unsigned char>(text[cut]))) break;
    --cut;
  }
  if (cut == maxBytes) return maxBytes;
  return IsLead(static_cast<unsigned char>(text[cut])) ? cut : maxBytes;
}
