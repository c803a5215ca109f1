#pragma once
// A design bound to a channel count and a state form; parameter changes apply at once.
// Audio thread for process(); setParams from the same thread or under the owner's lock.

#include "dsp/ChannelState.h"
#include "dsp/FilterDesignBase.h"

namespace Dsp {

// A design with `Channels` channels of `State` (DirectFormI or DirectFormII)
// state. Coefficients change at once on every applyParams.
template <class DesignClass, int Channels, class State>
class FilterDesign : public FilterDesignBase<DesignClass> {
public:
  int channelCount() const override { return Channels; }

  void reset() override {
    for (ChannelState<State>& s : state)
      s.reset();
  }

  void skip(int count) override {
    for (ChannelState<State>& s : state)
      s.skip(count);
  }

  void process(int count, double* const* channels) override { processMain(0, count, channels); }

  // For loops that run several settled filters together: the active cascade
  // and the state of channel c.
  const Cascade& activeCascade() const { return this->design.cascade(); }
  ChannelState<State>& channelState(int c) { return state[c]; }
  void process(int count, float* const* channels) override { processMain(0, count, channels); }

protected:
  // Samples [begin, end) of every channel through the main design's cascade.
  template <class Sample> void processMain(int begin, int end, Sample* const* channels) {
    if (end <= begin) return;
    const Cascade& cascade = this->design.cascade();
    int c = 0;
    for (; c + 1 < Channels; c += 2)
      ChannelState<State>::processPair(state[c], state[c + 1], end - begin, channels[c] + begin,
                                       channels[c + 1] + begin, cascade);
    for (; c < Channels; ++c)
      state[c].process(end - begin, channels[c] + begin, cascade);
  }

  ChannelState<State> state[Channels];
};

} // namespace Dsp
