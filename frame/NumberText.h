#pragma once
// Locale-independent number <-> text conversion. Hosts may run under a locale
// with a decimal comma; the texts the plug-in shows and stores always use '.'.
#include <cstddef>

namespace NumberText {

// Writes value with `decimals` digits after the point ("%.*f" in the C locale).
// Always terminates the buffer when size > 0; truncates to fit.
void FormatFixed(char* buf, size_t size, double value, int decimals);

// Writes value as "%g" does in the C locale (6 significant digits).
void FormatGeneral(char* buf, size_t size, double value);

// Writes an integer ("%d").
void FormatInt(char* buf, size_t size, long long value);

// Reads a decimal number as atof does in the C locale: leading white space and
// a sign are accepted, reading stops at the first character that does not fit.
// `ok` (if given) tells whether any digits were read. Returns 0 when none were.
double Parse(const char* text, bool* ok = nullptr, const char** end = nullptr);

} // namespace NumberText
