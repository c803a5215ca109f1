// Fuzz target: user waveform files. The first byte chooses the form (raw
// doubles or WAV); the rest is the file's bytes. A table read from any file
// holds finite values only.
#include "synth/WaveformProvider.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Grindwerk::WaveformProvider provider;
  if (size < 1) return 0;
  std::vector<double> table(Grindwerk::WaveformProvider::kTableSize, 0.5);
  const std::vector<uint8_t> file(data + 1, data + size);
  const unsigned char* bytes = file.empty() ? nullptr : file.data();
  if (data[0] & 1)
    provider.ParseWav(bytes, file.size(), table.data());
  else
    provider.ParseRaw(bytes, file.size(), table.data());
  for (double v : table)
    if (!std::isfinite(v)) std::abort();
  return 0;
}
