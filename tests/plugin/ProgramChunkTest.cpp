// Program slots and state chunks through the built plug-in.
#include "support/LoadedPlugin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

using namespace testhost;

namespace {
class ChunkTest : public ::testing::Test {
protected:
  void SetUp() override { Host::Current() = &host; }
  void TearDown() override { Host::Current() = nullptr; }
  std::string ProgramName(Plugin& p, int index) {
    char buf[256] = {};
    p.Dispatch(vst::effGetProgramNameIndexed, index, 0, buf);
    return buf;
  }
  Host host;
  Library lib;
};

int32_t ReadI32(const std::vector<uint8_t>& b, size_t at) {
  int32_t v;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}
} // namespace

TEST_F(ChunkTest, FreshInstanceHoldsTheFactoryBankAndPlaysProgramZero) {
  Plugin plug(lib);
  EXPECT_EQ(ProgramName(plug, 0), "#BASIC BASSDRUMS#");
  EXPECT_EQ(ProgramName(plug, 1), "GW Bassdrum");
  for (int i = 0; i < 128; ++i)
    EXPECT_FALSE(ProgramName(plug, i).empty()) << i;
  // The live values are program 0's: selecting it changes nothing.
  std::vector<float> live(105);
  for (int i = 0; i < 105; ++i)
    live[size_t(i)] = plug.Get(i);
  EXPECT_GT(live[87], 0.0f); // not the all-but-silent table default cutoff
  plug.Dispatch(vst::effSetProgram, 0, 0);
  for (int i = 0; i < 105; ++i)
    EXPECT_EQ(plug.Get(i), live[size_t(i)]) << i;
  char buf[16] = "untouched";
  EXPECT_EQ(plug.Dispatch(vst::effGetProgramNameIndexed, 128, 0, buf), 0);
  EXPECT_EQ(plug.Dispatch(vst::effGetProgram), 0);
}

TEST_F(ChunkTest, SelectAndRenamePrograms) {
  Plugin plug(lib);
  plug.Set(87, 0.7f);
  plug.Dispatch(vst::effSetProgram, 0, 5); // stores 0.7 in slot 0, loads slot 5
  EXPECT_EQ(plug.Dispatch(vst::effGetProgram), 5);
  plug.Set(87, 0.3f);
  plug.Dispatch(vst::effSetProgramName, 0, 0, const_cast<char*>("Deep Thump"));
  EXPECT_EQ(ProgramName(plug, 5), "Deep Thump");
  plug.Dispatch(vst::effSetProgram, 0, 0);
  EXPECT_FLOAT_EQ(plug.Get(87), 0.7f);
  plug.Dispatch(vst::effSetProgram, 0, 5); // the rename stored the sound too
  EXPECT_FLOAT_EQ(plug.Get(87), 0.3f);
  char name[64] = {};
  plug.Dispatch(vst::effGetProgramName, 0, 0, name);
  EXPECT_STREQ(name, "Deep Thump");
  plug.Dispatch(vst::effSetProgram, 0, 500); // invalid: nothing changes
  EXPECT_EQ(plug.Dispatch(vst::effGetProgram), 5);
}

TEST_F(ChunkTest, ProgramChunkMovesBetweenInstances) {
  Plugin a(lib), b(lib);
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(0.0f, 1.0f);
  std::vector<float> values(105);
  for (int i = 0; i < 105; ++i)
    a.Set(i, values[size_t(i)] = u(rng));
  auto chunk = a.GetChunk(false);
  ASSERT_EQ(chunk.size(), 848u);
  EXPECT_EQ(ReadI32(chunk, 0), 0x70666674);
  EXPECT_EQ(ReadI32(chunk, 4), 0x00010000);
  EXPECT_EQ(b.SetChunk(false, chunk), 1);
  for (int i = 0; i < 105; ++i)
    EXPECT_EQ(b.Get(i), values[size_t(i)]) << i;
}

TEST_F(ChunkTest, ChunkWithoutMagicIsABareStateRecord) {
  Plugin plug(lib);
  std::vector<uint8_t> record(105 * 8);
  for (int i = 0; i < 105; ++i) {
    double v = (i % 10) / 10.0;
    std::memcpy(record.data() + i * 8, &v, 8);
  }
  EXPECT_EQ(plug.SetChunk(false, record), 1);
  for (int i = 0; i < 105; ++i)
    EXPECT_FLOAT_EQ(plug.Get(i), float((i % 10) / 10.0)) << i;
}

TEST_F(ChunkTest, TruncatedProgramChunkFailsButKeepsWhatWasRead) {
  Plugin plug(lib);
  for (int i = 0; i < 105; ++i)
    plug.Set(i, 0.6f);
  std::vector<uint8_t> chunk(8 + 10 * 8 + 3);
  int32_t magic = 0x70666674, version = 0x00010000;
  std::memcpy(chunk.data(), &magic, 4);
  std::memcpy(chunk.data() + 4, &version, 4);
  for (int i = 0; i < 10; ++i) {
    double v = 0.25;
    std::memcpy(chunk.data() + 8 + i * 8, &v, 8);
  }
  EXPECT_EQ(plug.SetChunk(false, chunk), 0);
  for (int i = 0; i < 10; ++i)
    EXPECT_FLOAT_EQ(plug.Get(i), 0.25f);
  EXPECT_FLOAT_EQ(plug.Get(10), 0.0f); // the value cut short reads as 0
  EXPECT_FLOAT_EQ(plug.Get(11), 0.6f); // later ones keep theirs
  // Too short even for the header.
  EXPECT_EQ(plug.SetChunk(false, {0x74, 0x66}), 0);
  EXPECT_EQ(plug.SetChunk(true, {0x74, 0x66, 0x66, 0x70, 0, 0}), 0);
}

