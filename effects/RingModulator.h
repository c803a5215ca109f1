// Ring modulator of the effect chain: an internal oscillator (0..4000 Hz, five
// waveforms) multiplies the signal, mixed in by a smoothed amount. Switching
// the unit on or off fades over 200 samples.
//
// Threads: setters and Process are called under the instrument's lock.
#pragma once

#include "effects/EffectHelpers.h"
#include "synth/AudioProcessingUnit.h"
#include "synth/OnePoleSmoother.h"

namespace Grindwerk {

class RingModulator : public AudioProcessingUnit {
public:
  enum Waveform { kSine = 0, kPulse, kSaw, kSine2, kSine3 };

  RingModulator() { UpdateIncrement(); }

  // Hz; recomputes the phase increment.
  void SetSampleRate(double fs) override;

  // "Ring Amount" v in [0, 1]: target mix of the modulated signal.
  void SetAmount(double v) { amount = v; }
  // "Ring Freq" v in [0, 1]: 0..4000 Hz.
  void SetFrequency(double v);
  // Oscillator frequency in Hz (the editor's sync to the last note), at most 4000 Hz.
  void SetFrequencyHz(double hz);
  // "Ring Waveform" v in [0, 1]: floor(4v + 0.5).
  void SetWaveform(double v) { waveform = SelectorIndex(v, 4); }

  // Display name of the current waveform: "Sine", "Pulse", "Saw", "Sine2", "Sine3".
  const char* RingWaveformName() const { return WaveformName(waveform); }
  static const char* WaveformName(int index);

  // Modulates `n` samples of both channels in place. Amount 0 or frequency 0
  // leave the signal bit-identical and the oscillator still.
  void Process(double* left, double* right, int n);

  // True when the unit runs the same way on every further block: no fade and
  // no amount glide in progress (or it does not run).
  bool Settled() const;
  // `frames` samples of silence pass without processing: the oscillator
  // moves on as it would have.
  void AdvanceIdle(long long frames);

  static constexpr double kMaxFrequencyHz = 4000.0;

  double maxFrequency = kMaxFrequencyHz; // Hz at frequency 1
  double frequency = 0.1;                // 0..1
  double amount = 0.0;                   // 0..1
  double phase = 0.0;                    // radians, 0..2pi
  double increment = 0.0;                // radians per sample
  int waveform = kSine;
  OnePoleSmoother amountSmoother;

private:
  void UpdateIncrement();
  template <int Shape> void Run(double* left, double* right, int n);
};

} // namespace Grindwerk
