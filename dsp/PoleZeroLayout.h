#pragma once
// Poles and zeros of a prototype or a digital filter, with its normal frequency and gain.
// Fixed storage sized at construction; not shared between threads.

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

  int maxRoots() const { return capacity; }
  int numRoots() const { return rootCount; }
  int numEntries() const { return (rootCount + 1) / 2; }
  const PoleZeroPair& operator[](int index) const { return entries[index]; }

  double normalW() const { return normalFrequency; }
  double normalGain() const { return normalMagnitude; }
  void setNormal(double w, double gain) {
    normalFrequency = w;
    normalMagnitude = gain;
  }

private:
  bool hasRoom(int roots) const;

  PoleZeroPair entries[kMaxEntries];
  int capacity;
  int rootCount = 0;
  double normalFrequency = 0;
  double normalMagnitude = 1;
};

} // namespace Dsp