TEST_F(ChunkTest, BankChunkRoundTrip) {
  Plugin a(lib);
  a.Dispatch(vst::effSetProgram, 0, 3);
  a.Set(87, 0.125f);
  a.Dispatch(vst::effSetProgramName, 0, 0, const_cast<char*>("Sub Boom"));
  a.Dispatch(vst::effSetProgram, 0, 9);
  a.Set(87, 0.875f); // live value of the current program, stored by get-chunk
  auto bank = a.GetChunk(true);
  // header + 128 slots of (4 + name + 1 + 840)
  size_t expected = 8;
  for (int i = 0; i < 128; ++i)
    expected += 4 + ProgramName(a, i).size() + 1 + 840;
  EXPECT_EQ(bank.size(), expected);

  Plugin b(lib);
  EXPECT_EQ(b.SetChunk(true, bank), 1);
  EXPECT_EQ(ProgramName(b, 3), "Sub Boom");
  EXPECT_EQ(ProgramName(b, 4), ProgramName(a, 4));
  // The live values return to the current program's (0 in the new instance).
  EXPECT_EQ(b.Dispatch(vst::effGetProgram), 0);
  a.Dispatch(vst::effSetProgram, 0, 0);
  EXPECT_FLOAT_EQ(b.Get(87), a.Get(87));
  b.Dispatch(vst::effSetProgram, 0, 3);
  EXPECT_FLOAT_EQ(b.Get(87), 0.125f);
  b.Dispatch(vst::effSetProgram, 0, 9);
  EXPECT_FLOAT_EQ(b.Get(87), 0.875f);
}

TEST_F(ChunkTest, SelectingAnEmptySlotMakesAUserPreset) {
  Plugin a(lib);
  // A bank in which slots 2 and 4 hold no state.
  std::vector<uint8_t> bank;
  auto put = [&](const void* p, size_t n) {
    auto* b = static_cast<const uint8_t*>(p);
    bank.insert(bank.end(), b, b + n);
  };
  int32_t magic = 0x70666674, version = 0x00010000;
  put(&magic, 4);
  put(&version, 4);
  for (int slot = 0; slot < 128; ++slot) {
    std::string name = "p" + std::to_string(slot);
    int32_t len = int32_t(name.size());
    put(&len, 4);
    put(name.data(), name.size());
    uint8_t init = (slot == 2 || slot == 4) ? 0 : 1;
    put(&init, 1);
    if (init)
      for (int i = 0; i < 105; ++i) {
        double v = 0.5;
        put(&v, 8);
      }
  }
  ASSERT_EQ(a.SetChunk(true, bank), 1);
  a.Set(87, 0.4f);
  a.Dispatch(vst::effSetProgram, 0, 4);
  EXPECT_EQ(ProgramName(a, 4), "user preset 1");
  EXPECT_FLOAT_EQ(a.Get(87), 0.4f); // the sound does not change
  a.Dispatch(vst::effSetProgram, 0, 2);
  EXPECT_EQ(ProgramName(a, 2), "user preset 2");
}

TEST_F(ChunkTest, GarbageChunksNeverCrash) {
  Plugin plug(lib);
  std::mt19937 rng(42);
  for (int trial = 0; trial < 200; ++trial) {
    size_t size = size_t(rng() % 4000);
    std::vector<uint8_t> bytes(size);
    for (auto& b : bytes)
      b = uint8_t(rng());
    if (trial % 3 == 0 && size >= 8) { // with a valid header, so the bank reader runs
      int32_t magic = 0x70666674, version = 0x00010000;
      std::memcpy(bytes.data(), &magic, 4);
      std::memcpy(bytes.data() + 4, &version, 4);
    }
    plug.SetChunk(trial % 2 == 0, bytes);
    for (int i = 0; i < 105; ++i) {
      float v = plug.Get(i);
      ASSERT_TRUE(v >= 0.0f && v <= 1.0f) << "parameter " << i << " = " << v;
    }
  }
  // Empty, null and absurdly large claims are refused.
  EXPECT_EQ(plug.Dispatch(vst::effSetChunk, 0, 0, nullptr), 0);
  uint8_t small[8] = {};
  EXPECT_EQ(plug.Dispatch(vst::effSetChunk, 0, intptr_t(1) << 40, small), 0);
  EXPECT_EQ(plug.Dispatch(vst::effSetChunk, 1, -5, small), 0);
  EXPECT_EQ(plug.Dispatch(vst::effGetChunk, 0, 0, nullptr), 0);
}

// A host that passes back memory of the chunk it was given: the bank without
// its header, and the program record inside a program chunk. The plug-in
// reads them as it reads the same bytes anywhere else.
TEST_F(ChunkTest, ChunkHandedBackFromInsideTheLastChunk) {
  Plugin a(lib), b(lib);
  for (Plugin* p : {&a, &b}) {
    p->Dispatch(vst::effSetProgram, 0, 7);
    p->Set(87, 0.3f);
  }
  for (const bool bank : {true, false}) {
    void* data = nullptr;
    const intptr_t size = a.Dispatch(vst::effGetChunk, bank ? 0 : 1, 0, &data);
    ASSERT_GT(size, 8);
    uint8_t* inside = static_cast<uint8_t*>(data) + 8;
    const std::vector<uint8_t> copy(inside, inside + size - 8);
    b.GetChunk(bank); // the same history: get chunk stores the current program
    EXPECT_EQ(a.Dispatch(vst::effSetChunk, bank ? 0 : 1, size - 8, inside), b.SetChunk(bank, copy))
        << (bank ? "bank" : "program");
    EXPECT_EQ(a.GetChunk(true), b.GetChunk(true)) << (bank ? "bank" : "program");
  }
}
