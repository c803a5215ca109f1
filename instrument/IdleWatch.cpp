#include "instrument/IdleWatch.h"

#include <algorithm>
#include <cmath>

void IdleWatch::SetSampleRate(double rate) {
  const double frames = rate * kQuietSeconds;
  // Any rate a host may send: NaN gives 1, a huge one a window that never ends.
  constexpr double kLongest = 1e15;
  window = frames >= 1.0 ? static_cast<long long>(std::min(frames, kLongest)) : 1;
}

void IdleWatch::Observe(const double* left, const double* right, int n, bool calm) {
  if (n <= 0) return;
  if (!calm) {
    quietFrames = 0;
  } else {
    // The residue alternates in sign from sample to sample: the sum of two
    // neighbours cancels it and leaves the rest of the signal (twice over).
    double previousLeft = lastLeft;
    double previousRight = lastRight;
    long long quiet = quietFrames;
    for (int i = 0; i < n; ++i) {
      const double l = left[i];
      const double r = right[i];
      const bool small = std::fabs(l) < kResidueLevel && std::fabs(r) < kResidueLevel &&
                         std::fabs(l + previousLeft) < 2.0 * kQuietLevel &&
                         std::fabs(r + previousRight) < 2.0 * kQuietLevel;
      quiet = small ? quiet + 1 : 0;
      previousLeft = l;
      previousRight = r;
    }
    quietFrames = quiet;
  }
  lastLeft = left[n - 1];
  lastRight = right[n - 1];
}
