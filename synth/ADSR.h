// Linear attack/decay/sustain/release envelope counted in samples.
// Times are normalised (0..1) and scaled by `timeScale` seconds. Decay,
// sustain and release glide to new settings through one-pole smoothers that
// advance once per Step call. Audio thread: Step allocates nothing.
#pragma once

#include "synth/AudioProcessingUnit.h"
#include "synth/OnePoleSmoother.h"

#include <string>

namespace Grindwerk {

class ADSR : public AudioProcessingUnit {
public:
  enum Stage : int { kAttack = 0, kDecay = 1, kSustain = 2, kRelease = 3, kIdle = 4 };
  static constexpr int kCurvePoints = 116;

  // Floors of the settings (normalised times and the sustain level).
  static constexpr double kMinAttack = 0.000001;
  static constexpr double kMinDecay = 0.00002;
  static constexpr double kMinSustain = 0.00001;
  static constexpr double kMinRelease = 0.00001;
  static constexpr double kSecondsPerDuration = 5.0; // timeScale seconds per unit of "Duration"
  static constexpr double kMinTimeScale = 0.001;     // seconds
  // Glides of the settings: pole and gain (ratios per step).
  static constexpr double kLevelPole = 0.9815; // decay and sustain
  static constexpr double kLevelGain = 0.0185;
  static constexpr double kReleasePole = 0.7;
  static constexpr double kReleaseGain = 0.3;
  static constexpr double kDisplaySustain = 0.5; // seconds of sustain in the display curve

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
  void SetAttack(double v) { attack = Floor(v, kMinAttack); }
  void SetDecay(double v) { decay = Floor(v, kMinDecay); }
  void SetSustain(double v) { sustain = Floor(v, kMinSustain); }
  void SetRelease(double v) { release = Floor(v, kMinRelease); }
  // timeScale = 5 v seconds, at least 0.001.
  void SetDuration(double v) {
    const double seconds = kSecondsPerDuration * v;
    timeScale = seconds >= kMinTimeScale ? seconds : kMinTimeScale;
  }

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

  // Glides of the decay, sustain and release settings, one step per Step call.
  OnePoleSmoother decaySmoother{kLevelPole, kLevelGain};
  OnePoleSmoother sustainSmoother{kLevelPole, kLevelGain};
  OnePoleSmoother releaseSmoother{kReleasePole, kReleaseGain};

private:
  // A value not above the floor, above 1 or NaN becomes the floor.
  static double Floor(double v, double floor) { return (v > floor && v <= 1.0) ? v : floor; }
};

} // namespace Grindwerk
