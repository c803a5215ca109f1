/*
 * Streams interleaved float audio to a WAV file as 16-bit or 24-bit PCM or as 32-bit float. The
 * constructor opens the file and writes a provisional header. Each Write encodes samples
 * little-endian, optionally dithered, and passes the values as stored to levels. Close pads the
 * data chunk and rewrites the header with the final sizes. The destructor deletes the file unless
 * Close succeeded.
 */
#include "host/WavWriter.h"

#include "host/HostError.h"
#include "synth/Utf8File.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace thudhost {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;

void Put16(std::vector<unsigned char>& out, uint32_t v) {
  out.push_back(uint8_t(v));
  out.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<unsigned char>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void PutTag(std::vector<unsigned char>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

// A uniform draw in [0, 1) from a 64-bit mixing generator (same sequence on
// every platform, so a dithered render is repeatable).
double Uniform(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 53 bits scaled by 2^-53 give a value in [0, 1).
  return double(z >> 11) * 0x1.0p-53;
}

} // namespace

int WavWriter::BytesPerSample(SampleFormat format) {
  return format == SampleFormat::Pcm16 ? 2 : format == SampleFormat::Pcm24 ? 3 : 4;
}

WavWriter::WavWriter(const std::string& newPath, int rate, int channelCount, SampleFormat newFormat,
                     bool newDither)
    : path(newPath), sampleRate(rate), channels(channelCount), format(newFormat),
      dither(newDither) {
  file = Grindwerk::OpenUtf8File(path.c_str(), "wb");
  if (!file) throw HostError("cannot write '" + path + "': " + std::strerror(errno));
  WriteHeader();
}

WavWriter::~WavWriter() {
  if (file) std::fclose(file);
  // An unfinished or failed file is deleted rather than left with a stale header.
  if (!closed) std::remove(path.c_str());
}

// RIFF header with the sizes of the data written so far; rewritten by Close.
void WavWriter::WriteHeader() {
  const bool isFloat = format == SampleFormat::Float32;
  const uint32_t sampleBytes = uint32_t(BytesPerSample(format));
  const uint32_t blockAlign = sampleBytes * uint32_t(channels);
  const uint32_t dataBytes = uint32_t(uint64_t(frames) * blockAlign);
  std::vector<unsigned char> h;
  PutTag(h, "RIFF");
  Put32(h, 0); // patched below
  PutTag(h, "WAVE");
  PutTag(h, "fmt ");
  // A float fmt chunk carries an extra 2-byte extension size and needs a fact chunk, so the float
  // header is 58 bytes and the PCM header 44.
  Put32(h, isFloat ? 18 : 16);
  Put16(h, isFloat ? kFormatFloat : kFormatPcm);
  Put16(h, uint32_t(channels));
  Put32(h, uint32_t(sampleRate));
  Put32(h, uint32_t(sampleRate) * blockAlign);
  Put16(h, blockAlign);
  Put16(h, sampleBytes * 8);
  if (isFloat) {
    Put16(h, 0); // size of the format extension: none
    PutTag(h, "fact");
    Put32(h, 4);
    Put32(h, uint32_t(frames));
  }
  PutTag(h, "data");
  Put32(h, dataBytes);
  // RIFF size counts everything after its first 8 bytes, plus the pad byte: a 44-byte PCM header
  // with 1001 data bytes gives 36 + 1001 + 1 = 1038.
  const uint32_t riffSize = uint32_t(h.size() - 8 + dataBytes + (dataBytes & 1));
  for (int i = 0; i < 4; ++i)
    h[4 + size_t(i)] = uint8_t(riffSize >> (8 * i));
  if (std::fseek(file, 0, SEEK_SET) != 0 || std::fwrite(h.data(), 1, h.size(), file) != h.size())
    throw HostError("cannot write '" + path + "': " + std::strerror(errno));
}

int32_t WavWriter::Quantize(float sample, double scale, int32_t lo, int32_t hi) {
  if (sample > 1.0f || sample < -1.0f) ++overFullScale;
  double v = double(sample) * scale;
  // The difference of two uniform draws is triangular in (-1, 1) quantization steps.
  if (dither) v += Uniform(ditherState) - Uniform(ditherState); // triangular, +-1 step
  // Rounds half up, then clamps. For 16-bit, scale is 32768, so a sample of 1.0 gives 32768 and is
  // clamped to 32767. It is not counted as over full scale, since only values beyond +-1 are.
  const double rounded = std::floor(v + 0.5);
  if (rounded < lo) return lo;
  if (rounded > hi) return hi;
  return int32_t(rounded);
}

void WavWriter::Write(const float* interleaved, int64_t count) {
  const size_t samples = size_t(count) * size_t(channels);
  const int sampleBytes = BytesPerSample(format);
  // The limit is checked before anything is written, so a throw leaves the file and frame count as
  // they were.
  if (uint64_t(frames + count) * uint64_t(channels) * uint64_t(sampleBytes) > kMaxDataBytes)
    throw HostError("'" + path + "' would pass the 4 GiB limit of a WAV file");
  bytes.resize(samples * size_t(sampleBytes));
  written.resize(samples);
  unsigned char* out = bytes.data();
  if (format == SampleFormat::Float32) {
    for (size_t i = 0; i < samples; ++i) {
      if (interleaved[i] > 1.0f || interleaved[i] < -1.0f) ++overFullScale;
      uint32_t bits;
      std::memcpy(&bits, &interleaved[i], 4);
      for (int b = 0; b < 4; ++b)
        *out++ = uint8_t(bits >> (8 * b));
      written[i] = interleaved[i];
    }
  } else {
    const int bits = sampleBytes * 8;
    const double scale = double(int64_t(1) << (bits - 1));
    const int32_t hi = int32_t(scale) - 1, lo = -int32_t(scale);
    for (size_t i = 0; i < samples; ++i) {
      const int32_t q = Quantize(interleaved[i], scale, lo, hi);
      for (int b = 0; b < sampleBytes; ++b)
        *out++ = uint8_t(uint32_t(q) >> (8 * b));
      // Levels see the value as decoded from the file, including rounding, dither and clamping.
      written[i] = float(q / scale);
    }
  }
  levels.Add(written.data(), int64_t(samples));
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
    throw HostError("cannot write '" + path + "': " + std::strerror(errno));
  // frames grows only after a successful write, so WriteHeader never counts bytes that failed.
  frames += count;
}

void WavWriter::Close() {
  const uint64_t dataBytes =
      uint64_t(frames) * uint64_t(channels) * uint64_t(BytesPerSample(format));
  if (dataBytes & 1) std::fputc(0, file); // chunks are padded to an even size
  WriteHeader();
  const int error = std::fclose(file);
  // Cleared before the error check, so the destructor never closes the file again. closed stays
  // false on failure, so the file is still deleted.
  file = nullptr;
  if (error != 0) throw HostError("cannot finish '" + path + "': " + std::strerror(errno));
  closed = true;
}

} // namespace thudhost
