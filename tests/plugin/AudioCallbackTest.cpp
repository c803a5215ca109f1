// Audio callbacks of the built plug-in: replacing overwrites, accumulating
// adds, and hosts that skip set-up or pass odd sizes get silence, not a crash.
#include "support/LoadedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace testhost;

namespace {
class AudioTest : public ::testing::Test {
protected:
  void SetUp() override { Host::Current() = &host; }
  void TearDown() override { Host::Current() = nullptr; }
  Host host;
  Library lib;
};

bool AllEqual(const std::vector<float>& v, float x) {
  for (float s : v)
    if (s != x) return false;
  return true;
}
} // namespace

TEST_F(AudioTest, ReplacingOverwritesAccumulatingAdds) {
  Plugin plug(lib);
  plug.Start(48000.0f, 256);
  std::vector<float> l(256, 0.5f), r(256, 0.5f);
  float* outs[2] = {l.data(), r.data()};
  vst::AEffect* e = plug.effect();
  e->process(e, nullptr, outs, 256);
  // Nothing plays: the accumulating callback leaves the host's samples.
  EXPECT_TRUE(AllEqual(l, 0.5f));
  EXPECT_TRUE(AllEqual(r, 0.5f));
  e->processReplacing(e, nullptr, outs, 256);
  EXPECT_TRUE(AllEqual(l, 0.0f));
  EXPECT_TRUE(AllEqual(r, 0.0f));
  std::vector<double> dl(256, 0.5), dr(256, 0.5);
  double* douts[2] = {dl.data(), dr.data()};
  e->processDoubleReplacing(e, nullptr, douts, 256);
  for (double s : dl)
    ASSERT_EQ(s, 0.0);
  // Every callback announces that the plug-in wants MIDI.
  EXPECT_GE(host.CallsWith(vst::audioMasterWantMidi).size(), 3u);
}

TEST_F(AudioTest, MoreFramesThanTheBlockSizeAreProcessedInPieces) {
  Plugin plug(lib);
  plug.Start(44100.0f, 64);
  std::vector<float> l(5000, 0.25f), r(5000, 0.25f);
  float* outs[2] = {l.data(), r.data()};
  plug.effect()->processReplacing(plug.effect(), nullptr, outs, 5000);
  EXPECT_TRUE(AllEqual(l, 0.0f));
  std::vector<double> dl(3000, 0.25), dr(3000, 0.25);
  double* douts[2] = {dl.data(), dr.data()};
  plug.effect()->processDoubleReplacing(plug.effect(), nullptr, douts, 3000);
  for (double s : dr)
    ASSERT_EQ(s, 0.0);
}

TEST_F(AudioTest, UnpreparedInstancesAnswerAndStaySilent) {
  // What short-lived scanner instances do: no rate, zero sizes, no resume.
  for (int variant = 0; variant < 3; ++variant) {
    Plugin plug(lib);
    plug.Dispatch(vst::effOpen);
    if (variant >= 1) {
      plug.Dispatch(vst::effSetSampleRate, 0, 0, nullptr, 0.0f);
      plug.Dispatch(vst::effSetBlockSize, 0, 0);
    }
    if (variant == 2) plug.Dispatch(vst::effMainsChanged, 0, 1);
    plug.SendMidi({{0, 0x90, 36, 100}});
    std::vector<float> l(300, 0.5f), r(300, 0.5f);
    float* outs[2] = {l.data(), r.data()};
    plug.effect()->processReplacing(plug.effect(), nullptr, outs, 300);
    EXPECT_TRUE(AllEqual(l, 0.0f)) << variant;
    EXPECT_TRUE(AllEqual(r, 0.0f)) << variant;
    for (int i = 0; i < 128; ++i) {
      char name[64] = {};
      plug.Dispatch(vst::effGetProgramNameIndexed, i, 0, name);
      ASSERT_STREQ(name, "-");
    }
    EXPECT_EQ(plug.Text(vst::effGetParamDisplay, 65), "0.350");
    // Suspending and resuming again still works.
    plug.Dispatch(vst::effMainsChanged, 0, 0);
    plug.Dispatch(vst::effMainsChanged, 0, 1);
  }
}

TEST_F(AudioTest, NullAndEmptyEventListsAreHarmless) {
  Plugin plug(lib);
  plug.Start();
  EXPECT_EQ(plug.Dispatch(vst::effProcessEvents, 0, 0, nullptr), 0);
  vst::VstEvents empty{};
  EXPECT_EQ(plug.Dispatch(vst::effProcessEvents, 0, 0, &empty), 1);
  // A list with a null entry and an event of an unknown type.
  vst::VstEvent odd{};
  odd.type = 3;
  vst::VstEvents list{};
  list.numEvents = 2;
  list.events[0] = nullptr;
  list.events[1] = &odd;
  EXPECT_EQ(plug.Dispatch(vst::effProcessEvents, 0, 0, &list), 1);
}
