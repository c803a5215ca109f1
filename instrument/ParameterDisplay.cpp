/*
 * Defines how parameters are shown and typed in: each ParameterDisplay holds a unit, a digit count
 * and either a To/From pair that maps the parameter value to the shown quantity and back, or a
 * ChoiceList of names for selector parameters. Most pairs are linear scales; the tune, octave,
 * sweep, gate and level ones are logarithmic. Pitch seconds and bit depth ask a PitchEnvelope or
 * BitCrusher for the value they derive, so the text follows those units' own mapping.
 */
#include "instrument/ParameterDisplay.h"

#include "dsp/ParamInfo.h"
#include "effects/DisplayTexts.h"
#include "effects/Distortion.h"
#include "effects/EffectHelpers.h"
#include "effects/FilterUnit.h"
#include "effects/RingModulator.h"
#include "synth/PitchEnvelope.h"
#include "synth/VoiceContext.h"
#include "synth/WaveformProvider.h"

#include <cmath>

using namespace Grindwerk;

namespace {

constexpr double kLfoMaxHz = 20.0;       // the voices' LFOs at rate 1
constexpr double kPhaserMaxHz = 10.0;    // the phaser's LFO at rate 1
constexpr double kEnvelopeSeconds = 5.0; // envelope time scale at duration 1
constexpr double kShortestEnvelope = 0.001;
constexpr double kEqRangeDb = 24.0; // equalizer shelves: -24..+24 dB

// A ratio of 2 gives +12 semitones, 0.5 gives -12.
double Semitones(double ratio) {
  return 12.0 * std::log2(ratio);
}
double Ratio(double semitones) {
  return std::exp2(semitones / 12.0);
}

double ToPercent(double v) {
  return 100.0 * v;
}
double FromPercent(double q) {
  return q / 100.0;
}

double ToEnvelopeSeconds(double v) {
  const double s = kEnvelopeSeconds * v;
  // Value 0.5 shows 2.5 s; a value of 0 shows the 1 ms floor.
  return s >= kShortestEnvelope ? s : kShortestEnvelope;
}
double FromEnvelopeSeconds(double q) {
  return q / kEnvelopeSeconds;
}

// Builds a PitchEnvelope each call and reads the duration its SetDuration derives.
double ToPitchSeconds(double v) {
  PitchEnvelope p;
  p.SetDuration(v);
  return p.duration;
}
double FromPitchSeconds(double q) {
  return q / 2.0;
}

double ToTuneSemitones(double v) {
  return Semitones(TuneRatioFromValue(v));
}
double FromTuneSemitones(double q) {
  // Inverse of TuneRatioFromValue: f = 1 + k (1 - 2v) below 0.5 (ratio 1/f),
  // f = 1 + k (2v - 1) from 0.5 (ratio f); k is the ratio at 1 less 1.
  const double k = TuneRatioFromValue(1.0) - 1.0;
  const double ratio = Ratio(q);
  // q = 0 gives ratio 1, which takes the second branch and returns 0.5.
  if (ratio < 1.0) return 0.5 * (1.0 - (1.0 / ratio - 1.0) / k);
  return 0.5 + 0.5 * (ratio - 1.0) / k;
}

double ToOctaveSemitones(double v) {
  return Semitones(OctaveRatioFromValue(v));
}
double FromOctaveSemitones(double q) {
  const double ratio = Ratio(q);
  // q = +12 gives ratio 2 and value 1, q = 0 gives 0.5, q = -12 gives ratio 0.5 and value 0.
  return ratio < 1.0 ? ratio - 0.5 : ratio / 2.0;
}

// Reads amountRange from a default PitchEnvelope; value 0 gives ratio 1, that is 0 semitones.
double ToPitchSweepSemitones(double v) {
  const PitchEnvelope p;
  return Semitones(1.0 + p.amountRange * v);
}
double FromPitchSweepSemitones(double q) {
  const PitchEnvelope p;
  return (Ratio(q) - 1.0) / p.amountRange;
}

double ToLfoHertz(double v) {
  return kLfoMaxHz * v;
}
double FromLfoHertz(double q) {
  return q / kLfoMaxHz;
}

// Both directions go through the cutoff parameter description's toNative and toControl.
double ToCutoffHertz(double v) {
  return Dsp::cutoffFrequencyParam().toNative(v);
}
double FromCutoffHertz(double q) {
  return Dsp::cutoffFrequencyParam().toControl(q);
}

// A default RingModulator is built on each call just to read its maxFrequency.
double ToRingHertz(double v) {
  return RingModulator().maxFrequency * v;
}
double FromRingHertz(double q) {
  return q / RingModulator().maxFrequency;
}

double ToPhaserHertz(double v) {
  return kPhaserMaxHz * v;
}
double FromPhaserHertz(double q) {
  return q / kPhaserMaxHz;
}

// Value 0 shows -24 dB, 0.5 shows 0 dB, 1 shows +24 dB.
double ToEqDecibels(double v) {
  return -kEqRangeDb + 2.0 * kEqRangeDb * v;
}
double FromEqDecibels(double q) {
  return (q + kEqRangeDb) / (2.0 * kEqRangeDb);
}

// 20 log10(v^4), written as 80 log10(v) (v^4 underflows for tiny v).
double ToGateDecibels(double v) {
  // Value 0.5 shows about -24.1 dB; value 0 gives minus infinity.
  return 80.0 * std::log10(v);
}
double FromGateDecibels(double q) {
  return std::pow(10.0, q / 80.0);
}

// Value 0.5 shows about -6.02 dB, value 1 shows 0 dB.
double ToLevelDecibels(double v) {
  return 20.0 * std::log10(v);
}
double FromLevelDecibels(double q) {
  return std::pow(10.0, q / 20.0);
}

double ToBitDepth(double v) {
  // The bit depth is what a fresh BitCrusher reports after SetQuantize with this value.
  BitCrusher b;
  b.SetQuantize(v);
  return b.Bits();
}
double FromBitDepth(double q) {
  // Linear inverse: 2.5 bits give 0 and 64 bits give 1.
  return (q - 2.5) / 61.5;
}

// Each list holds the number of choices, a value-to-name function and a name-to-index parser, null
// where typed text is not parsed back.
const ChoiceList kWaveforms{
    WaveformProvider::kWaveformCount, &WaveformProvider::WaveformName,
    [](const std::string& t) { return WaveformProvider::WaveformIndexFromName(t.c_str()); }, false};
const ChoiceList kCurves{Distortion::kCurveCount, &Distortion::CurveName,
                         [](const std::string& t) { return Distortion::CurveIndex(t); }, false};
const ChoiceList kInterpolations{Distortion::kInterpolationCount,
                                 [](double v) {
                                   // The value becomes a selector index whose highest index is
                                   // kInterpolationCount - 1.
                                   return Distortion::InterpolationNameOf(
                                       SelectorIndex(v, Distortion::kInterpolationCount - 1));
                                 },
                                 nullptr, false};
const ChoiceList kModesOne{FilterUnit::kChoices, &FilterUnit::ModeOneName,
                           [](const std::string& t) { return FilterUnit::ModeOneIndex(t); }, true};
const ChoiceList kModesTwo{FilterUnit::kChoices, &FilterUnit::ModeTwoName,
                           [](const std::string& t) { return FilterUnit::ModeTwoIndex(t); }, true};
// Three transitions (highest index 2), named by TransitionText as the editor shows them.
const ChoiceList kTransitions{3, [](double v) { return TransitionText(SelectorIndex(v, 2)); },
                              nullptr, false};
const ChoiceList kRingWaveforms{
    5, [](double v) { return RingModulator::WaveformName(SelectorIndex(v, 4)); }, nullptr, false};

} // namespace

