// The complete effect chain in the instrument's order (filter unit, ring
// modulator, phaser, sample-rate reduction, bit crush, gate, shaper,
// equalizer, dump/expand) on stereo blocks of 512 samples at 44100 Hz with
// every unit active. The "realtime" counter is seconds of audio per CPU second.

#include "instrument/Engine.h"
#include "instrument/ParameterSetters.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Grindwerk;

namespace {

constexpr double kRate = 44100.0;
constexpr int kBlock = 512;

// Every unit active: (parameter, value) as the instrument's dispatch applies them.
constexpr struct {
  int index;
  double value;
} kSettings[] = {
    {kFilterInputDrive, 0.3},
    {kFilterType, 0.5},
    {kFilterMode1, 0.0},
    {kFilterMode2, 1.0 /* LP 24dB */},
    {kFilterCutoff, 0.7},
    {kFilterResonance, 0.4},
    {kFilterTransition, 0.5},
    {kRingAmount, 0.4},
    {kRingFreq, 0.05},
    {kRingWaveform, 0.0},
    {kPhaserAmount, 0.6},
    {kPhaserFeedback, 0.5},
    {kPhaserRate, 0.2},
    {kDistoOn, 1.0},
    {kDistortion, 0.6},
    {kDistoType, 20.0 / 34 /* a 256-entry table */},
    {kDistoInterpolation, 1.0 /* hermite */},
    {kDistoLoudness, 1.0},
    {kSampleRateReduction, 0.9},
    {kGateCrack, 0.1},
    {kBitCrushQuantize, 0.5},
    {kEqBass, 0.7},
    {kEqMid, 0.7},
    {kEqHigh, 0.3},
    {kDumpExpand, 0.6 /* low pass and high pass both run */},
};

// The instrument's engine; only its effect chain runs.
struct Chain : Engine {
  Chain() {
    effects.Reset(kRate, kBlock);
    for (auto& s : kSettings)
      ApplyParameter(*this, s.index, s.value);
  }
  void Process(double* left, double* right, int n) { effects.Process(left, right, n); }
};

void FillSignal(std::vector<double>& l, std::vector<double>& r, long block) {
  for (int i = 0; i < kBlock; ++i) {
    const double t = (block * kBlock + i) / kRate;
    l[i] = 0.5 * std::sin(2 * 3.141592653589793 * 110.0 * t);
    r[i] = 0.5 * std::sin(2 * 3.141592653589793 * 165.0 * t);
  }
}

void RunChain(benchmark::State& state, bool settled) {
  Chain chain;
  std::vector<double> left(kBlock), right(kBlock), sourceLeft(kBlock), sourceRight(kBlock);
  FillSignal(sourceLeft, sourceRight, 0);
  // Two seconds to let every glide and smoother settle.
  for (int b = 0; b < 2 * kRate / kBlock; ++b) {
    left = sourceLeft;
    right = sourceRight;
    chain.Process(left.data(), right.data(), kBlock);
  }
  long blocks = 0;
  for (auto _ : state) {
    if (!settled) {
      // A cutoff move on every block keeps the selected filters gliding.
      ApplyParameter(chain, kFilterCutoff, blocks % 2 ? 0.6 : 0.7);
      ApplyParameter(chain, kDumpExpand, blocks % 2 ? 0.55 : 0.6);
    }
    std::copy(sourceLeft.begin(), sourceLeft.end(), left.begin());
    std::copy(sourceRight.begin(), sourceRight.end(), right.begin());
    chain.Process(left.data(), right.data(), kBlock);
    benchmark::DoNotOptimize(left.data());
    benchmark::DoNotOptimize(right.data());
    benchmark::ClobberMemory();
    ++blocks;
  }
  state.counters["realtime"] =
      benchmark::Counter(static_cast<double>(blocks) * kBlock / kRate, benchmark::Counter::kIsRate);
  state.SetItemsProcessed(blocks * kBlock);
}

void BM_EffectChainSettled(benchmark::State& state) {
  RunChain(state, true);
}
BENCHMARK(BM_EffectChainSettled);

void BM_EffectChainGliding(benchmark::State& state) {
  RunChain(state, false);
}
BENCHMARK(BM_EffectChainGliding);

} // namespace
