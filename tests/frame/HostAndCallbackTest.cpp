// Host identification, MIDI intake and the audio callbacks of the binding,
// on a small test plug-in built on the frame.
#include "FrameTestPlug.h"
#include "frame/HostTable.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

namespace {
// Holds the product name and vendor version this fake host reports, and counts product-name
// requests so a test can check how often the plug asks.
struct FakeHost {
  std::string product;
  intptr_t vendorVersion = 0;
  int productAsks = 0;
};
// A global, because the host callback is a plain function pointer with no user data. Tests point
// it at a local FakeHost and reset it to null before that host goes out of scope.
FakeHost* gHost = nullptr;

// Answers only the product-name and vendor-version queries. With no host set, or for any other
// opcode, it returns 0. The product name is copied into ptr unbounded, so it must fit the caller's
// buffer.
intptr_t FakeCallback(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void* ptr, float) {
  if (!gHost) return 0;
  if (opcode == vst::audioMasterGetProductString) {
    ++gHost->productAsks;
    std::strcpy(static_cast<char*>(ptr), gHost->product.c_str());
    return 1;
  }
  if (opcode == vst::audioMasterGetVendorVersion) return gHost->vendorVersion;
  return 0;
}
} // namespace

// Matching is not case-sensitive and need not cover the whole name: "reaper64 portable" still
// finds REAPER, and "Studio One by PreSonus" finds Studio One. An empty name and a null pointer
// both give kHostUnknown.
TEST(HostTable, LookUp) {
  const struct {
    const char* product;
    int host;
  } cases[] = {
      {"REAPER", kHostReaper},
      {"reaper64 portable", kHostReaper},
      {"Ableton Live 11", kHostAbletonLive},
      {"Cubase Live edition", kHostCubase},
      {"Adobe Audition", kHostAudition},
      {"Ardour", kHostArdour},
      {"Studio One by PreSonus", kHostStudioOne},
      {"", kHostUnknown},
      {"Some Other Host", kHostUnknown},
  };
  for (auto& c : cases)
    EXPECT_EQ(LookUpHost(c.product), c.host) << c.product;
  EXPECT_EQ(LookUpHost(nullptr), kHostUnknown);
}

TEST(HostTable, VersionPacking) {
  // The decimal version is split into two-digit groups, and each group becomes one byte: 10502
  // gives 1, 05, 02, which is 0x010502. 2400 gives 0, 24, 00, which is 0x001800 because 24 is
  // 0x18.
  EXPECT_EQ(PackHostVersion(10502), 0x010502);
  EXPECT_EQ(PackHostVersion(2400), 0x001800);
  EXPECT_EQ(PackHostVersion(0), 0);
  EXPECT_TRUE(HostLimitsToStereo(kHostAudition));
  EXPECT_FALSE(HostLimitsToStereo(kHostReaper));
}

// The host reads -1 until the first effOpen. The second open does not ask again, so productAsks
// stays 1. Version 60102 packs to 0x060102.
TEST(HostIdentity, AskedOnceAtFirstOpen) {
  FakeHost host{"REAPER", 60102};
  gHost = &host;
  {
    FrameTestPlug plug(FakeCallback);
    EXPECT_EQ(plug.GetHost(), -1);
    plug.Dispatch(vst::effOpen, 0, 0, nullptr, 0);
    plug.Dispatch(vst::effOpen, 0, 0, nullptr, 0);
    EXPECT_EQ(plug.GetHost(), kHostReaper);
    EXPECT_EQ(plug.GetHostVersion(), 0x060102);
    EXPECT_EQ(host.productAsks, 1);
  }
  // An empty product name is cached as unknown and still asked for only once. The version stays 0
  // even though this host reports 1234.
  FakeHost silent{"", 1234};
  gHost = &silent;
  {
    FrameTestPlug plug(FakeCallback);
    EXPECT_EQ(plug.HostIdentity(), 0);
    EXPECT_EQ(plug.HostIdentity(), 0);
    EXPECT_EQ(plug.GetHostVersion(), 0);
    EXPECT_EQ(silent.productAsks, 1);
  }
  // Cleared so later tests that reach FakeCallback take its null path.
  gHost = nullptr;
}

// effOpen calls ParameterChanged for every index, in ascending order.
TEST(Binding, OpenAnnouncesEveryParameterInOrder) {
  FrameTestPlug plug;
  plug.Dispatch(vst::effOpen, 0, 0, nullptr, 0);
  EXPECT_EQ(plug.changed, (std::vector<int>{0, 1, 2, 3}));
}

