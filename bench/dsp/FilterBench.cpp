// Throughput of the filter library: items are channel-samples.

#include "dsp/Dsp.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace {

// Frames per channel in each block; each item count below is this times two channels.
constexpr int kBlock = 512;

// Raw channel pointers that are handed to `process`; they point into `left` and `right`, so a copy
// of a Buffers would still point into the source object's vectors.
struct Buffers {
  std::vector<double> left, right;
  double* channels[2];
  Buffers() : left(kBlock), right(kBlock) {
    for (int i = 0; i < kBlock; ++i) {
      // The two channels use different frequencies, so they carry different signals. The 0.5
      // amplitude keeps every input sample within ±0.5.
      left[i] = 0.5 * std::sin(0.01 * i);
      right[i] = 0.5 * std::cos(0.013 * i);
    }
    channels[0] = left.data();
    channels[1] = right.data();
  }
};

// Fills four positional slots. Only the cutoff differs between calls, so the gliding benchmark
// changes nothing else.
Dsp::FilterParams chebyshevParams(double cutoff) {
  Dsp::FilterParams p;
  p[0] = 44100;
  p[1] = 4;
  p[2] = cutoff;
  p[3] = 1.0;
  return p;
}

using Chebyshev4 =
    Dsp::SmoothedFilterDesign<Dsp::ChebyshevI::Design::LowPass<4>, 2, Dsp::DirectFormII>;

// Settled order-4 cascade (two biquads), two channels.
void BM_ChebyshevOrder4Settled(benchmark::State& state) {
  Chebyshev4 filter;
  filter.setParams(chebyshevParams(2000));
  Buffers b;
  for (auto _ : state) {
    // The buffers are not refilled between iterations, so every pass after the first runs on
    // whatever the previous pass left in them.
    filter.process(kBlock, b.channels);
    benchmark::DoNotOptimize(b.left.data());
    benchmark::ClobberMemory();
  }
  // Two channel-samples per frame. For example, 1000 iterations give 1000 × 512 × 2 = 1,024,000
  // items.
  state.SetItemsProcessed(state.iterations() * kBlock * 2);
}
BENCHMARK(BM_ChebyshevOrder4Settled);

// The same filter kept gliding: every sample redesigns the cascade.
void BM_ChebyshevOrder4Gliding(benchmark::State& state) {
  Chebyshev4 filter;
  filter.setParams(chebyshevParams(2000));
  // 2^30 = 1,073,741,824 samples is about 2.1 million blocks of 512, so the transition never
  // completes within a run.
  filter.setTransitionSamples(1 << 30);
  Buffers b;
  bool up = true;
  for (auto _ : state) {
    // The parameter change sits outside the timed region. Alternating between the 8000 and 500
    // targets keeps the filter moving on every block.
    state.PauseTiming();
    filter.setParams(chebyshevParams(up ? 8000 : 500));
    up = !up;
    state.ResumeTiming();
    filter.process(kBlock, b.channels);
    benchmark::DoNotOptimize(b.left.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock * 2);
}
BENCHMARK(BM_ChebyshevOrder4Gliding);

// Settled cookbook low pass (one biquad), two channels.
void BM_RBJLowPassSettled(benchmark::State& state) {
  Dsp::SmoothedFilterDesign<Dsp::RBJ::Design::LowPass, 2, Dsp::DirectFormII> filter;
  Dsp::FilterParams p;
  p[0] = 44100;
  p[1] = 1000;
  p[2] = 2;
  filter.setParams(p);
  Buffers b;
  for (auto _ : state) {
    filter.process(kBlock, b.channels);
    benchmark::DoNotOptimize(b.left.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlock * 2);
}
BENCHMARK(BM_RBJLowPassSettled);

} // namespace
