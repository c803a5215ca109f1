// Global stereo filter of the effect chain: input drive into a clipper, two
// filters in parallel (mode 1: one of four cookbook biquads, mode 2: one of
// four Chebyshev I low/high passes of 12 or 24 dB per octave) and a smoothed
// crossfade between them. Parameter changes glide over 256, 512 or 1024
// samples; switching the unit on or off fades over 200 samples.
//
// Threads: setters and Process are called under the instrument's lock, never
// concurrently. Process allocates nothing.
#pragma once

#include "dsp/Filter.h"
#include "synth/AudioProcessingUnit.h"
#include "synth/OnePoleSmoother.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Grindwerk {

class FilterUnit : public AudioProcessingUnit {
public:
  static constexpr int kChoices = 4;
  static constexpr int kInitialCapacity = 128;
  static constexpr double kMaxCutoffHz = 22040.0;
  // Above this share of the sample rate a cutoff is held down, so that it stays
  // below the Nyquist frequency at low sample rates (22040 Hz at 44100 Hz).
  static constexpr double kMaxCutoffRatio = 22040.0 / 44100.0;

  FilterUnit();
  ~FilterUnit() override;
  FilterUnit(const FilterUnit&) = delete;
  FilterUnit& operator=(const FilterUnit&) = delete;

  // Hz; passed to all eight filters, which also re-apply their cutoff limit.
  void SetSampleRate(double fs) override;

  // "Cutoff" v in [0, 1]: 10 * 2204^v Hz (10 to 22040 Hz), held below the
  // Nyquist frequency.
  void SetCutoff(double v);
  // "Resonance" v in [0, 1]: Q 1/16..16 for the cookbook filters, ripple
  // 0.001..12 dB for the Chebyshev filters.
  void SetResonance(double v);
  // "Filter Transition" v in [0, 1]: index 0, 1, 2 = glides of 1024, 512, 256 samples.
  void SetTransition(double v);

  // Clears the state of all eight filters.
  void Reset();
  // Grows the work buffers to n samples (never shrinks). Not on the audio
  // path. False when the memory cannot be obtained: buffers and capacity
  // stay as they were.
  bool EnsureCapacity(int n);

  // Filters `count` samples of both channels in place. A block longer than the
  // capacity passes unfiltered.
  void Process(double* left, double* right, int count);

  // True when no fade, no drive or crossfade glide and no glide of the
  // selected filters is in progress (or the unit is off).
  bool Settled() const;

  // Display read-outs.
  double CutoffFrequency() const; // Hz the main design stands at
  int TransitionIndex() const { return transitionIndex; }
  int TransitionSamples() const;
  int Capacity() const { return capacity; }

  // Mode names for index floor(3v + 0.5); "" outside 0..3.
  static const char* ModeOneName(double v);
  static const char* ModeTwoName(double v);
  // Reverse lookups for preset texts: exact, case-sensitive; "RBJ-BP" is also
  // index 2 of mode 1; an unknown text gives 0.
  static int ModeOneIndex(std::string_view text);
  static int ModeTwoIndex(std::string_view text);

  // Parameter fields written directly by the parameter dispatch, all 0..1.
  double driveTarget = 0.0; // "Filter Input Drive"
  double faderTarget = 1.0; // "Filter Type": 0 = mode 1 only, 1 = mode 2 only
  double modeOne = 0.0;     // "Filter Mode 1"
  double modeTwo = 0.0;     // "Filter Mode 2"

  double cutoff = 1.0;
  double resonance = 0.0;

  // Filters by role: [0..3] mode 1 choices, [4..7] mode 2 choices.
  Dsp::Filter& FilterAt(int index) { return *filters[index]; }

private:
  void ApplyFrequency(int index);
  double FrequencyLimit() const;
  // Filters with filter `index`, or lets it skip the block.
  void Run(int index, int count, double* const* channels);
  void Rest(int index, int count);

  int capacity = kInitialCapacity;
  OnePoleSmoother faderSmoother;
  OnePoleSmoother driveSmoother;
  std::vector<double> bufferA[2];
  std::vector<double> bufferB[2];
  std::unique_ptr<Dsp::Filter> filters[2 * kChoices];
  double requestedHz[2 * kChoices]; // cutoff before the Nyquist limit
  int transitionIndex = 1;
  bool resting[2 * kChoices] = {}; // skipped while unheard; reset when heard again
};

} // namespace Grindwerk
