#pragma once
// How people read a parameter value: a physical quantity with its unit (hertz,
// seconds, decibels, percent, semitones, bits), a named choice, or the plain
// 0..1 value. Constant data and pure functions; any thread, no allocation.
#include <string>

// A named selector: value v picks entry floor((count - 1) v + 0.5).
struct ChoiceList {
  int count;
  // The unit's own name for value v.
  const char* (*nameOf)(double v);
  // Preset files write this selector by name and read it back through the
  // unit's reverse lookup (aliases included, 0 for an unknown name); null:
  // preset files hold the number.
  int (*presetIndexOf)(const std::string& text);
  // The preset file reader rounds this selector's value to single precision.
  bool presetSinglePrecision;

  // The value that selects entry `index` (0..count - 1).
  double ValueOf(int index) const { return count > 1 ? double(index) / (count - 1) : 0.0; }
};

struct ParameterDisplay {
  const char* unit;                 // "Hz", "s", "dB", "%", "st", "bit"; "" otherwise
  int decimals;                     // printed decimals of the quantity
  double (*toPhysical)(double v);   // 0..1 -> quantity; null for a choice or the plain value
  double (*fromPhysical)(double q); // quantity -> value (may leave 0..1: callers clamp)
  const ChoiceList* choices;        // named selector, or null
};

namespace Displays {
// The 0..1 value itself.
extern const ParameterDisplay Plain;
// 100 v % (a level, a mix, or a share of the envelope's time scale).
extern const ParameterDisplay Percent;
// Envelope time scale: 5 v s, at least 0.001 s.
extern const ParameterDisplay EnvelopeSeconds;
// Pitch envelope fall: 2 v s.
extern const ParameterDisplay PitchSeconds;
// Oscillator fine tune: about -1..+1 st around 0.5.
extern const ParameterDisplay TuneSemitones;
// Ratio 0.5..2 ("Osc<k> Pitch", "Global transpose") as -12..+12 st.
extern const ParameterDisplay OctaveSemitones;
// Peak of the pitch envelope: ratio 1 + 20 v as semitones.
extern const ParameterDisplay PitchSweepSemitones;
// Oscillator LFO rate: 20 v Hz.
extern const ParameterDisplay LfoHertz;
// Filter unit cutoff: 10 * 2204^v Hz, the mapping of the filter designs.
extern const ParameterDisplay CutoffHertz;
// Ring modulator frequency: 4000 v Hz.
extern const ParameterDisplay RingHertz;
// Phaser LFO rate: 10 v Hz.
extern const ParameterDisplay PhaserHertz;
// Equalizer band gain: -24 + 48 v dB.
extern const ParameterDisplay EqDecibels;
// Gate threshold v^4 in dB (-inf at 0).
extern const ParameterDisplay GateDecibels;
// Linear gain v in dB (-inf at 0).
extern const ParameterDisplay LevelDecibels;
// Bit-crush depth: 64 at exactly 1, else 61.5 v + 2.5 bits.
extern const ParameterDisplay BitDepth;
// Named selectors with the units' own names.
extern const ParameterDisplay Waveform;       // 36 oscillator waveforms
extern const ParameterDisplay DistortionType; // 35 transfer curves
extern const ParameterDisplay Interpolation;  // 5 distortion interpolations
extern const ParameterDisplay FilterModeOne;  // "RBJ-LP" .. "RBJ-BS"
extern const ParameterDisplay FilterModeTwo;  // "HP 12dB" .. "LP 24dB"
extern const ParameterDisplay Transition;     // "Slow", "Medium", "Fast"
extern const ParameterDisplay RingWaveform;   // 5 ring modulator waveforms
} // namespace Displays
