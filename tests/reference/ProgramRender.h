#pragma once
// Renders one factory program through the loaded plug-in as a host plays it:
// a fresh instance with the program selected, a silent pre-roll, one note
// held and released, then the release tail. The audio calls run on a thread
// of their own, as in a host, so the audio thread's noise generator starts
// from its initial state in every render. Test-side; allocates.
#include "reference/Manifest.h"
#include "support/LoadedPlugin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace reference {

// Block sizes of a render: every block maxBlock, or (seed != 0) a first
// block of one frame and then sizes from a 64-bit mixing generator: a quarter
// of them 1..32 frames, the others 1..maxBlock.
class BlockSizes {
public:
  BlockSizes(int maxBlockSize, uint64_t seedValue)
      : maxBlock(maxBlockSize), seed(seedValue), state(seedValue) {}
  int Next() {
    if (!seed) return maxBlock;
    if (first) {
      first = false;
      return 1;
    }
    uint64_t z = (state += 0x9E3779B97F4A7C15ull); // splitmix64
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    const uint64_t span = (z & 3) == 0 ? uint64_t(std::min(32, maxBlock)) : uint64_t(maxBlock);
    return int(1 + (z >> 2) % span);
  }

private:
  int maxBlock;
  uint64_t seed;
  uint64_t state;
  bool first = true;
};

// A render ends early once the output after the note-off has stayed below
// kQuiet on both channels for kQuietSeconds.
constexpr float kQuiet = 1e-7f;
constexpr double kQuietSeconds = 0.1;

// When a render may end before its planned length: always at the end of a
// block, so rendering that many frames again repeats the same blocks.
struct EarlyEnd {
  bool whenQuiet = false; // once the tail has stayed below kQuiet for kQuietSeconds
  long atFrame = -1;      // once this many frames are rendered (-1: never)
};

struct Rendered {
  std::string name; // the program's name as the plug-in reports it
  std::vector<float> left, right;
};

namespace detail {

inline void RenderAudio(testhost::Plugin& plug, const RenderSetup& s, EarlyEnd end, Rendered& out) {
  BlockSizes sizes(s.maxBlock, s.blockSeed);
  vst::AEffect* effect = plug.effect();
  std::vector<float> scratch(size_t(s.maxBlock) * 2);
  for (long remaining = s.prerollFrames; remaining > 0;) {
    const long n = std::min<long>(sizes.Next(), remaining);
    plug.SendMidi({});
    float* outs[2] = {scratch.data(), scratch.data() + s.maxBlock};
    effect->processReplacing(effect, nullptr, outs, int32_t(n));
    remaining -= n;
  }
  out.left.assign(size_t(s.frames), 0.0f);
  out.right.assign(size_t(s.frames), 0.0f);
  const long quietFrames = std::lround(kQuietSeconds * s.rate);
  long quietRun = 0;
  for (long pos = 0; pos < s.frames;) {
    const long n = std::min<long>(sizes.Next(), s.frames - pos);
    std::vector<std::array<int, 4>> midi;
    if (pos == 0) midi.push_back({0, 0x90, s.note, s.velocity});
    if (s.holdFrames >= pos && s.holdFrames < pos + n)
      midi.push_back({int(s.holdFrames - pos), 0x80, s.note, 0});
    plug.SendMidi(midi);
    float* outs[2] = {out.left.data() + pos, out.right.data() + pos};
    effect->processReplacing(effect, nullptr, outs, int32_t(n));
    for (long i = pos; i < pos + n; ++i) {
      const bool quiet =
          std::fabs(out.left[size_t(i)]) < kQuiet && std::fabs(out.right[size_t(i)]) < kQuiet;
      quietRun = quiet && i >= s.holdFrames ? quietRun + 1 : 0;
    }
    pos += n;
    if ((end.whenQuiet && quietRun >= quietFrames) || (end.atFrame >= 0 && pos >= end.atFrame)) {
      out.left.resize(size_t(pos));
      out.right.resize(size_t(pos));
      break;
    }
  }
}

} // namespace detail

// Renders s.frames frames from the note-on on, or fewer as end allows.
inline Rendered RenderProgram(testhost::Library& lib, const RenderSetup& s, EarlyEnd end = {}) {
  testhost::Plugin plug(lib);
  plug.Start(float(s.rate), s.maxBlock);
  plug.Dispatch(vst::effSetProgram, 0, s.program);
  Rendered out;
  out.name = plug.Text(vst::effGetProgramName, 0);
  std::thread audio([&] { detail::RenderAudio(plug, s, end, out); });
  audio.join();
  return out;
}

} // namespace reference
