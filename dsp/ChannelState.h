#pragma once
// Per-channel recursion state of a cascade plus its anti-denormal offset.
// Audio thread only; processes samples in place without allocation.

#include "dsp/Cascade.h"

namespace Dsp {

// The state of one channel: one `State` (DirectFormI or DirectFormII) per
// stage and the anti-denormal offset. The offset starts at 1e-8 and flips
// sign before every sample, so a silent input leaves tiny alternating values
// instead of decaying into denormals. The first stage's recursion gets the
// offset itself. Every further stage gets it scaled by its own denominator
// at the Nyquist frequency (1 - a1 + a2): that stage's recursion then also
// settles at about +-1e-8 whatever reaches it (a first stage with zeros at
// the Nyquist frequency cancels the alternating values exactly), while poles
// near the Nyquist frequency cannot amplify the offset into an audible tone.
template <class State> class ChannelState {
public:
  static constexpr double kInitialOffset = 1e-8;

  // Clears the stage values; the offset keeps running.
  void reset() {
    for (State& s : states)
      s.reset();
  }

  // `count` samples pass without being filtered: the offset keeps its phase.
  void skip(int count) {
    if (count & 1) offset = -offset;
  }

  // One sample through the cascade.
  double processSample(double x, const Cascade& cascade) {
    offset = -offset;
    const int count = cascade.numStages();
    const BiquadStage* stages = cascade.stages();
    if (count <= 0) return x;
    x = states[0].process(x, stages[0], offset);
    for (int i = 1; i < count; ++i)
      x = states[i].process(x, stages[i], offset * nyquistDenominator(stages[i]));
    return x;
  }

  // `count` samples in place.
  template <class Sample> void process(int count, Sample* data, const Cascade& cascade) {
    switch (cascade.numStages()) {
    case 1:
      run<1>(count, data, cascade);
      break;
    case 2:
      run<2>(count, data, cascade);
      break;
    default:
      for (int i = 0; i < count; ++i)
        data[i] = Sample(processSample(double(data[i]), cascade));
      break;
    }
  }

  // `count` samples of two channels in place, in one loop: the two
  // recursions are independent, so the processor overlaps them. Each channel
  // gets exactly the arithmetic of process().
  template <class Sample>
  static void processPair(ChannelState& first, ChannelState& second, int count, Sample* a,
                          Sample* b, const Cascade& cascade) {
    switch (cascade.numStages()) {
    case 1:
      runPair<1>(first, second, count, a, b, cascade);
      break;
    case 2:
      runPair<2>(first, second, count, a, b, cascade);
      break;
    default:
      first.process(count, a, cascade);
      second.process(count, b, cascade);
      break;
    }
  }

  // Two channels through two single-stage cascades in series (filter A, then
  // filter B), in one loop; each filter's recursion gets exactly the
  // arithmetic of process(). Falls back to one filter after the other for
  // longer cascades.
  static void processSeriesPair(ChannelState& a0, ChannelState& a1, const Cascade& a,
                                ChannelState& b0, ChannelState& b1, const Cascade& b, int count,
                                double* x, double* y) {
    if (a.numStages() != 1 || b.numStages() != 1) {
      processPair(a0, a1, count, x, y, a);
      processPair(b0, b1, count, x, y, b);
      return;
    }
    const BiquadStage ka = a.stage(0);
    const BiquadStage kb = b.stage(0);
    State sa0 = a0.states[0], sa1 = a1.states[0];
    State sb0 = b0.states[0], sb1 = b1.states[0];
    double oa0 = a0.offset, oa1 = a1.offset, ob0 = b0.offset, ob1 = b1.offset;
    for (int i = 0; i < count; ++i) {
      oa0 = -oa0;
      oa1 = -oa1;
      ob0 = -ob0;
      ob1 = -ob1;
      x[i] = sb0.process(sa0.process(x[i], ka, oa0), kb, ob0);
      y[i] = sb1.process(sa1.process(y[i], ka, oa1), kb, ob1);
    }
    a0.states[0] = sa0;
    a1.states[0] = sa1;
    b0.states[0] = sb0;
    b1.states[0] = sb1;
    a0.offset = oa0;
    a1.offset = oa1;
    b0.offset = ob0;
    b1.offset = ob1;
  }

private:
  template <int N, class Sample>
  static void runPair(ChannelState& first, ChannelState& second, int count, Sample* a, Sample* b,
                      const Cascade& cascade) {
    BiquadStage k[N];
    State sa[N];
    State sb[N];
    for (int j = 0; j < N; ++j) {
      k[j] = cascade.stage(j);
      sa[j] = first.states[j];
      sb[j] = second.states[j];
    }
    double scale[N];
    scale[0] = 1.0;
    for (int j = 1; j < N; ++j)
      scale[j] = nyquistDenominator(k[j]);
    double offsetA = first.offset;
    double offsetB = second.offset;
    for (int i = 0; i < count; ++i) {
      offsetA = -offsetA;
      offsetB = -offsetB;
      double x = double(a[i]);
      double y = double(b[i]);
      for (int j = 0; j < N; ++j) {
        x = sa[j].process(x, k[j], offsetA * scale[j]);
        y = sb[j].process(y, k[j], offsetB * scale[j]);
      }
      a[i] = Sample(x);
      b[i] = Sample(y);
    }
    for (int j = 0; j < N; ++j) {
      first.states[j] = sa[j];
      second.states[j] = sb[j];
    }
    first.offset = offsetA;
    second.offset = offsetB;
  }

  static double nyquistDenominator(const BiquadStage& s) { return 1.0 - s.a1 + s.a2; }

  // Works on local copies of the coefficients and state so that the loop
  // keeps them in registers; stores through `data` could otherwise alias them.
  template <int N, class Sample> void run(int count, Sample* data, const Cascade& cascade) {
    BiquadStage k[N];
    State s[N];
    for (int j = 0; j < N; ++j) {
      k[j] = cascade.stage(j);
      s[j] = states[j];
    }
    double scale[N];
    scale[0] = 1.0;
    for (int j = 1; j < N; ++j)
      scale[j] = nyquistDenominator(k[j]);
    double stageOffset = offset;
    for (int i = 0; i < count; ++i) {
      stageOffset = -stageOffset;
      double x = double(data[i]);
      for (int j = 0; j < N; ++j)
        x = s[j].process(x, k[j], stageOffset * scale[j]);
      data[i] = Sample(x);
    }
    for (int j = 0; j < N; ++j)
      states[j] = s[j];
    offset = stageOffset;
  }

  State states[Cascade::kMaxStages];
  double offset = kInitialOffset;
};

} // namespace Dsp