// Events arrive in list order, not in deltaFrames order: a at 40 comes before b at 5. The null
// slot is skipped, and the sysex event goes to HandleSysEx rather than HandleMidiMessage.
TEST(Binding, MidiEventsArriveInListOrder) {
  FrameTestPlug plug;
  vst::VstMidiEvent a{}, b{}, c{};
  for (auto* e : {&a, &b, &c}) {
    e->type = vst::kVstMidiType;
    e->byteSize = sizeof(vst::VstMidiEvent);
  }
  a.deltaFrames = 40;
  a.midiData[0] = char(0x90), a.midiData[1] = 60, a.midiData[2] = 100;
  b.deltaFrames = 5;
  b.midiData[0] = char(0x83), b.midiData[1] = 61, b.midiData[2] = 0;
  char dump[3] = {char(0xF0), 1, char(0xF7)};
  vst::VstMidiSysexEvent s{};
  s.type = vst::kVstSysExType;
  s.deltaFrames = 7;
  s.dumpBytes = 3;
  s.sysexDump = dump;
  c.deltaFrames = 0;
  c.midiData[0] = char(0xB0), c.midiData[1] = 7, c.midiData[2] = 127;
  // VstEvents declares only two event slots, so three more pointers' worth of bytes are allocated
  // to hold five.
  std::vector<char> storage(sizeof(vst::VstEvents) + 3 * sizeof(void*));
  auto* list = reinterpret_cast<vst::VstEvents*>(storage.data());
  list->numEvents = 5;
  // The list really holds numEvents pointers past the declared two.
  auto** slots =
      reinterpret_cast<vst::VstEvent**>(storage.data() + offsetof(vst::VstEvents, events));
  slots[0] = reinterpret_cast<vst::VstEvent*>(&a);
  slots[1] = nullptr;
  slots[2] = reinterpret_cast<vst::VstEvent*>(&b);
  slots[3] = reinterpret_cast<vst::VstEvent*>(&s);
  slots[4] = reinterpret_cast<vst::VstEvent*>(&c);
  EXPECT_EQ(plug.Dispatch(vst::effProcessEvents, 0, 0, list, 0), 1);
  ASSERT_EQ(plug.midi.size(), 3u);
  EXPECT_EQ(plug.midi[0].offset, 40);
  EXPECT_EQ(plug.midi[0].status, 0x90);
  EXPECT_EQ(plug.midi[0].data1, 60);
  EXPECT_EQ(plug.midi[0].data2, 100);
  EXPECT_EQ(plug.midi[1].offset, 5);
  // 0x83 is a note-off, and its low nibble gives channel 3.
  EXPECT_EQ(plug.midi[1].StatusMsg(), IMidiMsg::kNoteOff);
  EXPECT_EQ(plug.midi[1].Channel(), 3);
  EXPECT_EQ(plug.midi[2].status, 0xB0);
  ASSERT_EQ(plug.sysex.size(), 1u);
  EXPECT_EQ(plug.sysex[0].offset, 7);
  EXPECT_EQ(plug.sysex[0].size, 3);
}

namespace {
// Sample rate, block size, then resume. The binding processes nothing unless all three are set.
void Prepare(FrameTestPlug& plug, int block) {
  plug.Dispatch(vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
  plug.Dispatch(vst::effSetBlockSize, 0, block, nullptr, 0);
  plug.Dispatch(vst::effMainsChanged, 0, 1, nullptr, 0);
}
} // namespace

// process adds to the output: 1.0 plus 0.001 gives 1.001, and 1.0 plus 0.064 gives 1.064.
// processReplacing overwrites, while the plug's sample counter keeps running: sample 65 gives
// 0.065 and sample 128 gives 0.128.
TEST(Binding, AccumulatingAddsAndReplacingOverwrites) {
  FrameTestPlug plug;
  Prepare(plug, 64);
  std::vector<float> l(64, 1.0f), r(64, 1.0f);
  float* outs[2] = {l.data(), r.data()};
  vst::AEffect* e = plug.GetAEffect();
  e->process(e, nullptr, outs, 64);
  EXPECT_FLOAT_EQ(l[0], 1.001f);
  EXPECT_FLOAT_EQ(r[63], 1.064f);
  e->processReplacing(e, nullptr, outs, 64);
  EXPECT_FLOAT_EQ(l[0], 0.065f);
  EXPECT_FLOAT_EQ(r[63], 0.128f);
}

// 350 host frames with block size 100 become ProcessBlock calls of 100, 100, 100 and 50. The
// double path then continues the counter from 350, so its 250th sample is 0.6.
TEST(Binding, LongHostBlocksAreCutToTheBlockSize) {
  FrameTestPlug plug;
  Prepare(plug, 100);
  std::vector<float> l(350), r(350);
  float* outs[2] = {l.data(), r.data()};
  vst::AEffect* e = plug.GetAEffect();
  e->processReplacing(e, nullptr, outs, 350);
  EXPECT_EQ(plug.blocks, (std::vector<int>{100, 100, 100, 50}));
  for (int i = 0; i < 350; ++i)
    ASSERT_FLOAT_EQ(l[size_t(i)], 0.001f * float(i + 1));
  std::vector<double> dl(250), dr(250);
  double* douts[2] = {dl.data(), dr.data()};
  e->processDoubleReplacing(e, nullptr, douts, 250);
  EXPECT_EQ(dl[249], 0.001 * 600);
}

// Before resume, and while the block size or sample rate is 0, ProcessBlock is never called. l[0]
// changing from 0.5 to 0.0 shows the outputs are cleared instead.
TEST(Binding, NoProcessingBeforeResumeOrWithoutSizes) {
  FrameTestPlug plug;
  std::vector<float> l(32, 0.5f), r(32, 0.5f);
  float* outs[2] = {l.data(), r.data()};
  vst::AEffect* e = plug.GetAEffect();
  e->processReplacing(e, nullptr, outs, 32); // never resumed
  EXPECT_TRUE(plug.blocks.empty());
  EXPECT_EQ(l[0], 0.0f);
  plug.Dispatch(vst::effSetBlockSize, 0, 0, nullptr, 0);
  plug.Dispatch(vst::effMainsChanged, 0, 1, nullptr, 0);
  e->processReplacing(e, nullptr, outs, 32); // block size 0
  EXPECT_TRUE(plug.blocks.empty());
  plug.Dispatch(vst::effSetBlockSize, 0, 32, nullptr, 0);
  plug.Dispatch(vst::effSetSampleRate, 0, 0, nullptr, 0.0f);
  e->processReplacing(e, nullptr, outs, 32); // sample rate 0
  EXPECT_TRUE(plug.blocks.empty());
  plug.Dispatch(vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
  e->processReplacing(e, nullptr, outs, 32);
  EXPECT_EQ(plug.blocks.size(), 1u);
}
