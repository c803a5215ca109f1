// One voice of the instrument: three wavetable oscillators with unison,
// inversion, saturation, LFO ring/tune/filter modulation, a cross-faded
// low-pass/high-pass filter per oscillator driven by the filter envelope,
// volume and balance; a sine bass layer at the note's fundamental and a short
// click chirp.
//
// Work per block, on the audio thread (no allocation, no lock): the block's
// note events are dispatched first (Start / ReleaseAt at their frames), then
// every voice that is not idle renders the block: Render(left, right, bassBus,
// n), or RenderFrames over consecutive ranges of frames followed by EndBlock.
// Each frame is generated (oscillators, bass layer, click, pitch) and, while
// the voice is not idle, rendered (filters, envelopes, mix) in one pass, in
// chunks of frames so that the per-frame arithmetic runs in tight loops. A
// voice keeps generating to the end of the block in which it falls idle, so
// that its FM phase and the shared noise generator advance as if the block
// were generated before it is rendered.
// A voice started at offset k renders from frame k of its first block, and a
// release at offset r takes effect at frame r, so a note's sound does not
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

  // The voice renders without sample buffers; the largest block length is
  // only recorded (callers written for per-voice buffers keep working).
  // Never fails (allocates nothing).
  bool AllocateBuffers(int length) {
    bufferLength = length > 0 ? length : 0;
    return true;
  }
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

  // Renders frames [from, to) of the current block (0 <= from <= to): each
  // is generated and, while the voice is not idle, filtered, enveloped and
  // added into the two main buses and the bass-layer bus. Frames before the
  // note's start frame are skipped. A voice that is idle at the first call of
  // a block stays untouched for the whole block.
  void RenderFrames(double* outLeft, double* outRight, double* bassBus, int from, int to);
  // Closes the block: a pending note-off takes effect, the next block starts
  // at frame 0.
  void EndBlock();
  // RenderFrames(outLeft, outRight, bassBus, 0, n), then EndBlock().
  void Render(double* outLeft, double* outRight, double* bassBus, int n);
  // The two-pass form's generation step: generation happens inside the
  // render, so this only keeps loops written for two passes working.
  void GenerateSample() {}

  // True when a generated oscillator plays "WhiteNoize": such voices draw
  // from the thread's shared generator, and the instrument then renders them
  // frame by frame, so that the draws keep their order across voices.
  bool DrawsNoise() const;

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
  // Frames generated and rendered per pass of the block loop.
  static constexpr int kChunk = 32;
  struct BlockSetup;
  struct Chunk;

  // True when the voice can make sound: not bypassed, with settings and provider.
  bool CanSound() const {
    return !bypassed && context != nullptr && context->settings != nullptr &&
           context->provider != nullptr;
  }
  // The single place where a note-off reaches the envelopes: when the clock
  // has one due at `frame`.
  void ReleaseIfDue(int frame) {
    if (!clock.TakeDueRelease(frame)) return;
    volumeEnvelope.Release();
    filterEnvelope.Release();
  }
  void ClearFilters();

  // The per-block constants read from the settings.
  void PrepareBlock(BlockSetup& b) const;
  // Generation of `count` frames: oscillator, bass and click values, then the
  // pitch advance of every frame.
  void GenerateChunk(const BlockSetup& b, Chunk& c, int count);
  void GenerateOscillator(const BlockSetup& b, int k, Chunk& c, int count) const;
  void GenerateFrameByFrame(const BlockSetup& b, Chunk& c, int count) const;
  void AdvancePitch(const BlockSetup& b, Chunk& c, int count);
  // Envelopes, release and modulation LFO phases of the frames starting at
  // `frame`; returns how many frames render before the voice falls idle.
  int StepEnvelopes(Chunk& c, int frame, int count);
  // The rendered oscillators filtered, blended, scaled and panned into the
  // chunk's left and right.
  void MixOscillators(const BlockSetup& b, Chunk& c, int count);
  struct Voicing;
  void PrepareOscillator(const BlockSetup& b, int k, Chunk& c, int count, Voicing& v);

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
  bool blockOpen = false;                     // RenderFrames ran since the last EndBlock
  bool blockActive = false;                   // ... and the voice was not idle at its first call
  bool lowpassRunning[kNumOscillators] = {};  // ran in the previous block
  bool highpassRunning[kNumOscillators] = {}; // ran in the previous block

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
};

} // namespace Grindwerk
