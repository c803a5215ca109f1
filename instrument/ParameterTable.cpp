#include "instrument/ParameterTable.h"

#include <cstring>

const ParameterSpec kParameterTable[kNumParameters] = {
    {"Oscillator 1 On/Off", 1, 1.0, ""},       // 0
    {"Osc1 waveform", 0, 0.001, ""},           // 1
    {"Osc1 Tune", 0.5, 0.001, ""},             // 2
    {"Osc1 volume", 1, 0.001, ""},             // 3
    {"Osc1 saturation", 0, 0.001, ""},         // 4
    {"Osc1 pan", 0.5, 0.001, ""},              // 5
    {"Osc1 Pitch", 0.5, 0.001, ""},            // 6
    {"Osc1 filter type", 0, 0.001, ""},        // 7
    {"Osc1 filter cutoff", 1, 0.001, ""},      // 8
    {"Osc1 filter rezo", 0, 0.001, ""},        // 9
    {"Osc1 invert waveform", 0, 1.0, ""},      // 10
    {"Osc1 LFO freq.", 0, 0.001, "Hz"},        // 11
    {"Osc1 LFO ring", 0, 0.001, ""},           // 12
    {"Osc1 LFO tune", 0, 0.001, ""},           // 13
    {"Osc1 LFO filter", 0, 0.001, ""},         // 14
    {"Oscillator 2 On/Off", 1, 1.0, ""},       // 15
    {"Osc2 waveform", 0, 0.001, ""},           // 16
    {"Osc2 Tune", 0.5, 0.001, ""},             // 17
    {"Osc2 volume", 1, 0.001, ""},             // 18
    {"Osc2 saturation", 0, 0.001, ""},         // 19
    {"Osc2 pan", 0.5, 0.001, ""},              // 20
    {"Osc2 Pitch", 0.5, 0.001, ""},            // 21
    {"Osc2 filter type", 0, 0.001, ""},        // 22
    {"Osc2 filter cutoff", 1, 0.001, ""},      // 23
    {"Osc2 filter rezo", 0, 0.001, ""},        // 24
    {"Osc2 invert waveform", 0, 1.0, ""},      // 25
    {"Osc2 LFO freq.", 0, 0.001, ""},          // 26
    {"Osc2 LFO ring", 0, 0.001, ""},           // 27
    {"Osc2 LFO tune", 0, 0.001, ""},           // 28
    {"Osc2 LFO filter", 0, 0.001, ""},         // 29
    {"Oscillator 3 On/Off", 1, 1.0, ""},       // 30
    {"Osc3 waveform", 0, 0.001, ""},           // 31
    {"Osc3 Tune", 0.5, 0.001, ""},             // 32
    {"Osc3 volume", 1, 0.001, ""},             // 33
    {"Osc3 saturation", 0, 0.001, ""},         // 34
    {"Osc3 pan", 0.5, 0.001, ""},              // 35
    {"Osc3 Pitch", 0.5, 0.001, ""},            // 36
    {"Osc3 filter type", 0, 0.001, ""},        // 37
    {"Osc3 filter cutoff", 1, 0.001, ""},      // 38
    {"Osc3 filter rezo", 0, 0.001, ""},        // 39
    {"Osc3 invert waveform", 0, 1.0, ""},      // 40
    {"Osc3 LFO freq.", 0, 0.001, "Hz"},        // 41
    {"Osc3 LFO ring", 0, 0.001, ""},           // 42
    {"Osc3 LFO tune", 0, 0.001, ""},           // 43
    {"Osc3 LFO filter", 0, 0.001, ""},         // 44
    {"Volume Env. Attack", 0.05, 0.001, "s"},  // 45
    {"Volume Env. Decay", 0.5, 0.001, "s"},    // 46
    {"Volume Env. Sustain", 0.25, 0.001, "%"}, // 47
    {"Volume Env. Release", 0.1, 0.001, "s"},  // 48
    {"Volume Env. Duration", 0.2, 0.001, "s"}, // 49
    {"Filter Env. Attack", 0.05, 0.001, "s"},  // 50
    {"Filter Env. Decay", 0.5, 0.001, "s"},    // 51
    {"Filter Env. Sustain", 0.25, 0.001, "%"}, // 52
    {"Filter Env. Release", 0.1, 0.001, "s"},  // 53
    {"Filter Env. Duration", 0.2, 0.001, "s"}, // 54
    {"Osc1 invert filter env.", 0, 1.0, ""},   // 55
    {"Osc2 invert filter env.", 0, 1.0, ""},   // 56
    {"Osc3 invert filter env.", 0, 1.0, ""},   // 57
    {"Bass-Layer Amount", 0, 0.001, ""},       // 58
    {"Bass-Layer solo", 0, 1.0, ""},           // 59
    {"Bass-Layer to filter", 0, 1.0, ""},      // 60
    {"Bass-Layer click", 0, 0.1, ""},          // 61
    {"Global transpose", 0.5, 0.001, ""},      // 62
    {"Kick/drum transpose mode", 0, 1.0, ""},  // 63
    {"Pitch env. On/Off", 1, 1.0, ""},         // 64
    {"Pitch Amount", 0.35, 0.001, ""},         // 65
    {"Pitch Duration", 0.45, 0.001, ""},       // 66
    {"Pitch Power", 0.75, 0.001, ""},          // 67
    {"Pitch Down", 0, 0.001, ""},              // 68
    {"Unison Voices", 0, 0.001, ""},           // 69
    {"Unison Detune", 0.125, 0.001, ""},       // 70
    {"FM 1.00 carrier amount", 0, 0.001, ""},  // 71
    {"Bass", 0.5, 0.001, ""},                  // 72
    {"Mid", 0.5, 0.001, ""},                   // 73
    {"High", 0.5, 0.001, ""},                  // 74
    {"Dump/Expand", 0.5, 0.001, ""},           // 75
    {"Disto On/Off", 1, 1.0, ""},              // 76
    {"Distortion", 0, 0.001, ""},              // 77
    {"Disto-Type", 0, 0.001, ""},              // 78
    {"Disto-Loudness", 0, 1.0, ""},            // 79
    {"Disto Interpolation", 0, 0.001, ""},     // 80
    {"Bit-Crash Quantize", 1, 0.001, ""},      // 81
    {"Sample-Rate Reduction", 1, 0.001, ""},   // 82
    {"Gate-Crack", 0, 0.001, ""},              // 83
    {"Filter On/Off", 1, 1.0, ""},             // 84
    {"Filter Input Drive", 0, 0.001, ""},      // 85
    {"Filter Type", 0, 0.001, ""},             // 86
    {"Cutoff", 0, 0.001, "Hz"},                // 87
    {"Resonance", 0, 0.001, ""},               // 88
    {"Filter Mode 1", 0, 0.001, ""},           // 89
    {"Filter Mode 2", 0, 0.001, ""},           // 90
    {"Filter Transition", 0, 1.0 / 3.0, ""},   // 91
    {"Mod Fx On/Off", 1, 1.0, ""},             // 92
    {"Ring Amount", 0, 0.001, ""},             // 93
    {"Ring Freq", 0, 0.1, "Hz"},               // 94
    {"Ring Waveform", 0, 0.2, ""},             // 95
    {"Phaser Amount", 0, 0.001, ""},           // 96
    {"Phaser Feedback", 0.5, 0.001, ""},       // 97
    {"Phaser Rate", 0.2, 0.001, "Hz"},         // 98
    {"Bypass all effects", 0, 1.0, ""},        // 99
    {"Limit output", 0, 1.0, ""},              // 100
    {"Output pan", 0.5, 0.001, ""},            // 101
    {"Output saturation", 0, 0.001, ""},       // 102
    {"Dry/Wet", 1, 0.001, ""},                 // 103
    {"Output volume", 0.5, 0.001, ""},         // 104
};

int FindParameterByName(const char* name) {
  if (!name) return -1;
  for (int i = 0; i < kNumParameters; ++i)
    if (std::strcmp(kParameterTable[i].name, name) == 0) return i;
  return -1;
}
