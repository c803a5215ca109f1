#pragma once
// 32-bit float WAV output through libsndfile.
#include <cstdint>
#include <string>

struct sf_private_tag;

namespace thudhost {

class WavWriter {
public:
  // Creates (or truncates) the file. Throws HostError when it cannot.
  WavWriter(const std::string& path, int sampleRate, int channels);
  // Closes the file; a file that was not finished with Close() is removed.
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  // Writes frames of interleaved samples. Throws HostError on a write error.
  // Allocates nothing.
  void Write(const float* interleaved, int64_t frames);
  // Finishes the header and closes. Throws HostError on failure.
  void Close();

private:
  std::string path;
  sf_private_tag* file = nullptr;
  bool closed = false;
};

} // namespace thudhost
