#pragma once
// Peak and integrated RMS level of a stream of samples, in dBFS. RMS is the
// unweighted mean square of every sample of every channel over the whole
// stream: a full-scale square wave reads 0 dBFS, a full-scale sine -3 dBFS.
// Plain value object; no allocation.
#include <cstdint>
#include <string>

namespace thudhost {

class LevelMeter {
public:
  void Add(const float* samples, int64_t count);
  double Peak() const { return peak; } // largest magnitude, linear
  double PeakDb() const;               // -infinity for silence
  double RmsDb() const;                // -infinity for silence
  bool Silent() const { return PeakDb() < kSilenceDb; }

  // Below this peak a render counts as silent.
  static constexpr double kSilenceDb = -120.0;

private:
  double peak = 0.0;
  double sumSquares = 0.0;
  int64_t count = 0;
};

// "-3.2" or "-inf": one decimal, no locale.
std::string FormatDb(double db);

} // namespace thudhost
