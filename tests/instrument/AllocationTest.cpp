// The audio path allocates nothing: global operator new is counted while the
// instrument renders blocks with notes starting, releasing and parameters
// moving between blocks.
#include "instrument/Thudmaker.h"
#include "synth/ParamIds.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <random>
#include <vector>

namespace {
std::atomic<long> gAllocations{0};
std::atomic<bool> gCounting{false};
} // namespace

// The replacements pair malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (gCounting) ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  return operator new(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

TEST(AudioPath, AllocatesNothing) {
  // The counter itself works.
  gCounting = true;
  { std::vector<int> probe(size_t(3 + gAllocations.load())); }
  gCounting = false;
  ASSERT_EQ(gAllocations.load(), 1);
  gAllocations = 0;

  Thudmaker plug(nullptr);
  vst::AEffect* e = plug.GetAEffect();
  plug.Dispatch(vst::effOpen, 0, 0, nullptr, 0);
  plug.Dispatch(vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
  plug.Dispatch(vst::effSetBlockSize, 0, 256, nullptr, 0);
  plug.Dispatch(vst::effMainsChanged, 0, 1, nullptr, 0);
  plug.GetParam(Grindwerk::kUnisonVoices)->Set(1.0);
  plug.ParameterChanged(Grindwerk::kUnisonVoices);

  std::vector<float> l(256), r(256);
  float* outs[2] = {l.data(), r.data()};
  std::mt19937 rng(5);
  for (int block = 0; block < 200; ++block) {
    IMidiMsg on;
    on.offset = int(rng() % 256);
    on.status = 0x90;
    on.data1 = uint8_t(30 + rng() % 60);
    on.data2 = 100;
    plug.HandleMidiMessage(on);
    if (block % 3 == 0) {
      IMidiMsg off = on;
      off.status = 0x80;
      off.offset = int(rng() % 256);
      plug.HandleMidiMessage(off);
    }
    e->setParameter(e, int(rng() % 105), float(rng() % 1000) / 1000.0f);
    gCounting = true;
    e->processReplacing(e, nullptr, outs, 256);
    gCounting = false;
  }
  EXPECT_EQ(gAllocations.load(), 0);
}
