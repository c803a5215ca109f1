/*
 * Writes each warning as one stderr line, with newlines turned into spaces and stdout flushed
 * first so earlier output appears before it.
 */
#include "host/Warn.h"

#include <cstdio>

namespace thudhost {

void Warn(const std::string& message) {
  std::string line = message;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  std::fflush(stdout);
  std::fprintf(stderr, "thudmaker: warning: %s\n", line.c_str());
  std::fflush(stderr);
}

} // namespace thudhost