namespace Displays {
// No unit, three digits and no conversion or choice list.
const ParameterDisplay Plain{"", 3, nullptr, nullptr, nullptr};
// Value 0.25 shows 25.0 %.
const ParameterDisplay Percent{"%", 1, ToPercent, FromPercent, nullptr};
const ParameterDisplay EnvelopeSeconds{"s", 3, ToEnvelopeSeconds, FromEnvelopeSeconds, nullptr};
const ParameterDisplay PitchSeconds{"s", 3, ToPitchSeconds, FromPitchSeconds, nullptr};
const ParameterDisplay TuneSemitones{"st", 2, ToTuneSemitones, FromTuneSemitones, nullptr};
const ParameterDisplay OctaveSemitones{"st", 2, ToOctaveSemitones, FromOctaveSemitones, nullptr};
const ParameterDisplay PitchSweepSemitones{"st", 2, ToPitchSweepSemitones, FromPitchSweepSemitones,
                                           nullptr};
const ParameterDisplay LfoHertz{"Hz", 2, ToLfoHertz, FromLfoHertz, nullptr};
const ParameterDisplay CutoffHertz{"Hz", 1, ToCutoffHertz, FromCutoffHertz, nullptr};
const ParameterDisplay RingHertz{"Hz", 1, ToRingHertz, FromRingHertz, nullptr};
const ParameterDisplay PhaserHertz{"Hz", 2, ToPhaserHertz, FromPhaserHertz, nullptr};
const ParameterDisplay EqDecibels{"dB", 1, ToEqDecibels, FromEqDecibels, nullptr};
const ParameterDisplay GateDecibels{"dB", 1, ToGateDecibels, FromGateDecibels, nullptr};
const ParameterDisplay LevelDecibels{"dB", 1, ToLevelDecibels, FromLevelDecibels, nullptr};
const ParameterDisplay BitDepth{"bit", 1, ToBitDepth, FromBitDepth, nullptr};
// Selector displays carry no conversion and zero digits; their text comes from the choice list
// alone.
const ParameterDisplay Waveform{"", 0, nullptr, nullptr, &kWaveforms};
const ParameterDisplay DistortionType{"", 0, nullptr, nullptr, &kCurves};
const ParameterDisplay Interpolation{"", 0, nullptr, nullptr, &kInterpolations};
const ParameterDisplay FilterModeOne{"", 0, nullptr, nullptr, &kModesOne};
const ParameterDisplay FilterModeTwo{"", 0, nullptr, nullptr, &kModesTwo};
const ParameterDisplay Transition{"", 0, nullptr, nullptr, &kTransitions};
const ParameterDisplay RingWaveform{"", 0, nullptr, nullptr, &kRingWaveforms};
} // namespace Displays
