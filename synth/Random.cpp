#include "synth/Random.h"

namespace Grindwerk {

namespace {
// initial-exec keeps the first access from a fresh audio thread free of the
// lazy TLS-block allocation that dynamic TLS does in a loaded module.
#if defined(__GNUC__)
__attribute__((tls_model("initial-exec")))
#endif
thread_local std::uint32_t tState = 1;
} // namespace

void RandomSeed(std::uint32_t seed) {
  tState = seed;
}

int RandomDraw() {
  tState = tState * 214013u + 2531011u;
  return static_cast<int>((tState >> 16) & 0x7FFFu);
}

std::uint32_t RandomState() {
  return tState;
}

} // namespace Grindwerk
