// Linear attack/decay/sustain/release envelope counted in samples.
// Times are normalised (0..1) and scaled by `timeScale` seconds. Decay,
// sustain and release glide to new settings through one-pole smoothers that
// advance once per Step call. Audio thread: Step allocates nothing.
#pragma once

#include "synth/AudioProcessingUnit.h"
#include "synth/OnePoleSmoother.h"

#include <algorithm>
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
  // How many of the next (at most n, at least 1) one-sample steps StepRun can
  // take in one go: steps within the current stage (the last may leave it)
  // while the decay, sustain and release glides have settled; 1 otherwise.
  int SettledRun(int n) const;
  // m one-sample steps (m from SettledRun), outputs[j] = `output` after step
  // j + 1: the same values as m calls of Step(1), over a tight loop.
  void StepRun(int m, double* outputs);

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
  static double Glide(OnePoleSmoother& s, double target) {
    return s.Settled(target) ? s.state : s.Step(target);
  }
  // Steps of the current stage left, the one that completes it included (at
  // least 1, at most n), for a stage that ends after `end` counted samples.
  static int StageSteps(long long counted, long long end, int n) {
    const long long left = end - counted;
    return left >= n ? n : (left > 1 ? static_cast<int>(left) : 1);
  }
  bool GlidesSettled() const {
    return decaySmoother.Settled(decay) && sustainSmoother.Settled(sustain) &&
           releaseSmoother.Settled(release);
  }
  // A value not above the floor, above 1 or NaN becomes the floor.
  static double Floor(double v, double floor) { return (v > floor && v <= 1.0) ? v : floor; }
};

// Inlined into the voices' per-frame loop.
[[gnu::always_inline]] inline void ADSR::Step(int n) {
  totalCount += n;
  // A settled smoother would keep its value: it is not stepped.
  const double decayS = Glide(decaySmoother, decay);
  const double sustainS = Glide(sustainSmoother, sustain);
  const double releaseS = Glide(releaseSmoother, release);

  switch (stage) {
  case kAttack: {
    attackCount += n;
    const double length = attack * timeScale * sampleRate;
    // A zero-length stage is complete at once (and 0 / 0 is avoided).
    output = length > 0.0 ? std::clamp(attackCount / length, 0.0, 1.0) : 1.0;
    level = output;
    if (attackCount >= static_cast<long long>(length)) stage = kDecay;
    break;
  }
  case kDecay: {
    decayCount += n;
    const double length = timeScale * decayS * sampleRate;
    double v = length > 0.0 ? 1.0 - (decayCount / length) * (1.0 - sustainS) : sustainS;
    v = std::min(v, 1.0);
    v = std::max(v, sustainS);
    output = level = v;
    if (decayCount >= static_cast<long long>(length)) stage = kSustain;
    break;
  }
  case kSustain:
    sustainCount += n;
    output = level = sustainS;
    break;
  case kRelease: {
    releaseCount += n;
    const double length = timeScale * releaseS * sampleRate;
    const double fall = length > 0.0 ? 1.0 - releaseCount / length : 0.0;
    output = std::clamp(fall * level, 0.0, 1.0);
    if (releaseCount >= static_cast<long long>(length)) {
      stage = kIdle;
      output = 0.0; // the line ends at 0, also when its length is fractional
    }
    break;
  }
  default:
    output = 0.0;
    level = 0.0;
    break;
  }
}

inline int ADSR::SettledRun(int n) const {
  if (n <= 1 || !GlidesSettled()) return 1;
  switch (stage) {
  case kAttack:
    return StageSteps(attackCount, static_cast<long long>(attack * timeScale * sampleRate), n);
  case kDecay:
    return StageSteps(decayCount,
                      static_cast<long long>(timeScale * decaySmoother.state * sampleRate), n);
  case kRelease:
    return StageSteps(releaseCount,
                      static_cast<long long>(timeScale * releaseSmoother.state * sampleRate), n);
  default:
    return n;
  }
}

// Each stage's loop computes what Step(1) computes at each of its counts.
[[gnu::always_inline]] inline void ADSR::StepRun(int m, double* outputs) {
  if (m <= 1) {
    Step(1);
    outputs[0] = output;
    return;
  }
  totalCount += m;
  const double sustainS = sustainSmoother.state;
  switch (stage) {
  case kAttack: {
    const double length = attack * timeScale * sampleRate;
    for (int j = 0; j < m; ++j)
      outputs[j] = length > 0.0 ? std::clamp((attackCount + j + 1) / length, 0.0, 1.0) : 1.0;
    attackCount += m;
    output = level = outputs[m - 1];
    if (attackCount >= static_cast<long long>(length)) stage = kDecay;
    break;
  }
  case kDecay: {
    const double length = timeScale * decaySmoother.state * sampleRate;
    for (int j = 0; j < m; ++j) {
      double v = length > 0.0 ? 1.0 - ((decayCount + j + 1) / length) * (1.0 - sustainS) : sustainS;
      v = std::min(v, 1.0);
      outputs[j] = std::max(v, sustainS);
    }
    decayCount += m;
    output = level = outputs[m - 1];
    if (decayCount >= static_cast<long long>(length)) stage = kSustain;
    break;
  }
  case kSustain:
    sustainCount += m;
    std::fill(outputs, outputs + m, sustainS);
    output = level = sustainS;
    break;
  case kRelease: {
    const double length = timeScale * releaseSmoother.state * sampleRate;
    const double from = level;
    for (int j = 0; j < m; ++j) {
      const double fall = length > 0.0 ? 1.0 - (releaseCount + j + 1) / length : 0.0;
      outputs[j] = std::clamp(fall * from, 0.0, 1.0);
    }
    releaseCount += m;
    output = outputs[m - 1];
    if (releaseCount >= static_cast<long long>(length)) {
      stage = kIdle;
      output = outputs[m - 1] = 0.0; // the line ends at 0, also when its length is fractional
    }
    break;
  }
  default:
    std::fill(outputs, outputs + m, 0.0);
    output = 0.0;
    level = 0.0;
    break;
  }
}

} // namespace Grindwerk
