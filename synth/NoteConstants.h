// Constants of the voice: pitch reference, click timing, switch thresholds,
// mix and LFO settings. Shared by the voice's lifecycle and render code.
#pragma once

#include "synth/VoiceContext.h"

namespace Grindwerk {
namespace VoiceConstants {

// Pitch.
constexpr int kReferenceNote = 69;           // MIDI note of the reference pitch
constexpr double kReferenceHz = 440.0;       // Hz
constexpr double kSemitonesPerOctave = 12.0; // semitones
constexpr double kVoiceOctave = 2.0;         // ratio: a voice sounds an octave up (69 -> 880 Hz)
constexpr double kKickDrumHz = 44.0;         // Hz of every key in kick/drum transpose mode
// Ratio applied to every voice's oscillators and bass layer (one semitone up).
constexpr double kPitchFactor = kSemitoneRatio;
constexpr double kFmSemitones = 12.0; // semitones of FM swing per unit of modulator output

// Click: a chirp starting 1 ms after the note, fading over 200 ms.
constexpr double kClickDelaySeconds = 0.001; // seconds
constexpr double kClickLengthSeconds = 0.2;  // seconds
constexpr double kClickCurve = 20.0;         // exponent of the fade and of the chirp's slowing
constexpr double kClickLevel = 0.5;          // ratio

// "Oscillator <k> On/Off" counts as on above this value.
constexpr double kSwitchOn = 0.5;

// Per-oscillator mix.
constexpr double kRingScale = 0.99777; // ratio, level after the ring modulation
// Balance: the nearer side at full level, the other one rising linearly from
// 0 at the far end to full level at the centre.
constexpr double kPanCentre = 0.5; // balance of equal levels
constexpr double kPanSlope = 2.0;  // gain per unit of balance on the quieter side
constexpr double kMaxVelocity = 127.0;

// LFOs: amount, fastest rate (Hz) and initial rate of the ring/filter and tune LFOs.
constexpr double kLfoAmount = 0.5;
constexpr double kLfoMaxRateHz = 20.0;
constexpr double kLfoInitialRate = 0.1;

} // namespace VoiceConstants
} // namespace Grindwerk
