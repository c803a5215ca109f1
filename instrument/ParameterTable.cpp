/*
 * Builds the constant parameter table from the same row list as the setters, so row i describes
 * parameter i, every range is 0..1 and each row points at its display. Compile-time checks reject
 * an empty, over-long or repeated name or key. The two lookups search linearly with exact,
 * case-sensitive comparison and return the first match, or -1 for null or no match.
 */
#include "instrument/ParameterTable.h"

#include <cstring>
#include <iterator>

using namespace Grindwerk;

constexpr ParameterSpec kParameterTable[] = {
#define THUD_PARAM(id, name, label, key, defaultValue, recordDefault, step, display, setter)       \
  {name, label, key, 0.0, 1.0, defaultValue, recordDefault, step, &Displays::display},
#include "synth/ParameterList.h"
#undef THUD_PARAM
};
static_assert(std::size(kParameterTable) == kNumParams, "one row per parameter");

namespace {
constexpr size_t Length(const char* s) {
  size_t n = 0;
  while (s[n])
    ++n;
  return n;
}
// Advances while the characters match and `a` has not ended. The strings are equal only when both
// end at the same point.
constexpr bool Same(const char* a, const char* b) {
  while (*a && *a == *b) {
    ++a;
    ++b;
  }
  return *a == *b;
}
// Every text is non-empty and shorter than `limit` bytes, and no two are equal.
template <typename Field> constexpr bool UsableAndUnique(Field field, size_t limit) {
  for (size_t i = 0; i < std::size(kParameterTable); ++i) {
    const char* text = field(kParameterTable[i]);
    if (Length(text) == 0 || Length(text) >= limit) return false;
    for (size_t j = 0; j < i; ++j)
      if (Same(text, field(kParameterTable[j]))) return false;
  }
  return true;
}
// A name must fit a 32-byte buffer with its terminator, so it may have at most 31 bytes. Keys get
// the looser 255-byte limit.
constexpr size_t kHostTextBytes = 32; // name buffers of the parameter objects
constexpr size_t kKeyBytes = 256;
static_assert(UsableAndUnique([](const ParameterSpec& s) { return s.name; }, kHostTextBytes),
              "parameter names: unique, 1..31 bytes");
static_assert(UsableAndUnique([](const ParameterSpec& s) { return s.key; }, kKeyBytes),
              "preset keys: unique and non-empty");
} // namespace

int FindParameterByName(const char* name) {
  if (!name) return -1;
  for (int i = 0; i < kNumParams; ++i)
    if (std::strcmp(kParameterTable[i].name, name) == 0) return i;
  return -1;
}

int FindParameterByKey(const char* key) {
  if (!key) return -1;
  for (int i = 0; i < kNumParams; ++i)
    if (std::strcmp(kParameterTable[i].key, key) == 0) return i;
  return -1;
}
