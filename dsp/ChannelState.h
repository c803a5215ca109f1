#pragma once

#include "dsp/Cascade.h"

namespace Dsp {

// The state of one channel: one `State` (DirectFormI or DirectFormII) per
// stage and the anti-denormal offset. The offset starts at 1e-8, flips sign
// before every sample and enters the recursion of every stage, so a silent
// input leaves tiny alternating values instead of decaying into denormals.
// (Offsetting only the first stage is not enough: a first stage with zeros
// at the Nyquist frequency cancels the alternating offset exactly, and the
// stages after it then decay through denormals.)
template <class State> class ChannelState {
public:
  static constexpr double kInitialOffset = 1e-8;

  // Clears the stage values; the offset keeps running.
  void reset() {
    for (State& s : m_stages)
      s.reset();
  }

  // One sample through the cascade.
  double processSample(double x, const Cascade& cascade) {
    m_offset = -m_offset;
    const int count = cascade.numStages();
    const BiquadStage* stages = cascade.stages();
    if (count <= 0) return x;
    for (int i = 0; i < count; ++i)
      x = m_stages[i].process(x, stages[i], m_offset);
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

private:
  // Works on local copies of the coefficients and state so that the loop
  // keeps them in registers; stores through `data` could otherwise alias them.
  template <int N, class Sample> void run(int count, Sample* data, const Cascade& cascade) {
    BiquadStage k[N];
    State s[N];
    for (int j = 0; j < N; ++j) {
      k[j] = cascade.stage(j);
      s[j] = m_stages[j];
    }
    double offset = m_offset;
    for (int i = 0; i < count; ++i) {
      offset = -offset;
      double x = double(data[i]);
      for (int j = 0; j < N; ++j)
        x = s[j].process(x, k[j], offset);
      data[i] = Sample(x);
    }
    for (int j = 0; j < N; ++j)
      m_stages[j] = s[j];
    m_offset = offset;
  }

  State m_stages[Cascade::kMaxStages];
  double m_offset = kInitialOffset;
};

} // namespace Dsp
