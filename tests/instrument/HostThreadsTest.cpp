// Parameter values from the host's other threads never wait for the audio
// thread: set parameter stores the value without the plug-in lock, get
// parameter answers it at once, and the next block applies it through the
// one write path. Values a newer write replaces are never applied after it.
#include "instrument/Thudmaker.h"
#include "synth/ParamIds.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using namespace Grindwerk;

namespace {

void Prepare(Thudmaker& plug) {
  plug.Dispatch(vst::effOpen, 0, 0, nullptr, 0);
  plug.Dispatch(vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
  plug.Dispatch(vst::effSetBlockSize, 0, 256, nullptr, 0);
  plug.Dispatch(vst::effMainsChanged, 0, 1, nullptr, 0);
}

void RenderBlock(Thudmaker& plug) {
  std::vector<float> l(256), r(256);
  float* outs[2] = {l.data(), r.data()};
  vst::AEffect* e = plug.GetAEffect();
  e->processReplacing(e, nullptr, outs, 256);
}

} // namespace

TEST(HostThreads, SetParameterNeverWaitsForABlockInProgress) {
  Thudmaker plug(nullptr);
  Prepare(plug);
  vst::AEffect* e = plug.GetAEffect();
  float seen = -1.0f;
  bool finished = false;
  {
    // The audio thread is inside a block: it holds the plug-in lock.
    std::unique_lock<std::recursive_mutex> block(plug.Mutex());
    std::packaged_task<void()> control([&] {
      e->setParameter(e, kOutputVolume, 0.25f);
      seen = e->getParameter(e, kOutputVolume);
    });
    std::future<void> done = control.get_future();
    std::thread thread(std::move(control));
    // Generous: a call that does not wait returns in microseconds.
    finished = done.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    block.unlock();
    thread.join();
  }
  EXPECT_TRUE(finished) << "set or get parameter waited for the audio thread";
  EXPECT_EQ(seen, 0.25f);
  RenderBlock(plug); // the next block applies it
  EXPECT_EQ(plug.Settings()[kOutputVolume], double(0.25f));
  EXPECT_EQ(e->getParameter(e, kOutputVolume), 0.25f);
}

TEST(HostThreads, WaitingValuesReachTheInstrumentWithTheNextBlock) {
  Thudmaker plug(nullptr);
  Prepare(plug);
  vst::AEffect* e = plug.GetAEffect();
  // While audio runs, values wait; get parameter already answers them.
  e->setParameter(e, kFilterCutoff, 0.125f);
  e->setParameter(e, kFilterResonance, 0.5f);
  EXPECT_EQ(e->getParameter(e, kFilterCutoff), 0.125f);
  RenderBlock(plug);
  EXPECT_EQ(plug.Settings()[kFilterCutoff], double(0.125f));
  EXPECT_EQ(plug.Settings()[kFilterResonance], 0.5);
  // Texts and state already show a waiting value; the block applies it.
  e->setParameter(e, kFilterCutoff, 1.0f);
  char waiting[64] = {}, applied[64] = {};
  plug.Dispatch(vst::effGetParamDisplay, kFilterCutoff, 0, waiting, 0);
  void* data = nullptr;
  const intptr_t size = plug.Dispatch(vst::effGetChunk, 1, 0, &data, 0);
  ASSERT_EQ(size, 8 + 8 * kNumParams);
  double stored = 0.0;
  std::memcpy(&stored, static_cast<uint8_t*>(data) + 8 + 8 * kFilterCutoff, 8);
  EXPECT_EQ(stored, 1.0);
  RenderBlock(plug);
  EXPECT_EQ(plug.Settings()[kFilterCutoff], 1.0);
  plug.Dispatch(vst::effGetParamDisplay, kFilterCutoff, 0, applied, 0);
  EXPECT_STREQ(waiting, applied);
  // Suspending applies them; after it values are applied at once.
  e->setParameter(e, kFilterCutoff, 0.75f);
  plug.Dispatch(vst::effMainsChanged, 0, 0, nullptr, 0);
  EXPECT_EQ(plug.Settings()[kFilterCutoff], 0.75);
  e->setParameter(e, kFilterCutoff, 0.5f);
  EXPECT_EQ(plug.Settings()[kFilterCutoff], 0.5);
}

TEST(HostThreads, ANewerProgramOrChunkWinsOverAnOlderWaitingValue) {
  Thudmaker plug(nullptr);
  Prepare(plug);
  vst::AEffect* e = plug.GetAEffect();
  void* data = nullptr;
  const intptr_t size = plug.Dispatch(vst::effGetChunk, 1, 0, &data, 0);
  ASSERT_GT(size, 0);
  const std::vector<uint8_t> chunk(static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  const double stored = plug.Settings()[kOutputPan];
  e->setParameter(e, kOutputPan, 0.9f); // waits
  std::vector<uint8_t> bytes = chunk;
  ASSERT_EQ(plug.Dispatch(vst::effSetChunk, 1, intptr_t(bytes.size()), bytes.data(), 0), 1);
  RenderBlock(plug);
  EXPECT_EQ(plug.Settings()[kOutputPan], stored);
  EXPECT_EQ(e->getParameter(e, kOutputPan), float(stored));
}

// Notes sent while the instrument is suspended, or for times far ahead, wait
// in a bounded queue; the instrument still plays afterwards.
TEST(HostThreads, EventFloodsStayBounded) {
  Thudmaker plug(nullptr);
  Prepare(plug);
  plug.Dispatch(vst::effMainsChanged, 0, 0, nullptr, 0);
  std::vector<vst::VstMidiEvent> events(2000);
  std::vector<char> storage(sizeof(vst::VstEvents) + sizeof(void*) * events.size());
  auto* list = reinterpret_cast<vst::VstEvents*>(storage.data());
  list->numEvents = int32_t(events.size());
  for (int round = 0; round < 100; ++round) {
    for (size_t i = 0; i < events.size(); ++i) {
      vst::VstMidiEvent& m = events[i];
      m = {};
      m.type = vst::kVstMidiType;
      m.byteSize = sizeof(m);
      // Half within the next block, half far ahead.
      m.deltaFrames = i % 2 ? int32_t(i % 256) : int32_t(1 << 24) + int32_t(i);
      m.midiData[0] = char(0x90);
      m.midiData[1] = char(i % 128);
      m.midiData[2] = 100;
      vst::EventPointers(list)[i] = reinterpret_cast<vst::VstEvent*>(&m);
    }
    plug.Dispatch(vst::effProcessEvents, 0, 0, list, 0);
  }
  EXPECT_LE(plug.Notes().Pending(), NoteQueue::kMaxPending);
  EXPECT_EQ(plug.Notes().Dropped(), 200000 - plug.Notes().Pending());
  plug.Dispatch(vst::effMainsChanged, 0, 1, nullptr, 0);
  for (int block = 0; block < 4; ++block)
    RenderBlock(plug);
  EXPECT_EQ(plug.Notes().Pending(), 0);
}
