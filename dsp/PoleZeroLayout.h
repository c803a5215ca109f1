#pragma once

#include "dsp/PoleZeroPair.h"

#include <complex>

namespace Dsp {

// Poles and zeros of an analog prototype or a digital filter, plus the
// frequency (radians per sample, 0..pi) at which the finished cascade is
// scaled to the normal gain. Fixed storage; the owner fixes the capacity.
class PoleZeroLayout {
public:
  static constexpr int kMaxRoots = 4;
  static constexpr int kMaxEntries = (kMaxRoots + 1) / 2;

  explicit PoleZeroLayout(int maxRoots = kMaxRoots);

  void reset();

  // A single real pole and zero (odd orders); one root.
  void addSingle(double pole, const std::complex<double>& zero);
  // A pole and a zero with their conjugates; two roots.
  void addConjugatePairs(const std::complex<double>& pole, const std::complex<double>& zero);
  // Two roots given explicitly.
  void addPair(const PoleZeroPair& pair);

  int maxRoots() const { return m_maxRoots; }
  int numRoots() const { return m_numRoots; }
  int numEntries() const { return (m_numRoots + 1) / 2; }
  const PoleZeroPair& operator[](int index) const { return m_entries[index]; }

  double normalW() const { return m_normalW; }
  double normalGain() const { return m_normalGain; }
  void setNormal(double w, double gain) {
    m_normalW = w;
    m_normalGain = gain;
  }

private:
  bool hasRoom(int roots) const;

  PoleZeroPair m_entries[kMaxEntries];
  int m_maxRoots;
  int m_numRoots = 0;
  double m_normalW = 0;
  double m_normalGain = 1;
};

} // namespace Dsp
