#include "dsp/PoleZeroLayout.h"

#include <algorithm>

namespace Dsp {

PoleZeroLayout::PoleZeroLayout(int maxRoots) : m_maxRoots(std::clamp(maxRoots, 0, kMaxRoots)) {}

void PoleZeroLayout::reset() {
  m_numRoots = 0;
}

bool PoleZeroLayout::hasRoom(int roots) const {
  // Entries hold two roots; a single root only ever comes last.
  return m_numRoots % 2 == 0 && m_numRoots + roots <= m_maxRoots;
}

void PoleZeroLayout::addSingle(double pole, const std::complex<double>& zero) {
  if (!hasRoom(1)) return;
  PoleZeroPair& entry = m_entries[m_numRoots / 2];
  entry.pole1 = pole;
  entry.pole2 = 0.0;
  entry.zero1 = zero;
  entry.zero2 = 0.0;
  m_numRoots += 1;
}

void PoleZeroLayout::addConjugatePairs(const std::complex<double>& pole,
                                       const std::complex<double>& zero) {
  addPair({pole, std::conj(pole), zero, std::conj(zero)});
}

void PoleZeroLayout::addPair(const PoleZeroPair& pair) {
  if (!hasRoom(2)) return;
  m_entries[m_numRoots / 2] = pair;
  m_numRoots += 2;
}

} // namespace Dsp
