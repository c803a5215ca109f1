// Sine modulators: the voices' LFOs and the audio-rate FM source. Plain phase
// accumulators; the owner reads Value() and calls Advance() once per sample.
#pragma once

#include "synth/AudioProcessingUnit.h"

namespace Grindwerk {

class Modulator : public AudioProcessingUnit {
public:
  Modulator() { Recompute(); }
  Modulator(double amountValue, double maxRateHz, double rateValue)
      : amount(amountValue), maxRate(maxRateHz), rate(rateValue) {
    Recompute();
  }

  // Stores the rate and keeps the frequency in Hz.
  void SetSampleRate(double sr) override {
    sampleRate = sr;
    Recompute();
  }

  // rate in 0..1 of maxRate; 0 switches the modulator off.
  void SetRate(double v) {
    rate = v;
    Recompute();
  }

  // amount * sin(phase); exactly 0 when bypassed or at rate 0.
  double Value() const;
  void Advance() { phase += increment; }

  double amount = 0.5;
  double maxRate = 20.0; // Hz at rate 1
  double rate = 0.1;
  double phase = 0.0;     // radians, not wrapped
  double increment = 0.0; // radians per sample

protected:
  void Recompute();
};

// Audio-rate frequency-modulation source of a voice.
class FmModulator : public Modulator {
public:
  static constexpr double kMaxRateHz = 10000.0; // Hz at rate 1

  FmModulator() : Modulator(0.0, kMaxRateHz, 0.1) {}
  // Runs at f Hz.
  void SetFrequency(double hz) { SetRate(hz / maxRate); }
};

} // namespace Grindwerk
