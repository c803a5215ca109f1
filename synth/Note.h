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
#include "synth/OnePoleSmoother.h"
#include "synth/OscillatorFilters.h"
#include "synth/ParamIds.h"
#include "synth/VoiceClock.h"
#include "synth/VoiceContext.h"

#include <cstddef>
#include <vector>

namespace Grindwerk {

class WaveformProvider;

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
  // rendering. False when the memory cannot be obtained: the buffers and
  // their length stay as they were.
  bool AllocateBuffers(int length);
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
  // Both envelopes into the attack; clock, phases, buffers, LFO phases (not
  // the FM phase) and filter states cleared; velocity 0..127 stored.
  void ResetForNote(double noteVelocity);
  // Frame offset of the start within the current block; negative means 0.
  void SetStartOffset(int offset) { clock.SetStartFrame(offset); }

  // Note-off at frame `offset` of the current block: envelopes below the
  // release enter it when that sample is rendered (negative means 0).
  void ReleaseAt(int offset) { clock.RequestRelease(offset); }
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

  // The envelopes, for their parameter setters and for read-outs.
  ADSR& VolumeEnvelope() { return volumeEnvelope; }
  const ADSR& VolumeEnvelope() const { return volumeEnvelope; }
  ADSR& FilterEnvelope() { return filterEnvelope; }
  const ADSR& FilterEnvelope() const { return filterEnvelope; }

  // Read-outs.
  int NoteNumber() const { return note; }                // MIDI note, -1 before the first
  double Frequency() const { return frequency; }         // Hz of the note
  double BaseFrequency() const { return baseFrequency; } // Hz with the transpose ratio
  double VelocityGain() const { return velocityGain; }   // velocity / 127
  int UnisonCount() const { return unisonCount; }
  int StartOffset() const { return clock.StartFrame(); } // in the current block

  // "C5" for note 60; false (text empty) outside 0..127.
  static bool NoteName(int n, char* text, std::size_t size);

private:
  enum Buffer {
    kOsc1Buffer = 0,
    kOsc2Buffer,
    kOsc3Buffer,
    kBassBuffer,
    kClickBuffer,
    kBufferCount
  };

  // True when the voice can make sound: not bypassed, with settings and provider.
  bool CanSound() const;
  // The single place where a note-off reaches the envelopes: when the clock
  // has one due at `frame`.
  void ReleaseIfDue(int frame);
  void ClearFilters();

  // Generation pass, one sample.
  double OscillatorSample(int k, const double* s, const WaveformProvider& waves);
  void BassAndClickSample(const double* s, double& bass, double& click);
  void AdvancePitch(const double* s);

  // Render pass, one frame j of the block.
  void RenderFrame(const double* s, int j, double* outLeft, double* outRight, double* bassBus);
  // Oscillator k's filtered, panned sample into left and right.
  void MixOscillator(int k, const double* s, int j, double envelope, double& left, double& right);
  void StepModulation();

  // Voice timing: start offset, write position in the block, samples since
  // note start and a pending note-off.
  VoiceClock clock;

  short unisonCount = 1;
  double detune = 0.125;                             // "Unison Detune"
  double oscPhase[kNumOscillators][kMaxUnison] = {}; // cycles
  double bassPhase = 0.0;                            // cycles
  ADSR volumeEnvelope{"Volume Envelope"};
  ADSR filterEnvelope{"Filter Envelope"};
  int note = -1;
  double envelopeValue = 0.0; // volume envelope after the previous sample
  double velocity = 0.0;      // 0..127
  double velocityGain = 0.0;
  double baseFrequency = 0.0; // Hz
  double frequency = 0.0;     // Hz
  int clickLength = 0;        // samples
  int clickDelay = 0;         // samples
  double clickPhase = 0.0;    // radians
  int bufferLength = 0;

  FourPoleLowpass lowpass[kNumOscillators];
  BiquadTweakedButterworthHP<double> highpass[kNumOscillators];
  Modulator modulationLfo[kNumOscillators]; // ring and filter
  Modulator tuneLfo[kNumOscillators];
  FmModulator fmModulator;

  // Glides of each oscillator's volume, balance and saturation.
  static constexpr double kSmootherGain = 0.0123; // ratio per sample
  OnePoleSmoother volumeSmoother[kNumOscillators];
  OnePoleSmoother balanceSmoother[kNumOscillators];
  OnePoleSmoother saturationSmoother[kNumOscillators];

  const VoiceContext* context = nullptr;
  std::vector<double> buffers[kBufferCount];
};

} // namespace Grindwerk
