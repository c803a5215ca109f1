#pragma once
// The instrument's parameters as hosts, preset files and people see them: one
// row per entry of synth/ParameterList.h, in index order. Every parameter is a
// double in [0, 1] with linear shape. Constant data; any thread.
#include "instrument/ParameterDisplay.h"
#include "synth/ParamIds.h"

struct ParameterSpec {
  const char* name;                // host-visible display name, unique, shorter than 32 bytes
  const char* label;               // unit shown after the host's value ("Hz", "s", "%" or "")
  const char* key;                 // preset-file key, unique
  double minimum;                  // 0 for every parameter
  double maximum;                  // 1 for every parameter
  double defaultValue;             // the parameter's own default
  double recordDefault;            // what a fresh preset record holds
  double step;                     // 1 = switch, 0.001 = three decimals, 1/3 = six decimals
  const ParameterDisplay* display; // physical quantity, named choice or plain value
};

extern const ParameterSpec kParameterTable[Grindwerk::kNumParams];

// Index of the parameter with this display name, or -1.
int FindParameterByName(const char* name);
// Index of the parameter with this preset-file key, or -1.
int FindParameterByKey(const char* key);
