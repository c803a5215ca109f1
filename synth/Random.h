// The instrument's pseudo-random generator: a 32-bit linear congruential
// generator, state = state * 214013 + 2531011 (mod 2^32), draw = bits 16..30
// of the state (0..32767). Each thread has its own state, starting at 1.
// Table generation seeds it with 1500 so that generated tables are identical
// in every process.
#pragma once

#include <cstdint>

namespace Grindwerk {

constexpr int kRandomMax = 0x7FFF;
constexpr std::uint32_t kTableSeed = 1500;

// Sets the calling thread's generator state.
void RandomSeed(std::uint32_t seed);

// Advances the calling thread's state and returns a draw in 0..32767.
// Real-time safe: no allocation, no lock.
int RandomDraw();

// The calling thread's current state (for tests and diagnostics).
std::uint32_t RandomState();

} // namespace Grindwerk
