#pragma once
// Reference audio files: stereo renders stored as 24-bit FLAC, each sample
// divided by an integer scale before rounding to 24 bits (full scale 2^23).
// Test-side file I/O; allocates.
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace reference {

// Outputs reach +-3.17 (+10 dB), so 4 keeps every sample inside full scale.
constexpr int kScale = 4;
constexpr double kFullScale = 8388608.0; // 2^23

// Largest difference between a sample and its stored value: half a step.
inline double QuantizationBound(int scale) {
  return double(scale) / kFullScale / 2.0;
}

inline int32_t Quantize(float x, int scale) {
  const double q = std::nearbyint(double(x) / double(scale) * kFullScale);
  return int32_t(std::clamp(q, -kFullScale, kFullScale - 1.0));
}

inline double Dequantize(int32_t q, int scale) {
  return double(q) * double(scale) / kFullScale;
}

// Quantized stereo frames.
struct StoredAudio {
  int rate = 0;
  std::vector<int32_t> left, right;
};

// Drops trailing frames that are zero on both channels.
inline void TrimSilence(StoredAudio& a) {
  size_t n = a.left.size();
  while (n > 0 && a.left[n - 1] == 0 && a.right[n - 1] == 0)
    --n;
  a.left.resize(n);
  a.right.resize(n);
}

// Writes a as 24-bit stereo FLAC at the highest compression level. Returns an
// empty string on success, else the reason.
inline std::string WriteFlac(const std::string& path, const StoredAudio& a) {
  SF_INFO info{};
  info.samplerate = a.rate;
  info.channels = 2;
  info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_24;
  SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!file) return sf_strerror(nullptr);
  double level = 1.0;
  sf_command(file, SFC_SET_COMPRESSION_LEVEL, &level, sizeof(level));
  // libsndfile takes 24-bit samples in the top bits of an int.
  std::vector<int> frames(a.left.size() * 2);
  for (size_t i = 0; i < a.left.size(); ++i) {
    frames[2 * i] = int(uint32_t(a.left[i]) << 8);
    frames[2 * i + 1] = int(uint32_t(a.right[i]) << 8);
  }
  const sf_count_t written = sf_writef_int(file, frames.data(), sf_count_t(a.left.size()));
  std::string error = written == sf_count_t(a.left.size()) ? "" : sf_strerror(file);
  if (sf_close(file) != 0 && error.empty()) error = "closing failed";
  return error;
}

// Reads a file written by WriteFlac. Returns an empty string on success.
inline std::string ReadFlac(const std::string& path, StoredAudio& a) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return sf_strerror(nullptr);
  std::string error;
  if (info.channels != 2 || (info.format & SF_FORMAT_SUBMASK) != SF_FORMAT_PCM_24) {
    error = "not 24-bit stereo";
  } else {
    std::vector<int> frames(size_t(info.frames) * 2);
    if (sf_readf_int(file, frames.data(), info.frames) != info.frames) error = "short read";
    a.rate = info.samplerate;
    a.left.resize(size_t(info.frames));
    a.right.resize(size_t(info.frames));
    for (size_t i = 0; i < a.left.size(); ++i) {
      a.left[i] = frames[2 * i] >> 8;
      a.right[i] = frames[2 * i + 1] >> 8;
    }
  }
  sf_close(file);
  return error;
}

} // namespace reference
