#include "synth/Random.h"

namespace Grindwerk {

namespace {
constexpr std::uint32_t kMultiplier = 214013u;
constexpr std::uint32_t kIncrement = 2531011u;
constexpr int kDrawShift = 16; // a draw is bits 16..30 of the state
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
  tState = tState * kMultiplier + kIncrement;
  return static_cast<int>((tState >> kDrawShift) & static_cast<std::uint32_t>(kRandomMax));
}

std::uint32_t RandomState() {
  return tState;
}

} // namespace Grindwerk
