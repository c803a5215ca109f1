#pragma once
// Sound output of 'thudmaker edit': the ALSA "default" device, stereo 32-bit
// float interleaved, about 40 ms of latency. Opened and written from the
// audio thread only.
#include <cstddef>
#include <string>

typedef struct _snd_pcm snd_pcm_t;

namespace thudhost {

class AlsaOutput {
public:
  AlsaOutput() = default;
  ~AlsaOutput();
  AlsaOutput(const AlsaOutput&) = delete;
  AlsaOutput& operator=(const AlsaOutput&) = delete;

  // False (with the reason in Problem()) when there is no device to play on.
  bool Open(int sampleRate);
  const std::string& Problem() const { return problem; }
  // Blocks until the device took `frames` frames of interleaved stereo;
  // false when the device went away.
  bool Write(const float* interleaved, size_t frames);

private:
  snd_pcm_t* pcm = nullptr;
  std::string problem;
};

} // namespace thudhost
