// Built-in contents of the fifteen user waveform tables (generated data).
#pragma once

#include <cstdint>

namespace Grindwerk {

// kBuiltInUserWaveforms[n][k]: table n + 1, sample k; value = q / 32767 * 0.997.
extern const std::int16_t kBuiltInUserWaveforms[15][4096];

} // namespace Grindwerk
