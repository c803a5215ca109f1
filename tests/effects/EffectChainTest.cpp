// Effect chain: settled equalizer shelves and dump/expand filters run in one
// loop; the output must be exactly what the units give one after the other,
// through glides into and out of that state, in blocks of any length.

#include "EffectTestSupport.h"

#include "effects/EffectChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Every unit of the main chain in its order, each over the whole block.
void ProcessUnitByUnit(EffectChain& c, double* left, double* right, int n) {
  c.mainFilter.Process(left, right, n);
  c.ringModulator.Process(left, right, n);
  c.phaser.Process(left, right, n);
  c.distortion.ReduceSampleRate(left, right, n);
  c.bitCrusher.Process(left, right, n);
  c.distortion.Gate(left, right, n);
  c.distortion.Shape(left, right, n);
  c.equalizer.Process(left, right, n);
  c.mainDumpExpand.Process(left, right, n);
}

struct Settings {
  double bass, mid, high, dumpExpand;
};

void Apply(EffectChain& c, const Settings& s) {
  c.equalizer.SetBass(s.bass);
  c.equalizer.SetMid(s.mid);
  c.equalizer.SetHigh(s.high);
  c.mainDumpExpand.SetAmount(s.dumpExpand);
}

class EffectChainSeries : public ::testing::TestWithParam<double> {};

TEST_P(EffectChainSeries, EqualsTheUnitsOneAfterTheOther) {
  const double fs = GetParam();
  auto fused = std::make_unique<EffectChain>();
  auto plain = std::make_unique<EffectChain>();
  for (EffectChain* c : {fused.get(), plain.get()})
    c->Reset(fs, 700);
  // Centre settings (all four filters in one loop), shelves gliding, the mid
  // band in use, dump/expand below its centre, and back to the centre.
  const Settings steps[] = {{0.5, 0.5, 0.5, 0.5}, {0.8, 0.5, 0.3, 0.7}, {0.8, 0.5, 0.3, 0.7},
                            {0.5, 0.9, 0.5, 0.5}, {0.5, 0.5, 0.5, 0.2}, {0.5, 0.5, 0.5, 0.5},
                            {0.5, 0.5, 0.5, 0.5}};
  const int blocks[] = {700, 1, 333, 64, 517, 2};
  FxTest::Stereo a = FxTest::Sine(40000, 97.0, fs, 0.8);
  FxTest::Stereo b = a;
  int start = 0;
  int block = 0;
  for (const Settings& s : steps) {
    Apply(*fused, s);
    Apply(*plain, s);
    const int end = start + 5000;
    while (start < end) {
      const int n = std::min(blocks[block++ % 6], end - start);
      fused->Process(a.left.data() + start, a.right.data() + start, n);
      ProcessUnitByUnit(*plain, b.left.data() + start, b.right.data() + start, n);
      start += n;
    }
  }
  int differing = 0;
  for (int i = 0; i < start; ++i)
    differing += a.left[i] != b.left[i] || a.right[i] != b.right[i];
  EXPECT_EQ(differing, 0);
  // The filters did work: the output is not the input.
  const FxTest::Stereo in = FxTest::Sine(40000, 97.0, fs, 0.8);
  EXPECT_NE(a.left[start - 1], in.left[start - 1]);
}

INSTANTIATE_TEST_SUITE_P(Rates, EffectChainSeries, ::testing::Values(44100.0, 96000.0));

} // namespace
