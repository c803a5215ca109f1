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

  // One single-stage filter of a series: its cascade and the state of each
  // of two channels.
  struct SeriesStage {
    ChannelState* first;
    ChannelState* second;
    const Cascade* cascade;
  };

  // Two channels through N single-stage cascades in series (stages[0] first),
  // in one loop: the recursions of every filter and channel are independent,
  // so the processor overlaps them. Each filter's recursion gets exactly the
  // arithmetic of process(). Every cascade must have one stage.
  template <int N>
  static void processSeries(const SeriesStage (&stages)[N], int count, double* x, double* y) {
#if defined(__GNUC__)
    // Both channels side by side in one vector (direct form I states only):
    // each lane does what process() does on its channel.
    using Pair = double __attribute__((vector_size(16)));
    Pair b0[N], b1[N], b2[N], a1[N], a2[N];
    Pair x1[N], x2[N], y1[N], y2[N], offset[N];
    for (int j = 0; j < N; ++j) {
      const BiquadStage& k = stages[j].cascade->stage(0);
      b0[j] = Pair{k.b0, k.b0};
      b1[j] = Pair{k.b1, k.b1};
      b2[j] = Pair{k.b2, k.b2};
      a1[j] = Pair{k.a1, k.a1};
      a2[j] = Pair{k.a2, k.a2};
      const auto l = stages[j].first->states[0].values();
      const auto r = stages[j].second->states[0].values();
      x1[j] = Pair{l.x1, r.x1};
      x2[j] = Pair{l.x2, r.x2};
      y1[j] = Pair{l.y1, r.y1};
      y2[j] = Pair{l.y2, r.y2};
      offset[j] = Pair{stages[j].first->offset, stages[j].second->offset};
    }
    for (int i = 0; i < count; ++i) {
      Pair v = {x[i], y[i]};
      for (int j = 0; j < N; ++j) {
        offset[j] = -offset[j];
        const Pair out =
            b0[j] * v + b1[j] * x1[j] + b2[j] * x2[j] - a1[j] * y1[j] - a2[j] * y2[j] + offset[j];
        x2[j] = x1[j];
        x1[j] = v;
        y2[j] = y1[j];
        y1[j] = out;
        v = out;
      }
      x[i] = v[0];
      y[i] = v[1];
    }
    for (int j = 0; j < N; ++j) {
      stages[j].first->states[0].setValues({x1[j][0], x2[j][0], y1[j][0], y2[j][0]});
      stages[j].second->states[0].setValues({x1[j][1], x2[j][1], y1[j][1], y2[j][1]});
      stages[j].first->offset = offset[j][0];
      stages[j].second->offset = offset[j][1];
    }
#else
    BiquadStage k[N];
    State s0[N], s1[N];
    double o0[N], o1[N];
    for (int j = 0; j < N; ++j) {
      k[j] = stages[j].cascade->stage(0);
      s0[j] = stages[j].first->states[0];
      s1[j] = stages[j].second->states[0];
      o0[j] = stages[j].first->offset;
      o1[j] = stages[j].second->offset;
    }
    for (int i = 0; i < count; ++i) {
      double a = x[i];
      double b = y[i];
      for (int j = 0; j < N; ++j) {
        o0[j] = -o0[j];
        o1[j] = -o1[j];
        a = s0[j].process(a, k[j], o0[j]);
        b = s1[j].process(b, k[j], o1[j]);
      }
      x[i] = a;
      y[i] = b;
    }
    for (int j = 0; j < N; ++j) {
      stages[j].first->states[0] = s0[j];
      stages[j].second->states[0] = s1[j];
      stages[j].first->offset = o0[j];
      stages[j].second->offset = o1[j];
    }
#endif
  }

  // Two channels through two cascades in series (filter A, then filter B):
  // in one loop when both have a single stage, else one after the other.
  static void processSeriesPair(ChannelState& a0, ChannelState& a1, const Cascade& a,
                                ChannelState& b0, ChannelState& b1, const Cascade& b, int count,
                                double* x, double* y) {
    if (a.numStages() != 1 || b.numStages() != 1) {
      processPair(a0, a1, count, x, y, a);
      processPair(b0, b1, count, x, y, b);
      return;
    }
    const SeriesStage stages[2] = {{&a0, &a1, &a}, {&b0, &b1, &b}};
    processSeries(stages, count, x, y);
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

  static double nyquistDenominator(const BiquadStage& s) {
    return 1.0 - s.a1 + s.a2;
  }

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
