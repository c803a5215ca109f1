// Factory programs played through the built plug-in, effect chain and output
// stage included, sound the same however the host cuts the frames into
// process calls: every split gives the render of one block size within
// floating-point rounding. The notes start right after the program change,
// while the effect units still glide to the program's settings, overlap (no
// voice is used twice) and start and end inside blocks.
#include "support/Render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace testhost;

namespace {

constexpr int kMaxBlock = 4096;
constexpr long kFrames = 30000;
constexpr double kTolerance = 1e-9;

struct Program {
  int number;
  const char* what;
};

// Noise-free programs: white noise draws from one generator per thread, in
// an order that follows the voices.
const Program kPrograms[] = {
    {0, "plain kick"},
    {58, "kick through the distortion"},
    {84, "bass, filter LFO"},
    {105, "lead, filter and tune LFOs"},
    {112, "lead, tune LFO and ring modulation"},
};

// Host block sizes, cycled; the first split is the reference.
const std::vector<std::vector<int>> kSplits = {
    {kMaxBlock}, {1}, {64}, {256}, {1000}, {7, 300, 1, 65, 4000, 33, 512},
};

const std::vector<TimedEvent> kNotes = {
    {0, 0x90, 36, 120},  {333, 0x90, 43, 100}, {2000, 0x90, 40, 64},
    {3000, 0x80, 36, 0}, {9000, 0x80, 43, 0},  {20000, 0x80, 40, 0},
};

std::string Name(const std::vector<int>& split) {
  std::string s;
  for (int n : split)
    s += (s.empty() ? "" : ",") + std::to_string(n);
  return s;
}

double Rms(const std::vector<double>& x) {
  double sum = 0.0;
  for (double v : x)
    sum += v * v;
  return std::sqrt(sum / double(x.size()));
}

class BlockSplit : public ::testing::TestWithParam<double> {
protected:
  void SetUp() override { Host::Current() = &host; }
  void TearDown() override { Host::Current() = nullptr; }

  StereoOf<double> Play(int program, const std::vector<int>& split) {
    Plugin plug(lib);
    plug.Start(float(GetParam()), kMaxBlock);
    plug.Dispatch(vst::effSetProgram, 0, program);
    return RenderEvents<double>(plug, kFrames, split, kNotes);
  }

  Host host;
  Library lib;
};

} // namespace

TEST_P(BlockSplit, FactoryProgramsSoundTheSameWhateverTheHostBlocks) {
  for (const Program& p : kPrograms) {
    const StereoOf<double> reference = Play(p.number, kSplits[0]);
    ASSERT_GT(Rms(reference.left), 0.01) << p.what;
    for (size_t s = 1; s < kSplits.size(); ++s) {
      const StereoOf<double> out = Play(p.number, kSplits[s]);
      for (size_t i = 0; i < size_t(kFrames); ++i) {
        const double left = std::fabs(out.left[i] - reference.left[i]);
        const double right = std::fabs(out.right[i] - reference.right[i]);
        ASSERT_LE(std::max(left, right), kTolerance)
            << "program " << p.number << " (" << p.what << "), blocks " << Name(kSplits[s])
            << ", frame " << i << ": " << out.left[i] << " " << out.right[i] << " instead of "
            << reference.left[i] << " " << reference.right[i];
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, BlockSplit, ::testing::Values(44100.0, 48000.0, 96000.0));
