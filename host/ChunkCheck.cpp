/*
 * Predicts how the plug-in will read a chunk file by comparing it with a program chunk the plug-in
 * produced. The first four bytes decide whether a header is present. The state values, eight-byte
 * little-endian doubles, are then checked for range and count. A bank with a header is not checked
 * further.
 */
#include "host/ChunkCheck.h"

#include <cmath>
#include <cstring>

namespace thudhost {

namespace {

constexpr size_t kMagicBytes = 4;
constexpr size_t kHeaderBytes = 8; // magic and format version

bool HasHeaderOf(const std::vector<char>& bytes, const std::vector<char>& own) {
  return own.size() >= kMagicBytes && bytes.size() >= kMagicBytes &&
         std::memcmp(bytes.data(), own.data(), kMagicBytes) == 0;
}

// State values read from `at`: one little-endian double per parameter.
int ValuesOutsideUnit(const std::vector<char>& bytes, size_t at, int32_t numParams) {
  int outside = 0;
  // Stops at the parameter count or at the end of the bytes, so a short file only counts the
  // values it holds.
  for (int32_t i = 0; i < numParams && at + 8 <= bytes.size(); ++i, at += 8) {
    uint64_t bits = 0;
    // Builds the value from byte 7 down to byte 0, so the little-endian reading holds on any
    // machine's byte order.
    for (int b = 7; b >= 0; --b)
      bits = bits << 8 | uint8_t(bytes[at + size_t(b)]);
    double v;
    std::memcpy(&v, &bits, sizeof v);
    // Written as a negation so that NaN counts as outside too.
    if (!(v >= 0.0 && v <= 1.0)) ++outside;
  }
  return outside;
}

} // namespace

std::vector<std::string> ChunkFindings(const std::vector<char>& bytes, ChunkKind kind,
                                       const std::vector<char>& ownProgramChunk,
                                       int32_t numParams) {
  std::vector<std::string> warnings;
  const bool header = HasHeaderOf(bytes, ownProgramChunk);
  if (!header)
    warnings.push_back("no header, so the plug-in reads it as a bare program state of " +
                       std::to_string(numParams) + " values from byte 0" +
                       (kind == ChunkKind::Bank ? " (not as a bank)" : ""));
  // A bank with a header is read slot by slot; everything else as one state.
  if (header && kind == ChunkKind::Bank) return warnings;
  const size_t start = header ? kHeaderBytes : 0;
  // Example: 12 parameters need 96 state bytes, so with a header the file should be 104 bytes long
  // and without one 96.
  const size_t stateBytes = 8 * size_t(numParams > 0 ? numParams : 0);
  const int outside = ValuesOutsideUnit(bytes, start, numParams);
  if (outside > 0)
    warnings.push_back(std::to_string(outside) + " of " + std::to_string(numParams) +
                       " values are not numbers in 0..1 and are clamped");
  if (bytes.size() < start + stateBytes)
    warnings.push_back(std::to_string(bytes.size() - start) +
                       " bytes where a program state needs " + std::to_string(stateBytes));
  else if (bytes.size() > start + stateBytes)
    warnings.push_back(std::to_string(bytes.size() - start - stateBytes) +
                       " bytes after the program state are ignored" +
                       (header ? " (a bank? give --kind bank)" : ""));
  return warnings;
}

} // namespace thudhost
