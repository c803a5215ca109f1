// Parameter indices of the instrument in host-visible order, one per row of
// synth/ParameterList.h. Every parameter is a normalised double in [0, 1]; the
// index is also the position in the `settings` array that the voices read.
#pragma once

namespace Grindwerk {

enum ParamId : int {
#define THUD_PARAM(id, ...) id,
#include "synth/ParameterList.h"
#undef THUD_PARAM
  // The number of parameters: the one count every parameter table is sized by.
  kNumParams
};

// Per-oscillator parameter roles: index = OscParam(osc, role), osc 0..2.
enum OscRole : int {
  kOscOn = 0,
  kOscWaveform,
  kOscTune,
  kOscVolume,
  kOscSaturation,
  kOscPan,
  kOscPitch,
  kOscFilterType,
  kOscFilterCutoff,
  kOscFilterRezo,
  kOscInvertWaveform,
  kOscLfoFreq,
  kOscLfoRing,
  kOscLfoTune,
  kOscLfoFilter,
  kOscParamCount
};

constexpr int kNumOscillators = 3;

constexpr int OscParam(int osc, int role) {
  return osc * kOscParamCount + role;
}

// "Osc<k> invert filter env." is outside the per-oscillator blocks.
constexpr int OscInvertFilterEnvParam(int osc) {
  return kOsc1InvertFilterEnv + osc;
}

static_assert(OscParam(1, kOscOn) == kOsc2On, "oscillator 2 block");
static_assert(OscParam(2, kOscLfoFilter) == kOsc3LfoFilter, "oscillator 3 block");
static_assert(kFmAmount == 71 && kEqBass == 72 && kOutputVolume == 104, "index layout");

} // namespace Grindwerk
