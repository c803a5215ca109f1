// One voice of the instrument: three wavetable oscillators with unison,
// inversion, saturation, LFO ring/tune/filter modulation, a cross-faded
// low-pass/high-pass filter per oscillator driven by the filter envelope,
// volume and balance; a sine bass layer at the note's fundamental and a short
// click chirp.
//
// Work per block, on the audio thread (no allocation, no lock):
//   for each sample s: dispatch note events at s (Start / ReleaseAt), then
//                      GenerateSample() on every voice that is not idle;
//   then Render(left, right, bassBus, n) on every voice that is not idle.
// A voice started at offset k renders from sample k of its first block, and a
// release at offset r takes effect at sample r, so a note's sound does not
// depend on where block boundaries fall.
#pragma once

#include "synth/ADSR.h"
#include "synth/AudioProcessingUnit.h"
#include "synth/Modulator.h"
#include "synth/OscillatorFilters.h"
#include "synth/ParamIds.h"
#include "synth/VoiceContext.h"

#include <cmath>
#include <cstddef>
#include <vector>

namespace Grindwerk {

class Note : public AudioProcessingUnit {
public:
  static constexpr int kMaxUnison = 2;

  Note();

  // The owner's context; must outlive the voice. Without it (or without its
  // settings, provider or pitch envelope) the voice produces silence.
  void SetContext(const VoiceContext* newContext) { context = newContext; }
  const VoiceContext* Context() const { return context; }

  // Passes the rate to the envelopes, modulators and filters, sets the click
  // timing and clears the filter states. Not on the audio thread's hot path.
  void SetSampleRate(double sr) override;

  // (Re)allocates the five sample buffers with `length` entries (the largest
  // block size) and zeroes them. Allocates: call from reset, never while
  // rendering.
  void AllocateBuffers(int length);
  int BufferLength() const { return bufferLength; }

  bool IsIdle() const { return volumeEnvelope.IsIdle() && filterEnvelope.IsIdle(); }

  // Starts an idle voice: StartNote, ResetForNote, then SetStartOffset.
  // Returns false (nothing changed) when the voice is not idle.
  bool Start(int noteNumber, int noteVelocity, int offset);

  // Only when idle: stores the note and its frequency (880 Hz for note 69, or
  // 44 Hz for every note when "Kick/drum transpose mode" is not 0), then
  // UpdateFrequencies().
  void StartNote(int noteNumber);
  // baseFrequency = frequency * transpose ratio; the FM source follows it.
  // Call on every voice when "Global transpose" changes.
  void UpdateFrequencies();
  // Both envelopes into the attack; phases, buffers, LFO phases (not the FM
  // phase) and filter states cleared; velocity 0..127 stored.
  void ResetForNote(double noteVelocity);
  // Frame offset of the start within the current block; negative means 0.
  void SetStartOffset(int offset) { startOffset = offset > 0 ? offset : 0; }

  // Note-off at frame `offset` of the current block: envelopes below the
  // release enter it when that sample is rendered (negative means 0).
  void ReleaseAt(int offset);
  // Note-off taking effect at once.
  void Release();

  // Per-sample generation pass (see the class comment).
  void GenerateSample();
  // Per-block render: adds the voice into the two main buses and its bass
  // layer into bassBus, samples 0..n-1 (from the start offset in the first
  // block of a note).
  void Render(double* outLeft, double* outRight, double* bassBus, int n);

  // Parameter conversions of the instrument.
  void SetLfoRate(int osc, double v); // "Osc<k> LFO freq.": both LFOs of osc
  void SetFmAmount(double v) { fmModulator.amount = v; }
  // "Unison Voices": floor(v + 0.5) + 1 copies, limited to 1..2.
  void SetUnisonVoices(double v);
  void SetDetune(double v) { detune = v; }

  // "C5" for note 60; false (text empty) outside 0..127.
  static bool NoteName(int n, char* text, std::size_t size);

  // Fields in their documented roles (public for the owner and for tests).
  short unisonCount = 1;
  double detune = 0.125;
  double oscPhase[kNumOscillators][kMaxUnison] = {};
  double bassPhase = 0.0;
  ADSR volumeEnvelope{"Volume Envelope"};
  ADSR filterEnvelope{"Filter Envelope"};
  ADSR& VolumeEnvelope() { return volumeEnvelope; }
  const ADSR& VolumeEnvelope() const { return volumeEnvelope; }
  ADSR& FilterEnvelope() { return filterEnvelope; }
  const ADSR& FilterEnvelope() const { return filterEnvelope; }
  int note = -1;
  int startOffset = 0;
  unsigned samplesSinceStart = 0;
  int bufferIndex = 0;
  double envelopeValue = 0.0;
  double velocity = 0.0;
  double velocityGain = 0.0;
  double baseFrequency = 0.0;
  double frequency = 0.0;
  int clickLength = 0;
  int clickDelay = 0;
  double clickPhase = 0.0;
  int bufferLength = 0;

  FourPoleLowpass lowpass[kNumOscillators];
  BiquadTweakedButterworthHP<double> highpass[kNumOscillators];
  Modulator modulationLfo[kNumOscillators]; // ring and filter
  Modulator tuneLfo[kNumOscillators];
  FmModulator fmModulator;

  struct Smoother {
    double coefficient = 0.9877;
    double gain = 0.0123;
    double state = 0.0;
    double Step(double target) {
      state = gain * target + coefficient * state;
      if (!std::isfinite(state)) state = 0.0; // a bad target never sticks
      return state;
    }
  };
  Smoother volumeSmoother[kNumOscillators];
  Smoother balanceSmoother[kNumOscillators];
  Smoother saturationSmoother[kNumOscillators];

private:
  enum Buffer {
    kOsc1Buffer = 0,
    kOsc2Buffer,
    kOsc3Buffer,
    kBassBuffer,
    kClickBuffer,
    kBufferCount
  };
  void ClearFilters();
  double* BufferData(int which) { return buffers[which].data(); }

  const VoiceContext* context = nullptr;
  std::vector<double> buffers[kBufferCount];
  int releaseOffset = -1; // pending note-off within the current block, -1 none
};

} // namespace Grindwerk
