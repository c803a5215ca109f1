/*
 * Spools a render as raw interleaved floats into an anonymous temporary file while a LevelMeter
 * sees every sample. It then replays the file from its start into another sink in blocks of 4096
 * frames, scaled by a gain. Every Write must come before PlayInto.
 */
#include "host/Spool.h"

#include "host/HostError.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace thudhost {

Spool::Spool(int channelCount) : channels(channelCount) {
  // std::tmpfile opens a binary update file that is removed when it is closed, so the destructor's
  // fclose is all the cleanup needed.
  file = std::tmpfile();
  if (!file) throw HostError(std::string("cannot make a temporary file: ") + std::strerror(errno));
}

Spool::~Spool() {
  if (file) std::fclose(file);
}

void Spool::Write(const float* interleaved, int64_t count) {
  // count is in frames, and each frame holds one float per channel: 512 stereo frames are 1024
  // floats, both metered and written.
  const size_t samples = size_t(count) * size_t(channels);
  levels.Add(interleaved, int64_t(samples));
  if (std::fwrite(interleaved, sizeof(float), samples, file) != samples)
    throw HostError(std::string("cannot write the temporary file: ") + std::strerror(errno));
  // frames grows only after a complete write, so PlayInto never reads past the data.
  frames += count;
}

void Spool::PlayInto(AudioSink& out, double gain) {
  // Rewinds so that playback starts at the first frame, whatever the file position was.
  if (std::fseek(file, 0, SEEK_SET) != 0)
    throw HostError(std::string("cannot read the temporary file: ") + std::strerror(errno));
  constexpr int64_t kBlockFrames = 4096;
  std::vector<float> block(size_t(kBlockFrames) * size_t(channels));
  for (int64_t done = 0; done < frames;) {
    // The last block is shorter: 10000 frames play as 4096, 4096 and 1808.
    const int64_t count = std::min(kBlockFrames, frames - done);
    const size_t samples = size_t(count) * size_t(channels);
    if (std::fread(block.data(), sizeof(float), samples, file) != samples)
      throw HostError("cannot read the temporary file");
    for (size_t i = 0; i < samples; ++i)
      block[i] = float(block[i] * gain);
    out.Write(block.data(), count);
    done += count;
  }
}

} // namespace thudhost
