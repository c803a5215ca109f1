#pragma once
// Text typed on an X11 keyboard: XLookupString gives Latin-1 bytes; the editor
// works in UTF-8. Editor thread; allocates the returned string.
#include <string>

// The printable characters of `n` Latin-1 bytes as UTF-8 (control characters
// and DEL are left out).
std::string Latin1ToUtf8(const char* bytes, int n);
