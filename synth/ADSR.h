// Linear attack/decay/sustain/release envelope counted in samples.
// Times are normalised (0..1) and scaled by `timeScale` seconds. Decay,
// sustain and release glide to new settings through one-pole smoothers that
// advance once per Step call. Audio thread: Step allocates nothing.
#pragma once

#include "synth/AudioProcessingUnit.h"

#include <string>

namespace Grindwerk {

class ADSR : public AudioProcessingUnit {
public:
  enum Stage : int { kAttack = 0, kDecay = 1, kSustain = 2, kRelease = 3, kIdle = 4 };
  static constexpr int kCurvePoints = 116;

  explicit ADSR(std::string envelopeName);

  // Advances by n samples and updates `output`.
  void Step(int n);

  // Clears output, level and counters and enters the attack.
  void Start();
  // Attack, decay or sustain move to the release; release and idle stay.
  void Release() {
    if (stage < kRelease) stage = kRelease;
  }
  bool IsIdle() const { return stage == kIdle; }

  // Parameter conversions of the instrument (value v is the plain 0..1 value).
  void SetAttack(double v) { attack = Floor(v, 0.000001); }
  void SetDecay(double v) { decay = Floor(v, 0.00002); }
  void SetSustain(double v) { sustain = Floor(v, 0.00001); }
  void SetRelease(double v) { release = Floor(v, 0.00001); }
  // timeScale = 5 v seconds, at least 0.001.
  void SetDuration(double v) { timeScale = (5.0 * v >= 0.001) ? 5.0 * v : 0.001; }

  // 116-point display curve: attack, decay, half a second of sustain, release.
  // Resets the stage, output and counters (use a display instance).
  void RenderCurve(double* values);

  std::string name;
  int stage = kIdle;
  double timeScale = 0.2; // seconds per unit of the time parameters
  double output = 0.0;    // 0..1
  double level = 0.0;     // value the release starts from
  double attack = 0.05;
  double decay = 0.5;
  double sustain = 0.25;
  double release = 0.1;
  int attackCount = 0;
  int decayCount = 0;
  int sustainCount = 0;
  int releaseCount = 0;
  int totalCount = 0;

  struct Smoother {
    double coefficient;
    double gain;
    double state;
  };
  Smoother decaySmoother{0.9815, 0.0185, 0.0};
  Smoother sustainSmoother{0.9815, 0.0185, 0.0};
  Smoother releaseSmoother{0.7, 0.3, 0.0};

private:
  // A value not above the floor, above 1 or NaN becomes the floor.
  static double Floor(double v, double floor) { return (v > floor && v <= 1.0) ? v : floor; }
};

} // namespace Grindwerk
