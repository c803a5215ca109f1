#include "host/LevelMeter.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace thudhost {

void LevelMeter::Add(const float* samples, int64_t n) {
  // Four running sums of squares, so that the additions overlap instead of
  // waiting for each other (the total differs only in its last bits).
  constexpr int kLanes = 4;
  double top = peak;
  double sums[kLanes] = {sumSquares, 0.0, 0.0, 0.0};
  int64_t i = 0;
  for (; i + kLanes <= n; i += kLanes)
    for (int k = 0; k < kLanes; ++k) {
      const double x = samples[i + k];
      const double a = std::fabs(x);
      top = a > top ? a : top; // a NaN sample leaves the peak alone
      sums[k] += x * x;
    }
  for (; i < n; ++i) {
    const double x = samples[i];
    const double a = std::fabs(x);
    top = a > top ? a : top;
    sums[0] += x * x;
  }
  peak = top;
  sumSquares = (sums[0] + sums[1]) + (sums[2] + sums[3]);
  count += n;
}

double LevelMeter::PeakDb() const {
  if (peak <= 0.0) return -std::numeric_limits<double>::infinity();
  return 20.0 * std::log10(peak);
}

double LevelMeter::RmsDb() const {
  if (count == 0 || sumSquares <= 0.0) return -std::numeric_limits<double>::infinity();
  return 10.0 * std::log10(sumSquares / double(count));
}

std::string FormatDb(double db) {
  if (std::isinf(db) && db < 0) return "-inf";
  // Integer arithmetic on tenths keeps the text free of the locale.
  const long long tenths = std::llround(db * 10.0);
  const long long whole = std::llabs(tenths) / 10, fraction = std::llabs(tenths) % 10;
  char text[48];
  std::snprintf(text, sizeof text, "%s%lld.%lld", tenths < 0 ? "-" : (tenths > 0 ? "+" : ""), whole,
                fraction);
  return text;
}

} // namespace thudhost
