// What a voice reads from its owner: the current parameter values, the ratios
// derived from them, the instrument's pitch envelope and the waveform
// provider. The instrument owns one VoiceContext, fills it, and hands its
// address to every voice (Note::SetContext). Written only by parameter
// changes (under the instrument's lock), read by the voices on the audio
// thread.
#pragma once

#include "synth/ParamIds.h"

namespace Grindwerk {

class PitchEnvelope;
class WaveformProvider;

// Frequency ratio of one semitone as the voices use it, and that ratio minus 1.
constexpr double kSemitoneRatio = 1.059463094359;
constexpr double kSemitoneStep = 0.05946309435899999;
static_assert(kSemitoneStep == kSemitoneRatio - 1.0);

// Value of a pitch or tune parameter that leaves the pitch alone.
constexpr double kNeutralPitchValue = 0.5;

// Fine tune ratio for a "Osc<k> Tune" value: about +-1 semitone around 0.5.
inline double TuneRatioFromValue(double v) {
  const double a = 1.0 + kSemitoneStep * (v < kNeutralPitchValue ? 1.0 - 2.0 * v
                                                                 : 2.0 * (v - kNeutralPitchValue));
  return v < kNeutralPitchValue ? 1.0 / a : a;
}

// Ratio 0.5..2 for "Osc<k> Pitch" and "Global transpose".
inline double OctaveRatioFromValue(double v) {
  return v < kNeutralPitchValue ? v + 0.5 : 2.0 * v;
}

struct VoiceContext {
  // The instrument's `settings` array: kNumParams plain values in index order.
  const double* settings = nullptr;
  double tuneRatio[kNumOscillators] = {1.0, 1.0, 1.0};
  double pitchRatio[kNumOscillators] = {1.0, 1.0, 1.0};
  double transposeRatio = 1.0;
  const PitchEnvelope* pitchEnvelope = nullptr; // required for sound
  const WaveformProvider* provider = nullptr;   // required for sound

  // Recomputes the derived ratios of the parameter at `index` (others: no-op).
  void ParameterChanged(int index) {
    if (settings == nullptr) return;
    for (int osc = 0; osc < kNumOscillators; ++osc) {
      if (index == OscParam(osc, kOscTune)) tuneRatio[osc] = TuneRatioFromValue(settings[index]);
      if (index == OscParam(osc, kOscPitch))
        pitchRatio[osc] = OctaveRatioFromValue(settings[index]);
    }
    if (index == kGlobalTranspose) transposeRatio = OctaveRatioFromValue(settings[index]);
  }

  // Recomputes every derived ratio from `settings`.
  void RecomputeAll() {
    for (int osc = 0; osc < kNumOscillators; ++osc) {
      ParameterChanged(OscParam(osc, kOscTune));
      ParameterChanged(OscParam(osc, kOscPitch));
    }
    ParameterChanged(kGlobalTranspose);
  }
};

} // namespace Grindwerk
