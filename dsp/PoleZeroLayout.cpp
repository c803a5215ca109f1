/*
 * Fills a fixed array of biquad-sized entries two roots at a time, with at most one single root,
 * which must come last. An add that would exceed the capacity or follow a single root is dropped
 * silently.
 */
#include "dsp/PoleZeroLayout.h"

#include <algorithm>

namespace Dsp {

// The capacity is held to 0..kMaxRoots so the entries array cannot overflow.
PoleZeroLayout::PoleZeroLayout(int maxRoots) : capacity(std::clamp(maxRoots, 0, kMaxRoots)) {}

void PoleZeroLayout::reset() {
  rootCount = 0;
}

bool PoleZeroLayout::hasRoom(int roots) const {
  // Entries hold two roots; a single root only ever comes last.
  return rootCount % 2 == 0 && rootCount + roots <= capacity;
}

void PoleZeroLayout::addSingle(double pole, const std::complex<double>& zero) {
  if (!hasRoom(1)) return;
  PoleZeroPair& entry = entries[rootCount / 2];
  entry.pole1 = pole;
  entry.pole2 = 0.0;
  entry.zero1 = zero;
  entry.zero2 = 0.0;
  rootCount += 1;
}

void PoleZeroLayout::addConjugatePairs(const std::complex<double>& pole,
                                       const std::complex<double>& zero) {
  addPair({pole, std::conj(pole), zero, std::conj(zero)});
}

void PoleZeroLayout::addPair(const PoleZeroPair& pair) {
  if (!hasRoom(2)) return;
  entries[rootCount / 2] = pair;
  rootCount += 2;
}

} // namespace Dsp
