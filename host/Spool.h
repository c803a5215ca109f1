#pragma once
// Keeps a whole render in an anonymous temporary file (raw interleaved
// floats) so that it can be played again into a WAV file with a gain, after
// its peak is known (--normalize). Main thread; memory stays at one block.
#include "host/AudioSink.h"
#include "host/LevelMeter.h"

#include <cstdio>
#include <vector>

namespace thudhost {

class Spool : public AudioSink {
public:
  explicit Spool(int channels); // throws HostError when no temporary file can be made
  ~Spool() override;
  Spool(const Spool&) = delete;
  Spool& operator=(const Spool&) = delete;

  void Write(const float* interleaved, int64_t frames) override;
  const LevelMeter& Levels() const { return levels; }
  // Writes everything spooled, multiplied by gain, into out in blocks.
  void PlayInto(AudioSink& out, double gain);

private:
  std::FILE* file = nullptr;
  int channels;
  int64_t frames = 0;
  LevelMeter levels;
};

} // namespace thudhost
