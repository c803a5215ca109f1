#pragma once
// Cutting UTF-8 text to a byte budget without splitting a character. Pure
// functions on byte counts; no allocation, any thread.
#include <cstddef>

// Bytes of `text` (`length` bytes long) kept when it must fit in `maxBytes`:
// `length` when it fits, else `maxBytes` moved back to the start of the
// character it would split. Text that is not UTF-8 at the cut is cut at
// `maxBytes`.
size_t Utf8CutLength(const char* text, size_t length, size_t maxBytes);
