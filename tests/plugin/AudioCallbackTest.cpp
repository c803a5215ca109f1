// Audio callbacks of the built plug-in: replacing overwrites, accumulating
// adds, and hosts that skip set-up or pass odd sizes get silence, not a crash.
#include "support/LoadedPlugin.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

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

// Two instances given the same notes: one replaces, one accumulates onto a
// buffer that already holds 0.5, one renders doubles.
TEST_F(AudioTest, ReplacingOverwritesAccumulatingAdds) {
  Plugin a(lib), b(lib), c(lib);
  for (Plugin* p : {&a, &b, &c}) {
    p->Start(48000.0f, 256);
    p->Set(99, 1.0f); // "Bypass all effects": the voices alone
  }
  vst::AEffect *ea = a.effect(), *eb = b.effect(), *ec = c.effect();
  bool heard = false;
  for (int block = 0; block < 40; ++block) {
    if (block == 1)
      for (Plugin* p : {&a, &b, &c})
        p->SendMidi({{17, 0x90, 48, 110}});
    std::vector<float> l(256, 0.5f), r(256, 0.5f), al(256, 0.5f), ar(256, 0.5f);
    float* outs[2] = {l.data(), r.data()};
    float* acc[2] = {al.data(), ar.data()};
    std::vector<double> dl(256, 0.5), dr(256, 0.5);
    double* douts[2] = {dl.data(), dr.data()};
    ea->processReplacing(ea, nullptr, outs, 256);
    eb->process(eb, nullptr, acc, 256);
    ec->processDoubleReplacing(ec, nullptr, douts, 256);
    for (size_t i = 0; i < 256; ++i) {
      ASSERT_EQ(al[i], 0.5f + l[i]) << block << ":" << i;
      ASSERT_EQ(ar[i], 0.5f + r[i]);
      ASSERT_EQ(float(dl[i]), l[i]);
      heard = heard || std::fabs(l[i]) > 0.01f;
    }
  }
  EXPECT_TRUE(heard);
  // Every callback announces that the plug-in wants MIDI.
  EXPECT_GE(host.CallsWith(vst::audioMasterWantMidi).size(), 120u);
}

// A host block longer than the block size gives the same audio as the same
// frames handed over in block-size pieces.
TEST_F(AudioTest, MoreFramesThanTheBlockSizeAreProcessedInPieces) {
  Plugin whole(lib), pieces(lib);
  for (Plugin* p : {&whole, &pieces}) {
    p->Start(44100.0f, 64);
    p->SendMidi({{10, 0x90, 40, 100}, {3000, 0x80, 40, 0}});
  }
  std::vector<float> l(5000), r(5000);
  float* outs[2] = {l.data(), r.data()};
  whole.effect()->processReplacing(whole.effect(), nullptr, outs, 5000);
  std::vector<float> pl(5000), pr(5000);
  for (int pos = 0; pos < 5000; pos += 64) {
    float* o[2] = {pl.data() + pos, pr.data() + pos};
    pieces.effect()->processReplacing(pieces.effect(), nullptr, o, std::min(64, 5000 - pos));
    // Events beyond a block wait for the later block they fall in.
  }
  EXPECT_EQ(l, pl);
  EXPECT_EQ(r, pr);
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
      ASSERT_GT(std::strlen(name), 0u) << i;
    }
    plug.Set(65, 0.35f);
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

// Event lists are as long as numEvents says, far past the two entries the
// list declares: an event at any position takes effect.
TEST_F(AudioTest, EveryEventOfALongListTakesEffect) {
  for (int position : {2, 5, 40}) {
    Plugin plug(lib);
    plug.Start();
    std::vector<std::array<int, 4>> messages(size_t(position), {0, 0xB0, 7, 100});
    messages.push_back({0, 0x90, 36, 127}); // the only note on
    plug.SendMidi(messages);
    std::vector<float> l, r;
    plug.Render(l, r, 4096);
    float peak = 0.0f;
    for (float x : l)
      peak = std::max(peak, std::fabs(x));
    EXPECT_GT(peak, 0.01f) << "note on at position " << position;
  }
}
