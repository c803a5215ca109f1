#pragma once
// WAV file output: 32-bit float (format tag 3, with the "fact" chunk and the
// two-byte extension size readers of non-PCM files expect) or 24- and 16-bit
// integer PCM, little-endian, interleaved. Integer samples are rounded, with
// optional triangular dither of one step, and clipped at full scale; the
// clipped samples are counted and the written samples metered. Runs on the
// host's main thread; grows its byte buffer to the largest block written.
#include "host/AudioSink.h"
#include "host/LevelMeter.h"
#include "host/Options.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace thudhost {

class WavWriter : public AudioSink {
public:
  // Creates (or truncates) the file. Throws HostError when it cannot.
  WavWriter(const std::string& path, int sampleRate, int channels, SampleFormat format,
            bool dither = false);
  // Closes the file; a file that was not finished with Close() is removed.
  ~WavWriter() override;
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Writes frames of interleaved samples (full scale = 1.0). Throws
  // HostError on a write error or when the file would pass the 4 GiB limit
  // of the format.
  void Write(const float* interleaved, int64_t frames) override;
  // Finishes the header and closes. Throws HostError on failure.
  void Close();

  // Samples beyond full scale: clipped in the integer formats, kept in float.
  int64_t OverFullScale() const { return overFullScale; }
  // Levels of the samples as written.
  const LevelMeter& Levels() const { return levels; }
  int64_t Frames() const { return frames; }

  // Bytes of sample data the format allows in one file.
  static constexpr uint64_t kMaxDataBytes = 0xFFFFFFFFull - 64;
  static int BytesPerSample(SampleFormat format);

private:
  void WriteHeader();
  int32_t Quantize(float sample, double scale, int32_t lo, int32_t hi);

  std::string path;
  std::FILE* file = nullptr;
  bool closed = false;
  int sampleRate;
  int channels;
  SampleFormat format;
  bool dither;
  uint64_t ditherState = 0x5EED5EED5EEDull;
  int64_t frames = 0;
  int64_t overFullScale = 0;
  LevelMeter levels;
  std::vector<unsigned char> bytes;
  std::vector<float> written; // the samples of one block as stored, for the meter
};

} // namespace thudhost
