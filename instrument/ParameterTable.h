#pragma once
// The instrument's 105 parameters in host index order. Every parameter is a
// double in [0, 1] with linear shape; the step only sets the printed precision.
#include <cstddef>

struct ParameterSpec {
  const char* name; // host-visible display name, unique
  double defaultValue;
  double step;       // 1 = switch, 0.001 = three decimals, 1/3 = six decimals
  const char* label; // unit shown after the value ("Hz", "s", "%" or "")
};

constexpr int kNumParameters = 105;
extern const ParameterSpec kParameterTable[kNumParameters];

// Index of the parameter with this display name, or -1.
int FindParameterByName(const char* name);
