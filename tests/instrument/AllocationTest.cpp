// The audio path allocates nothing: global operator new is counted while the
// instrument renders blocks with notes starting, releasing and parameters
// moving between blocks.
#include "instrument/Thudmaker.h"
#include "synth/ParamIds.h"

#include <gtest/gtest.h>

#include "support/AllocationCounter.h"

#include <random>
#include <vector>

using namespace testsupport;

// The probe is held in a volatile pointer so the new and delete pair stays in the test. Seeing
// exactly one counted allocation shows the counter catches global operator new before the zero at
// the end is trusted.
TEST(AudioPath, AllocatesNothing) {
  // The counter itself works.
  StartCountingAllocations();
  void* volatile probe = ::operator new(16);
  ::operator delete(probe);
  ASSERT_EQ(StopCountingAllocations(), 1u);

  Thudmaker plug(nullptr);
  vst::AEffect* e = plug.GetAEffect();
  plug.Dispatch(vst::effOpen, 0, 0, nullptr, 0);
  plug.Dispatch(vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
  plug.Dispatch(vst::effSetBlockSize, 0, 256, nullptr, 0);
  plug.Dispatch(vst::effMainsChanged, 0, 1, nullptr, 0);
  // The parameter is set and announced before any counting starts, so whatever that change costs
  // is spent outside the measured blocks.
  plug.GetParam(Grindwerk::kUnisonVoices)->Set(1.0);
  plug.ParameterChanged(Grindwerk::kUnisonVoices);

  std::vector<float> l(256), r(256);
  float* outs[2] = {l.data(), r.data()};
  std::mt19937 rng(5);
  size_t allocations = 0;
  for (int block = 0; block < 200; ++block) {
    IMidiMsg on;
    // Offsets run from 0 to 255, so each note on falls inside the 256-frame block that follows it.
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
    // Indexes run from 0 to 104, and values from 0.000 to 0.999 in steps of 0.001.
    e->setParameter(e, int(rng() % 105), float(rng() % 1000) / 1000.0f);
    // Counting covers only the process call: the MIDI and setParameter calls above happen outside
    // it.
    StartCountingAllocations();
    e->processReplacing(e, nullptr, outs, 256);
    allocations += StopCountingAllocations();
  }
  EXPECT_EQ(allocations, 0u);
}
