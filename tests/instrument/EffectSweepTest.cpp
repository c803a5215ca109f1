// Random sweeps over every effect parameter with a signal running, at sample
// rates from 22050 to 192000 Hz: every unit's output stays finite and bounded.
// Also: the audio path allocates nothing.

#include "effects/EffectTestSupport.h"
#include "support/AllocationCounter.h"

#include "instrument/Engine.h"
#include "instrument/ParameterSetters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace Grindwerk;

namespace {

// Every test sizes the chain for this block length through Reset. The random blocks are between 1
// and this many frames long.
constexpr int kMaxBlock = 512;

// Every parameter of the effect section as the instrument applies it, plus
// the ring modulator's sync to a played note.
std::vector<std::function<void(double)>> Setters(Engine& engine) {
  std::vector<std::function<void(double)>> setters;
  // Every id from kEqBass through kPhaserRate inclusive becomes one setter. The lambdas hold the
  // engine by reference, so they must not outlive it.
  for (int index = kEqBass; index <= kPhaserRate; ++index)
    setters.push_back([&engine, index](double v) { ApplyParameter(engine, index, v); });
  EffectChain& chain = engine.effects;
  // Maps 0..1 linearly to 0..10000 Hz, e.g. 0.44 gives 4400 Hz.
  setters.push_back([&chain](double v) { chain.ringModulator.SetFrequencyHz(v * 10000.0); });
  return setters;
}

struct Stage {
  const char* name;
  std::function<void(EffectChain&, double*, double*, int)> run;
};

const std::vector<Stage>& Stages() {
  // Built once on first use. The order is the order of processing: each stage works in place on
  // the buffers the previous one left.
  static const std::vector<Stage> stages = {
      {"filter unit",
       [](EffectChain& c, double* l, double* r, int n) { c.mainFilter.Process(l, r, n); }},
      {"ring modulator",
       [](EffectChain& c, double* l, double* r, int n) { c.ringModulator.Process(l, r, n); }},
      {"phaser", [](EffectChain& c, double* l, double* r, int n) { c.phaser.Process(l, r, n); }},
      {"sample-rate reduction",
       [](EffectChain& c, double* l, double* r, int n) { c.distortion.ReduceSampleRate(l, r, n); }},
      {"bit crusher",
       [](EffectChain& c, double* l, double* r, int n) { c.bitCrusher.Process(l, r, n); }},
      {"gate", [](EffectChain& c, double* l, double* r, int n) { c.distortion.Gate(l, r, n); }},
      {"shaper", [](EffectChain& c, double* l, double* r, int n) { c.distortion.Shape(l, r, n); }},
      {"equalizer",
       [](EffectChain& c, double* l, double* r, int n) { c.equalizer.Process(l, r, n); }},
      {"dump/expand",
       [](EffectChain& c, double* l, double* r, int n) { c.mainDumpExpand.Process(l, r, n); }},
      {"bass dump/expand",
       [](EffectChain& c, double* l, double* r, int n) { c.bassDumpExpand.Process(l, r, n); }},
      {"bass filter",
       [](EffectChain& c, double* l, double* r, int n) { c.bassFilter.Process(l, r, n); }},
  };
  return stages;
}

double RandomValue(std::mt19937& rng) {
  // Exact edges, values a hair inside them, and a few fixed points. These are the cases a uniform
  // draw almost never hits.
  static const double special[] = {0.0, 1.0, 0.5, 1e-9, 1.0 - 1e-9, 0.44, 0.999};
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  // About a quarter of draws take one of the seven special values. Each call draws once to choose
  // the path and again for the value.
  if (uniform(rng) < 0.25) return special[rng() % (sizeof special / sizeof special[0])];
  return uniform(rng);
}

// A test signal of a few sines and noise whose level changes now and then.
struct Source {
  double phase[3] = {0, 0, 0};
  double level = 1.0;
  void Fill(std::mt19937& rng, double fs, double* l, double* r, int n) {
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    // About one block in eight switches to a new level, from silence up to 30, far beyond full
    // scale.
    if (rng() % 8 == 0) {
      static const double levels[] = {0.0, 1e-6, 0.3, 1.0, 4.0, 30.0};
      level = levels[rng() % 6];
    }
    // The top sine sits at 0.41 fs, below Nyquist at every rate, e.g. 18081 Hz at 44100.
    const double hz[3] = {55.0, 1234.5, 0.41 * fs};
    for (int i = 0; i < n; ++i) {
      double x = 0.0;
      for (int k = 0; k < 3; ++k) {
        phase[k] += 2 * FxTest::kPi * hz[k] / fs;
        x += std::sin(phase[k]);
      }
      l[i] = level * (0.3 * x + 0.2 * noise(rng));
      // The right channel uses the cosine of the 55 Hz phase and its own noise draws, so the two
      // channels differ.
      r[i] = level * (0.3 * std::cos(phase[0]) + 0.2 * noise(rng));
    }
  }
};

class SweepTest : public ::testing::TestWithParam<double> {};

TEST_P(SweepTest, EveryUnitStaysFiniteForAnyParameters) {
  const double fs = GetParam();
  // Seeded from the rate, e.g. 44100 * 7 + 1 = 308701, so each rate is reproducible and differs
  // from the others.
  std::mt19937 rng(static_cast<unsigned>(fs) * 7 + 1);
  Engine engine;
  EffectChain& chain = engine.effects;
  chain.Reset(fs, kMaxBlock);
  auto setters = Setters(engine);
  for (auto& set : setters)
    set(RandomValue(rng));

  std::vector<double> left(kMaxBlock), right(kMaxBlock);
  Source source;
  const int blocks = 600;
  for (int b = 0; b < blocks; ++b) {
    // A few parameter changes per block; now and then every parameter at once.
    const int changes = b % 50 == 0 ? static_cast<int>(setters.size()) : rng() % 4;
    for (int k = 0; k < changes; ++k) {
      const size_t which = b % 50 == 0 ? k : rng() % setters.size();
      setters[which](RandomValue(rng));
    }
    // The instrument's reset may come between blocks (sample rate unchanged here).
    if (rng() % 97 == 0) chain.Reset(fs, kMaxBlock);

    // From 1 to 512 frames.
    const int n = 1 + static_cast<int>(rng() % kMaxBlock);
    source.Fill(rng, fs, left.data(), right.data(), n);
    for (const Stage& stage : Stages()) {
      stage.run(chain, left.data(), right.data(), n);
      for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(std::isfinite(left[i]) && std::isfinite(right[i]))
            << stage.name << ", block " << b << ", sample " << i;
        // A sum of magnitudes above 1e9 catches runaway growth before it reaches infinity.
        ASSERT_LT(std::fabs(left[i]) + std::fabs(right[i]), 1e9)
            << stage.name << ", block " << b << ", sample " << i;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, SweepTest,
                         ::testing::Values(22050.0, 32000.0, 44100.0, 48000.0, 88200.0, 96000.0,
                                           176400.0, 192000.0),
                         [](const ::testing::TestParamInfo<double>& rate) {
                           // Names each instance after the integer rate, e.g. 44100.
                           return std::to_string(static_cast<int>(rate.param));
                         });

// Sample-rate changes between blocks, both ways, with the chain running.
TEST(Sweep, SampleRateChangesKeepTheChainFinite) {
  std::mt19937 rng(99);
  Engine engine;
  EffectChain& chain = engine.effects;
  auto setters = Setters(engine);
  std::vector<double> left(kMaxBlock), right(kMaxBlock);
  Source source;
  // Consecutive rates move both down and up, so Reset is tested across large changes in either
  // direction.
  const double rates[] = {22050.0, 192000.0, 32000.0, 44100.0, 96000.0, 22050.0};
  for (double fs : rates) {
    chain.Reset(fs, kMaxBlock);
    for (int b = 0; b < 60; ++b) {
      setters[rng() % setters.size()](RandomValue(rng));
      source.Fill(rng, fs, left.data(), right.data(), kMaxBlock);
      for (const Stage& stage : Stages()) {
        stage.run(chain, left.data(), right.data(), kMaxBlock);
        // Blocks here are always full length, so the whole buffer is checked.
        ASSERT_TRUE(FxTest::AllFinite(left) && FxTest::AllFinite(right)) << stage.name << " " << fs;
      }
    }
  }
}

TEST(Sweep, AudioPathAllocatesNothing) {
  std::mt19937 rng(5);
  Engine engine;
  EffectChain& chain = engine.effects;
  // Reset and the first setter pass run before counting, so buffers are already sized when the
  // measured blocks start.
  chain.Reset(48000.0, kMaxBlock);
  auto setters = Setters(engine);
  for (auto& set : setters)
    set(0.7);
  std::vector<double> left(kMaxBlock), right(kMaxBlock);
  Source source;
  testsupport::StartCountingAllocations();
  for (int b = 0; b < 100; ++b) {
    setters[rng() % setters.size()](RandomValue(rng));
    source.Fill(rng, 48000.0, left.data(), right.data(), kMaxBlock);
    // The chain's own Process and ProcessBassLayer run here, rather than the stages one by one.
    chain.Process(left.data(), right.data(), kMaxBlock);
    chain.ProcessBassLayer(left.data(), right.data(), kMaxBlock);
  }
  EXPECT_EQ(testsupport::StopCountingAllocations(), 0u);

  // The counter itself works: a reset that grows the buffers allocates.
  testsupport::StartCountingAllocations();
  // 2048 frames is more than the 512 the buffers were sized for, so this Reset must allocate. A
  // nonzero count shows the counter was live.
  chain.Reset(48000.0, 4 * kMaxBlock);
  EXPECT_GT(testsupport::StopCountingAllocations(), 0u);
}

} // namespace
