// Soft saturation shared by the voices' oscillators and the output stage:
// atan(x) / atan(1) times a gain of 7.77 per unit of drive (never below 1),
// clamped to [-1, 1]. Pure function, real-time safe.
#pragma once

#include "synth/BlockMath.h"

#include <algorithm>

namespace Grindwerk {

constexpr double kSaturationGain = 7.77;                   // ratio per unit of drive
constexpr double kMinSaturationDrive = 0.1287001287001287; // drive of gain 1
static_assert(kMinSaturationDrive == 1.0 / kSaturationGain);
constexpr double kAtanOne = 0.78539816339744830962;    // atan(1): full scale maps to 1
constexpr double kInvAtanOne = 1.27323954473516268615; // 1 / atan(1)

// x saturated at `drive` (0..1; callers leave x alone at drive 0).
inline double SoftSaturate(double x, double drive) {
  // Evaluated left to right: ((atan(x) / atan(1)) * drive) * 7.77, the
  // division as a product with the reciprocal (within a unit in the last place).
  const double y =
      BlockMath::Atan(x) * kInvAtanOne * std::max(drive, kMinSaturationDrive) * kSaturationGain;
  return std::clamp(y, -1.0, 1.0);
}

} // namespace Grindwerk
