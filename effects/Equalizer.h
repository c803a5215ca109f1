// Three-band tone control of the effect chain. Bass and treble are order-2
// Butterworth shelves in series (400 Hz and 4400 Hz, -24..+24 dB); the mid
// band adds a band-passed copy of the input above the centre setting and
// crossfades towards a band-stopped copy below it (band 400..4400 Hz).
// Every corner is held below the Nyquist frequency: at sample rates under
// about 9800 Hz the high shelf sits at 0.45 times the rate and the mid band
// shrinks with it. Switching the unit on or off fades over 200 samples.
//
// Threads: setters and Process are called under the instrument's lock.
#pragma once

#include "dsp/ButterworthShelves.h"
#include "dsp/DirectFormI.h"
#include "dsp/Filter.h"
#include "dsp/FilterParams.h"
#include "dsp/SmoothedFilterDesign.h"
#include "synth/AudioProcessingUnit.h"

#include <memory>
#include <vector>

namespace Grindwerk {

class Equalizer : public AudioProcessingUnit {
public:
  enum Band { kBass = 0, kMid, kHigh };
  static constexpr int kInitialCapacity = 128;
  // Highest corner as a share of the sample rate. Shelves with a corner
  // closer to the Nyquist frequency ring there for seconds; at 0.45 their
  // poles stay well inside the unit circle.
  static constexpr double kMaxCornerRatio = 0.45;

  Equalizer();
  ~Equalizer() override;
  Equalizer(const Equalizer&) = delete;
  Equalizer& operator=(const Equalizer&) = delete;

  // Hz; re-applies every filter's parameters with the corners held below
  // kMaxCornerRatio * fs.
  void SetSampleRate(double fs) override;

  // "Bass" v in [0, 1]: low-shelf gain -24 + 48 v dB.
  void SetBass(double v);
  // "Mid" v in [0, 1]: 0.5 = off, above adds the band pass, below crossfades to the band stop.
  void SetMid(double v) { midAmount = v; }
  // "High" v in [0, 1]: high-shelf gain -24 + 48 v dB.
  void SetHigh(double v);

  // -24 + 48 * amount dB of the band, for the display ("%3.1fdB").
  double GainDb(Band band) const;

  // Grows the work buffers to n samples (never shrinks). Not on the audio
  // path. False when the memory cannot be obtained: buffers and capacity
  // stay as they were.
  bool EnsureCapacity(int n);
  // Clears the state of the four filters.
  void Reset();

  int Capacity() const { return capacity; }

  // Equalizes `count` samples of both channels in place. A block longer than
  // the capacity passes unchanged.
  void Process(double* left, double* right, int count);

  // Stages of the shelves for a loop that runs them with further filters:
  // true, with both shelves in `stages`, when Process(count) would run
  // exactly the two settled shelves in place (unit on, no fade, the mid band
  // at its centre, count within the capacity, one stage each).
  using SeriesStage = Dsp::ChannelState<Dsp::DirectFormI>::SeriesStage;
  bool ShelfStages(int count, SeriesStage stages[2]);

  // True when no fade and no filter glide is in progress (or the unit is off).
  bool Settled() const;

  double lowFrequency = 400.0;   // Hz
  double midCenter = 2400.0;     // Hz
  double midWidth = 4000.0;      // Hz
  double highFrequency = 4400.0; // Hz
  double lowAmount = 0.0;
  double midAmount = 0.0;
  double highAmount = 0.0;

  enum FilterRole { kLowShelf = 0, kHighShelf, kMidBoost, kMidCut, kFilterCount };
  Dsp::Filter& FilterAt(FilterRole role) { return *filters[role]; }

  // Highest corner frequency in Hz at the current sample rate.
  double CornerLimit() const;

private:
  void SetGain(FilterRole role, double v);
  // Writes the corners (held below the limit) into the parameter blocks.
  void WriteCorners();

  int capacity = kInitialCapacity;
  std::vector<double> shelved[2];
  std::vector<double> mid[2];
  std::unique_ptr<Dsp::Filter> filters[kFilterCount];
  // The two shelves by their type, for the loop that runs both at once.
  using LowShelfFilter =
      Dsp::SmoothedFilterDesign<Dsp::Butterworth::Design::LowShelf<2>, 2, Dsp::DirectFormI>;
  using HighShelfFilter =
      Dsp::SmoothedFilterDesign<Dsp::Butterworth::Design::HighShelf<2>, 2, Dsp::DirectFormI>;
  LowShelfFilter* lowShelf = nullptr;   // filters[kLowShelf]
  HighShelfFilter* highShelf = nullptr; // filters[kHighShelf]
  Dsp::FilterParams params[kFilterCount];
};

} // namespace Grindwerk
