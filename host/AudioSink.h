#pragma once
// Where a render's interleaved stereo float blocks go: a WAV file, or a
// spool that keeps them for a second pass. Called on the host's main thread.
#include <cstdint>

namespace thudhost {

class AudioSink {
public:
  virtual ~AudioSink() = default;
  // frames of interleaved samples (channels per frame as the sink was made).
  virtual void Write(const float* interleaved, int64_t frames) = 0;
};

} // namespace thudhost
