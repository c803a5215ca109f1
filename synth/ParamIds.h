// Parameter indices of the instrument, 0..104, in host-visible order. Every
// parameter is a normalised double in [0, 1]; the index is also the position in
// the `settings` array that the voices read.
#pragma once

namespace Grindwerk {

enum ParamId : int {
  // Oscillator 1 (0-14); oscillators 2 and 3 repeat the layout at +15, +30.
  kOsc1On = 0,
  kOsc1Waveform,
  kOsc1Tune,
  kOsc1Volume,
  kOsc1Saturation,
  kOsc1Pan,
  kOsc1Pitch,
  kOsc1FilterType,
  kOsc1FilterCutoff,
  kOsc1FilterRezo,
  kOsc1InvertWaveform,
  kOsc1LfoFreq,
  kOsc1LfoRing,
  kOsc1LfoTune,
  kOsc1LfoFilter,
  kOsc2On = 15,
  kOsc2Waveform,
  kOsc2Tune,
  kOsc2Volume,
  kOsc2Saturation,
  kOsc2Pan,
  kOsc2Pitch,
  kOsc2FilterType,
  kOsc2FilterCutoff,
  kOsc2FilterRezo,
  kOsc2InvertWaveform,
  kOsc2LfoFreq,
  kOsc2LfoRing,
  kOsc2LfoTune,
  kOsc2LfoFilter,
  kOsc3On = 30,
  kOsc3Waveform,
  kOsc3Tune,
  kOsc3Volume,
  kOsc3Saturation,
  kOsc3Pan,
  kOsc3Pitch,
  kOsc3FilterType,
  kOsc3FilterCutoff,
  kOsc3FilterRezo,
  kOsc3InvertWaveform,
  kOsc3LfoFreq,
  kOsc3LfoRing,
  kOsc3LfoTune,
  kOsc3LfoFilter,
  // Volume envelope (45-49) and filter envelope (50-54).
  kVolumeEnvAttack = 45,
  kVolumeEnvDecay,
  kVolumeEnvSustain,
  kVolumeEnvRelease,
  kVolumeEnvDuration,
  kFilterEnvAttack = 50,
  kFilterEnvDecay,
  kFilterEnvSustain,
  kFilterEnvRelease,
  kFilterEnvDuration,
  kOsc1InvertFilterEnv = 55,
  kOsc2InvertFilterEnv,
  kOsc3InvertFilterEnv,
  // Bass layer (58-61).
  kBassLayerAmount = 58,
  kBassLayerSolo,
  kBassLayerToFilter,
  kBassLayerClick,
  // Transpose (62-63).
  kGlobalTranspose = 62,
  kKickDrumMode,
  // Pitch envelope (64-68).
  kPitchEnvOn = 64,
  kPitchAmount,
  kPitchDuration,
  kPitchPower,
  kPitchDown,
  // Unison (69-70) and FM (71).
  kUnisonVoices = 69,
  kUnisonDetune,
  kFmAmount = 71,
  // Equalizer and dump/expand (72-75).
  kEqBass = 72,
  kEqMid,
  kEqHigh,
  kDumpExpand,
  // Distortion (76-83).
  kDistoOn = 76,
  kDistortion,
  kDistoType,
  kDistoLoudness,
  kDistoInterpolation,
  kBitCrushQuantize,
  kSampleRateReduction,
  kGateCrack,
  // Filter unit (84-91).
  kFilterOn = 84,
  kFilterInputDrive,
  kFilterType,
  kFilterCutoff,
  kFilterResonance,
  kFilterMode1,
  kFilterMode2,
  kFilterTransition,
  // Modulation effects (92-98).
  kModFxOn = 92,
  kRingAmount,
  kRingFreq,
  kRingWaveform,
  kPhaserAmount,
  kPhaserFeedback,
  kPhaserRate,
  // Output (99-104).
  kBypassAllEffects = 99,
  kLimitOutput,
  kOutputPan,
  kOutputSaturation,
  kDryWet,
  kOutputVolume,

  kNumParams = 105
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
