/*
 * Turns Latin-1 key bytes into UTF-8, skipping control bytes and DEL.
 */
#include "editor/X11KeyText.h"

std::string Latin1ToUtf8(const char* bytes, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c < 0x20 || c == 0x7F) continue;
    if (c < 0x80) {
      out += char(c);
    } else {
      // Bytes 0x80 to 0xFF take two bytes: 0xE9 becomes C3 A9.
      out += char(0xC0 | (c >> 6));
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}
