// One-knob bipolar tone sweep ("Dump/Expand", centre 0.5): below the centre a
// 12 dB/octave Chebyshev I low pass closes from the top of the band down to
// 10 Hz, above it a 12 dB/octave high pass opens from 10 Hz to the top.
// Cutoffs are held below the Nyquist frequency: at most 21000 Hz up to
// 44100 Hz, scaled with the sample rate below it. Switching the unit on or
// off fades over 200 samples.
//
// Threads: setters and Process are called under the instrument's lock.
#pragma once

#include "dsp/ChebyshevIDesigns.h"
#include "dsp/DirectFormI.h"
#include "dsp/SmoothedFilterDesign.h"
#include "synth/AudioProcessingUnit.h"

#include <memory>
#include <vector>

namespace Grindwerk {

class DumpExpand : public AudioProcessingUnit {
public:
  static constexpr int kInitialCapacity = 128;
  static constexpr int kResponsePoints = 30;
  static constexpr double kLimitHz = 21000.0;
  static constexpr double kLimitRate = 44100.0;

  DumpExpand();
  ~DumpExpand() override;
  DumpExpand(const DumpExpand&) = delete;
  DumpExpand& operator=(const DumpExpand&) = delete;

  // Hz; re-applies both filters (and their cutoff limits).
  void SetSampleRate(double fs) override;
  // "Dump/Expand" v in [0, 1].
  void SetAmount(double v);
  // Grows the work buffers to n samples (never shrinks). Not on the audio
  // path. False when the memory cannot be obtained: buffers and capacity
  // stay as they were.
  bool EnsureCapacity(int n);
  int Capacity() const { return capacity; }
  // Clears the state of both filters.
  void Reset();

  // Filters `count` samples of both channels in place: the low pass always,
  // then the high pass when amount >= 0.5. A block longer than the capacity
  // passes unchanged.
  void Process(double* left, double* right, int count);

  // Stages for a loop that runs them after further filters: true, with the
  // low pass and the high pass in `stages`, when Process(count) would run
  // exactly those two settled filters in place (unit on, no fade, amount at
  // or above the centre, count within the capacity, one stage each).
  using SeriesStage = Dsp::ChannelState<Dsp::DirectFormI>::SeriesStage;
  bool SeriesStages(int count, SeriesStage stages[2]);

  // True when no fade and no filter glide is in progress (or the unit is off).
  bool Settled() const;

  // Display source: |response| at normalised frequencies (i / 30)^2 * 0.5 of the
  // high pass (amount >= 0.5) or the low pass; out[29] = 1 when amount > 0.5.
  void ResponseCurve(double out[kResponsePoints]) const;

  // Cutoffs in Hz that the designs stand at (after the limit).
  double LowPassFrequency() const;
  double HighPassFrequency() const;

  double amount = 0.5;

private:
  double FrequencyLimit() const;
  void Apply(int which);

  enum { kLowPass = 0, kHighPass = 1 };
  using LowPassFilter =
      Dsp::SmoothedFilterDesign<Dsp::ChebyshevI::Design::LowPass<2>, 2, Dsp::DirectFormI>;
  using HighPassFilter =
      Dsp::SmoothedFilterDesign<Dsp::ChebyshevI::Design::HighPass<2>, 2, Dsp::DirectFormI>;
  std::unique_ptr<Dsp::Filter> filters[2];
  LowPassFilter* lowPass = nullptr;   // filters[kLowPass]
  HighPassFilter* highPass = nullptr; // filters[kHighPass]
  Dsp::FilterParams params[2];
  double requestedHz[2] = {100.0, 4000.0}; // before the limit
  int capacity = kInitialCapacity;
  std::vector<double> buffers[2];
};

} // namespace Grindwerk
