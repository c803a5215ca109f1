#pragma once
// The offline audio loop: one or more plug-in instances ("tracks"), each
// fed its own MIDI events block by block (dispatcher opcode 25 before each
// process call), their outputs summed into one stereo stream. Runs on the
// host's main thread; everything the loop touches is allocated before it.
#include "host/AudioSink.h"
#include "host/NoteEvents.h"
#include "host/Plugin.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace thudhost {

struct RenderSettings {
  int sampleRate = 44100;
  int32_t maxBlock = 512;              // the block size given to the plug-in
  std::optional<uint64_t> varyingSeed; // random block sizes 1..maxBlock
  bool float64 = false;                // processDoubleReplacing instead of the float callback
  bool progress = false;
  // Silence processed (and discarded) before frame 0, as a running DAW would
  // have done: parameter glides started by the set-up settle before the
  // first note instead of sweeping through it.
  double prerollSeconds = 0.1;
};

// One plug-in instance of a render and the events it plays. The plug-in
// must be open, set to the sample rate and maxBlock, and resumed.
struct RenderTrack {
  Plugin* plugin = nullptr;
  std::vector<FrameMidi> events;
};

struct RenderResult {
  int64_t frames = 0;
  int64_t nonFinite = 0; // NaN or infinite samples, written as 0
};

// Total frames of a render: the last event's frame plus the tail, and at
// least one frame past the last event so that it is delivered.
int64_t RenderLength(const std::vector<FrameMidi>& events, double tailSeconds, int sampleRate);

// Renders totalFrames frames of stereo into out: the sum of the tracks.
// Channel 1 of a plug-in goes left, channel 2 right (a mono plug-in feeds
// both). Throws HostError when a plug-in lacks the process callback needed.
RenderResult Render(const std::vector<RenderTrack>& tracks, int64_t totalFrames,
                    const RenderSettings& settings, AudioSink& out);

// Deterministic block sizes for --block-varying (a 64-bit mixing
// generator, identical on every platform).
class BlockSizes {
public:
  BlockSizes(int32_t maxBlock, std::optional<uint64_t> newSeed) : max(maxBlock), seed(newSeed) {
    state = newSeed ? *newSeed : 0;
  }
  int32_t Next();

private:
  int32_t max;
  std::optional<uint64_t> seed;
  uint64_t state = 0;
};

} // namespace thudhost
