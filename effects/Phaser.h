// Phaser of the effect chain: six first-order all-pass stages per channel,
// swept between 440 and 1600 Hz (at 44100 Hz) by a sine LFO of 0..10 Hz,
// with feedback, added to the dry signal by a smoothed amount. Switching the
// unit on or off fades over 200 samples.
//
// Threads: setters and Process are called under the instrument's lock.
#pragma once

#include "effects/EffectHelpers.h"
#include "synth/AudioProcessingUnit.h"
#include "synth/MathConstants.h"
#include "synth/OnePoleSmoother.h"

namespace Grindwerk {

class Phaser : public AudioProcessingUnit {
public:
  static constexpr int kStages = 6;
  static constexpr double kMaxRateHz = 10.0;        // LFO at "Phaser Rate" 1
  static constexpr double kSweepLowHz = 440.0;      // at the reference rate
  static constexpr double kSweepHighHz = 1600.0;    // at the reference rate
  static constexpr double kReferenceRate = 44100.0; // Hz the sweep limits are computed for
  static constexpr double kInitialRate = 0.2;       // "Phaser Rate" before the first change
  static constexpr double kFeedbackScale = 0.999;   // feedback at "Phaser Feedback" 1

  // The base SetSampleRate applies: the sweep limits and the LFO increment
  // stay as they are until "Phaser Rate" is set again.

  // "Phaser Amount" v in [0, 1].
  void SetAmount(double v) { amount = v; }
  // "Phaser Feedback" v in [0, 1]: feedback = 0.999 v.
  void SetFeedback(double v) { feedback = feedbackScale * Clamp01(v); }
  // "Phaser Rate" v in [0, 1]: 0..10 Hz.
  void SetRate(double v);

  // Adds the swept all-pass signal to `n` samples of both channels in place.
  // Amount 0 leaves the signal bit-identical and the LFO still.
  void Process(double* left, double* right, int n);

  // True when the unit runs the same way on every further block: no fade and
  // no depth glide in progress (or it does not run).
  bool Settled() const;
  // `frames` samples of silence pass without processing: the LFO moves on as
  // it would have; the all-pass states keep what they hold.
  void AdvanceIdle(long long frames);

  struct AllPassStage {
    double coefficient = 0.0;
    double state = 0.0;
  };

  AllPassStage stages[2][kStages];
  double minCoefficient = kSweepLowHz / (kReferenceRate / 2.0);
  double maxCoefficient = kSweepHighHz / (kReferenceRate / 2.0);
  double feedback = 0.5;
  double lfoPhase = 0.0; // radians, 0..2pi
  double lfoIncrement =
      kTwoPi * kInitialRate * kMaxRateHz / kReferenceRate; // radians per sample (2 Hz)
  double amount = 0.0;
  OnePoleSmoother amountSmoother;
  double feedbackScale = kFeedbackScale;
  double lastOutput[2] = {0.0, 0.0};
};

} // namespace Grindwerk
