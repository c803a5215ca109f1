// Block sizes and the memory behind them: a resize whose allocation fails
// leaves the instrument playing as before, and a huge block size costs no
// more memory than the largest buffers the instrument keeps; in both cases
// blocks longer than the buffers are processed in pieces and sound as
// smaller blocks do.
#include "instrument/Thudmaker.h"

#include <gtest/gtest.h>

#include "support/AllocationCounter.h"

#include <array>
#include <cstddef>
#include <vector>

using namespace testsupport;

namespace {

// An instrument prepared as a host prepares it, playing program 0.
class Instance {
public:
  Instance(float rate, int block) {
    plug.Dispatch(vst::effOpen, 0, 0, nullptr, 0);
    plug.Dispatch(vst::effSetSampleRate, 0, 0, nullptr, rate);
    plug.Dispatch(vst::effSetBlockSize, 0, block, nullptr, 0);
    plug.Dispatch(vst::effMainsChanged, 0, 1, nullptr, 0);
  }

  // Note messages {offset, status, key, velocity} for the next process call.
  void Send(const std::vector<std::array<int, 4>>& messages) {
    std::vector<vst::VstMidiEvent> events(messages.size());
    std::vector<char> storage(sizeof(vst::VstEvents) + sizeof(void*) * messages.size());
    auto* list = reinterpret_cast<vst::VstEvents*>(storage.data());
    list->numEvents = int32_t(messages.size());
    for (size_t i = 0; i < messages.size(); ++i) {
      vst::VstMidiEvent& e = events[i];
      e = {};
      e.type = vst::kVstMidiType;
      e.byteSize = sizeof(vst::VstMidiEvent);
      e.deltaFrames = messages[i][0];
      for (int b = 0; b < 3; ++b)
        e.midiData[b] = char(messages[i][size_t(b) + 1]);
      vst::EventPointers(list)[i] = reinterpret_cast<vst::VstEvent*>(&e);
    }
    plug.Dispatch(vst::effProcessEvents, 0, 0, list, 0);
  }

  // One process call of `frames` frames; left then right.
  std::vector<float> Render(int frames) {
    std::vector<float> out(2 * size_t(frames), 0.0f);
    float* outs[2] = {out.data(), out.data() + frames};
    vst::AEffect* e = plug.GetAEffect();
    e->processReplacing(e, nullptr, outs, frames);
    return out;
  }

  // Notes starting and ending across several of the small blocks, then two
  // process calls of `frames`.
  std::vector<float> Play(int frames) {
    Send({{0, 0x90, 36, 120}, {700, 0x90, 48, 90}, {2100, 0x90, 60, 100}, {3000, 0x80, 36, 0}});
    std::vector<float> out = Render(frames);
    Send({{10, 0x80, 48, 0}, {frames / 2, 0x90, 41, 127}});
    const std::vector<float> second = Render(frames);
    out.insert(out.end(), second.begin(), second.end());
    return out;
  }

  Thudmaker plug{nullptr};
};

} // namespace

// Allocations of 2048 doubles or more while the block size grows from 256 to
// 2048 frames: the two output buffers of the binding (1-2), the instrument's
// four work buffers (3-6), then the effect units' work buffers: main filter
// (7-10), bass-layer filter (11-14), equalizer (15-18), main dump/expand
// (19-20) and bass-layer dump/expand (21-22). The voices own no sample
// buffers. Whichever of them fails, nothing is written past a buffer and the
// sound stays the same.
class FailedResize : public testing::TestWithParam<std::size_t> {};

TEST_P(FailedResize, KeepsPlayingInPiecesThatFit) {
  const std::size_t nth = GetParam();
  Instance reference(48000.0f, 256);
  Instance plug(48000.0f, 256);
  FailAllocation(nth, 2048 * sizeof(double));
  vst::AEffect* e = plug.plug.GetAEffect(); // as the host calls it
  e->dispatcher(e, vst::effSetBlockSize, 0, 2048, nullptr, 0.0f);
  ASSERT_TRUE(TakeAllocationFailure()) << "allocation " << nth << " of the resize happened";
  EXPECT_EQ(plug.Play(4096), reference.Play(4096));
}

INSTANTIATE_TEST_SUITE_P(EveryOwner, FailedResize,
                         testing::Values(1, 2, 3, 6, 7, 10, 11, 14, 15, 18, 19, 20, 21, 22));

// The list above names every allocation of the resize: there is no 23rd.
TEST(FailedResizeList, NamesEveryAllocationOfTheResize) {
  Instance plug(48000.0f, 256);
  FailAllocation(23, 2048 * sizeof(double));
  plug.plug.Dispatch(vst::effSetBlockSize, 0, 2048, nullptr, 0);
  EXPECT_FALSE(TakeAllocationFailure());
  EXPECT_EQ(plug.plug.PieceFrames(), 2048);
}

TEST(HugeBlockSize, CostsNoMoreThanTheLargestBuffersAndPlaysInPieces) {
  constexpr int kHuge = 65536;
  Instance reference(44100.0f, 512);
  Instance plug(44100.0f, 512);
  StartCountingAllocations();
  plug.plug.Dispatch(vst::effSetBlockSize, 0, kHuge, nullptr, 0);
  StopCountingAllocations();
  // Buffers for the whole block would take 64 voices x 5 x 65536 doubles
  // (168 MB) alone.
  EXPECT_LT(CountedBytes(), std::size_t(16) << 20);
  EXPECT_EQ(plug.plug.GetBlockSize(), kHuge);
  EXPECT_EQ(plug.Play(kHuge + 100), reference.Play(kHuge + 100));
}
