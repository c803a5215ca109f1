// The setters named in the Setter column of synth/ParameterList.h: each calls
// the unit that the parameter feeds.
#include "instrument/ParameterSetters.h"

#include <iterator>

using namespace Grindwerk;

namespace Setters {
namespace {

// Runs `call` on each Note the voice pool iterates, so a per-voice setting is written into every
// note the pool holds.
template <typename Call> void EachVoice(Engine& e, Call call) {
  for (Note& n : e.voices)
    call(n);
}

// Read from `settings` by the voices or the output stage: nothing else to do.
void Stored(Engine&, double) {}

// ---- oscillators ----
template <int osc> void TuneRatio(Engine& e, double v) {
  // The converted ratio goes into the shared voice context only. Unlike GlobalTranspose, no note
  // is told to update its frequencies here.
  e.voiceContext.tuneRatio[osc] = TuneRatioFromValue(v);
}
template <int osc> void PitchRatio(Engine& e, double v) {
  e.voiceContext.pitchRatio[osc] = OctaveRatioFromValue(v);
}
template <int osc> void LfoRate(Engine& e, double v) {
  // Each note gets the raw 0..1 value for oscillator `osc`. Any conversion to a rate is left to
  // Note::SetLfoRate.
  EachVoice(e, [v](Note& n) { n.SetLfoRate(osc, v); });
}

// ---- envelopes: every voice's envelope and the display envelope ----
using EnvelopeSetter = void (ADSR::*)(double);
// `set` is a pointer to an ADSR member function, so one body serves attack, decay, sustain,
// release and duration. The display envelope receives the same value, which keeps it in step with
// the voices' envelopes.
template <EnvelopeSetter set> void VolumeEnvelope(Engine& e, double v) {
  EachVoice(e, [v](Note& n) { (n.VolumeEnvelope().*set)(v); });
  (e.volumeDisplayEnvelope.*set)(v);
}
template <EnvelopeSetter set> void FilterEnvelope(Engine& e, double v) {
  EachVoice(e, [v](Note& n) { (n.FilterEnvelope().*set)(v); });
  (e.filterDisplayEnvelope.*set)(v);
}
// Each instantiation fixes one member pointer, leaving a plain function with the ParameterSetter
// signature that kParameterSetters can hold.
constexpr ParameterSetter VolumeAttack = VolumeEnvelope<&ADSR::SetAttack>;
constexpr ParameterSetter VolumeDecay = VolumeEnvelope<&ADSR::SetDecay>;
constexpr ParameterSetter VolumeSustain = VolumeEnvelope<&ADSR::SetSustain>;
constexpr ParameterSetter VolumeRelease = VolumeEnvelope<&ADSR::SetRelease>;
constexpr ParameterSetter VolumeDuration = VolumeEnvelope<&ADSR::SetDuration>;
constexpr ParameterSetter FilterEnvAttack = FilterEnvelope<&ADSR::SetAttack>;
constexpr ParameterSetter FilterEnvDecay = FilterEnvelope<&ADSR::SetDecay>;
constexpr ParameterSetter FilterEnvSustain = FilterEnvelope<&ADSR::SetSustain>;
constexpr ParameterSetter FilterEnvRelease = FilterEnvelope<&ADSR::SetRelease>;
constexpr ParameterSetter FilterEnvDuration = FilterEnvelope<&ADSR::SetDuration>;

// ---- transpose, pitch envelope, unison, FM ----
void GlobalTranspose(Engine& e, double v) {
  // The context must hold the new ratio before the notes recompute. Each note's UpdateFrequencies
  // is then called, so notes built with the old transpose follow the change.
  e.voiceContext.transposeRatio = OctaveRatioFromValue(v);
  EachVoice(e, [](Note& n) { n.UpdateFrequencies(); });
}
void PitchEnvOn(Engine& e, double v) {
  e.pitchEnvelope.SetOn(v);
}
void PitchAmount(Engine& e, double v) {
  e.pitchEnvelope.SetAmount(v);
}
void PitchDuration(Engine& e, double v) {
  e.pitchEnvelope.SetDuration(v);
}
void PitchPower(Engine& e, double v) {
  e.pitchEnvelope.SetPower(v);
}
void PitchDown(Engine& e, double v) {
  e.pitchEnvelope.SetDown(v);
}
void UnisonVoices(Engine& e, double v) {
  EachVoice(e, [v](Note& n) { n.SetUnisonVoices(v); });
}
void UnisonDetune(Engine& e, double v) {
  EachVoice(e, [v](Note& n) { n.SetDetune(v); });
}
void FmAmount(Engine& e, double v) {
  EachVoice(e, [v](Note& n) { n.SetFmAmount(v); });
}

// ---- equalizer and dump/expand ----
void EqBass(Engine& e, double v) {
  e.effects.equalizer.SetBass(v);
}
void EqMid(Engine& e, double v) {
  e.effects.equalizer.SetMid(v);
}
void EqHigh(Engine& e, double v) {
  e.effects.equalizer.SetHigh(v);
}
void DumpExpand(Engine& e, double v) {
  e.effects.mainDumpExpand.SetAmount(v);
  e.effects.bassDumpExpand.SetAmount(v);
}

// ---- distortion ----
void DistortionOn(Engine& e, double v) {
  // Only exactly 0.0 switches off; any other value counts as on. One switch drives both the
  // distortion and the bit crusher.
  e.effects.distortion.SetOff(v == 0.0);
  e.effects.bitCrusher.SetOff(v == 0.0);
}
void DistortionDrive(Engine& e, double v) {
  e.effects.distortion.SetDrive(v);
}
void DistortionType(Engine& e, double v) {
  e.effects.distortion.SetType(v);
}
void DistortionLoudness(Engine& e, double v) {
  e.effects.distortion.SetLoudness(v);
}
void DistortionInterpolation(Engine& e, double v) {
  e.effects.distortion.SetInterpolation(v);
}
void BitCrushQuantize(Engine& e, double v) {
  e.effects.bitCrusher.SetQuantize(v);
}
void SampleRateReduction(Engine& e, double v) {
  e.effects.distortion.SetReduction(v);
}
void GateCrack(Engine& e, double v) {
  e.effects.distortion.SetGate(v);
}

// ---- filter unit: the main and the bass-layer unit alike ----
void FilterOn(Engine& e, double v) {
  // The on rule is the same as DistortionOn's. Both filter units follow one switch, so the main
  // and bass-layer paths stay alike.
  e.effects.mainFilter.SetBypassed(v == 0.0);
  e.effects.bassFilter.SetBypassed(v == 0.0);
}
void FilterDrive(Engine& e, double v) {
  // The chained assignment writes the raw value into both units' target fields. These are plain
  // fields, not setters, so nothing is converted here.
  e.effects.mainFilter.driveTarget = e.effects.bassFilter.driveTarget = v;
}
void FilterFader(Engine& e, double v) {
  e.effects.mainFilter.faderTarget = e.effects.bassFilter.faderTarget = v;
}
void FilterModeOne(Engine& e, double v) {
  e.effects.mainFilter.modeOne = e.effects.bassFilter.modeOne = v;
}
void FilterModeTwo(Engine& e, double v) {
  e.effects.mainFilter.modeTwo = e.effects.bassFilter.modeTwo = v;
}
void FilterCutoff(Engine& e, double v) {
  e.effects.mainFilter.SetCutoff(v);
  e.effects.bassFilter.SetCutoff(v);
}
void FilterResonance(Engine& e, double v) {
  e.effects.mainFilter.SetResonance(v);
  e.effects.bassFilter.SetResonance(v);
}
void FilterTransition(Engine& e, double v) {
  e.effects.mainFilter.SetTransition(v);
  e.effects.bassFilter.SetTransition(v);
}

// ---- ring modulator and phaser ----
void ModFxOn(Engine& e, double v) {
  // The ring modulator and the phaser share one on switch, bypassed only at exactly 0.0.
  e.effects.ringModulator.SetBypassed(v == 0.0);
  e.effects.phaser.SetBypassed(v == 0.0);
}
void RingAmount(Engine& e, double v) {
  e.effects.ringModulator.SetAmount(v);
}
void RingFrequency(Engine& e, double v) {
  e.effects.ringModulator.SetFrequency(v);
}
void RingWaveform(Engine& e, double v) {
  e.effects.ringModulator.SetWaveform(v);
}
void PhaserAmount(Engine& e, double v) {
  e.effects.phaser.SetAmount(v);
}
void PhaserFeedback(Engine& e, double v) {
  e.effects.phaser.SetFeedback(v);
}
void PhaserRate(Engine& e, double v) {
  e.effects.phaser.SetRate(v);
}

// ---- output ----
// "Limit output" is read from `settings`; a change also clears the peak meter.
void PeakReset(Engine& e, double) {
  // The value itself is ignored. Every change of this parameter requests a peak reset.
  e.output.RequestPeakReset();
}

} // namespace
} // namespace Setters

// Expanding the list with only the setter column gives one entry per row, in the list's order, so
// entry i is parameter i's setter. The static_assert rejects a list whose row count differs from
// kNumParams.
const ParameterSetter kParameterSetters[] = {
#define THUD_PARAM(id, name, label, key, defaultValue, recordDefault, step, display, setter)       \
  Setters::setter,
#include "synth/ParameterList.h"
#undef THUD_PARAM
};
static_assert(std::size(kParameterSetters) == kNumParams, "one setter per parameter");

void ApplyParameter(Engine& engine, int index, double v) {
  // An out-of-range index returns before `settings`, any setter or `changes` is touched.
  if (index < 0 || index >= kNumParams) return;
  // The value is stored before the setter runs, so setters such as Stored, and units that read
  // `settings`, see the new value.
  engine.settings[size_t(index)] = v;
  kParameterSetters[index](engine, v);
  // Each applied change bumps the counter, even when the value is unchanged. IdleState compares it
  // with the count saved when a skip began.
  ++engine.changes;
}
