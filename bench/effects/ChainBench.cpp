// The complete effect chain in the instrument's order (filter unit, ring
// modulator, phaser, sample-rate reduction, bit crush, gate, shaper,
// equalizer, dump/expand) on stereo blocks of 512 samples at 44100 Hz with
// every unit active. The "realtime" counter is seconds of audio per CPU second.

#include "effects/Distortion.h"
#include "effects/DumpExpand.h"
#include "effects/Equalizer.h"
#include "effects/FilterUnit.h"
#include "effects/Phaser.h"
#include "effects/RingModulator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using namespace Grindwerk;

namespace {

constexpr double kRate = 44100.0;
constexpr int kBlock = 512;

struct Chain {
  FilterUnit filter;
  RingModulator ring;
  Phaser phaser;
  Distortion distortion;
  BitCrusher crusher;
  Equalizer equalizer;
  DumpExpand dumpExpand;

  Chain() {
    ring.SetSampleRate(kRate);
    phaser.SetSampleRate(kRate);
    filter.SetSampleRate(kRate);
    filter.EnsureCapacity(kBlock);
    filter.Reset();
    distortion.SetSampleRate(kRate);
    equalizer.SetSampleRate(kRate);
    equalizer.EnsureCapacity(kBlock);
    equalizer.Reset();
    dumpExpand.SetSampleRate(kRate);
    dumpExpand.EnsureCapacity(kBlock);
    dumpExpand.Reset();

    filter.driveTarget = 0.3;
    filter.faderTarget = 0.5;
    filter.modeOne = 0.0;
    filter.modeTwo = 1.0; // LP 24dB
    filter.SetCutoff(0.7);
    filter.SetResonance(0.4);
    filter.SetTransition(0.5);
    ring.SetAmount(0.4);
    ring.SetFrequency(0.05);
    ring.SetWaveform(0.0);
    phaser.SetAmount(0.6);
    phaser.SetFeedback(0.5);
    phaser.SetRate(0.2);
    distortion.SetOff(false);
    distortion.SetDrive(0.6);
    distortion.SetType(20.0 / 34);    // a 256-entry table
    distortion.SetInterpolation(1.0); // hermite
    distortion.SetLoudness(1.0);
    distortion.SetReduction(0.9);
    distortion.SetGate(0.1);
    crusher.SetQuantize(0.5);
    equalizer.SetBass(0.7);
    equalizer.SetMid(0.7);
    equalizer.SetHigh(0.3);
    dumpExpand.SetAmount(0.6); // low pass and high pass both run
  }

  void Process(double* l, double* r, int n) {
    filter.Process(l, r, n);
    ring.Process(l, r, n);
    phaser.Process(l, r, n);
    distortion.ReduceSampleRate(l, r, n);
    crusher.Process(l, r, n);
    distortion.Gate(l, r, n);
    distortion.Shape(l, r, n);
    equalizer.Process(l, r, n);
    dumpExpand.Process(l, r, n);
  }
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
      chain.filter.SetCutoff(blocks % 2 ? 0.6 : 0.7);
      chain.dumpExpand.SetAmount(blocks % 2 ? 0.55 : 0.6);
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
