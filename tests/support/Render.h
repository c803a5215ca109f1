#pragma once
// Renders a loaded plug-in with MIDI events placed at absolute frames, cutting
// the timeline into host blocks (fixed or from a list of sizes).
#include "support/LoadedPlugin.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>
#include <vector>

namespace testhost {

struct TimedEvent {
  long frame;
  int status, data1, data2;
};

template <class Sample> struct StereoOf { std::vector<Sample> left, right; };
using Stereo = StereoOf<float>;

// blockSizes is cycled; every block gets the events that fall inside it.
// Float samples go through the replacing callback, double samples through the
// double replacing one.
template <class Sample = float>
inline StereoOf<Sample> RenderEvents(Plugin& plug, long frames, const std::vector<int>& blockSizes,
                                     std::vector<TimedEvent> events) {
  std::stable_sort(events.begin(), events.end(),
                   [](const TimedEvent& a, const TimedEvent& b) { return a.frame < b.frame; });
  StereoOf<Sample> out;
  out.left.resize(size_t(frames));
  out.right.resize(size_t(frames));
  size_t next = 0, sizeIndex = 0;
  for (long pos = 0; pos < frames;) {
    long n = std::min<long>(blockSizes[sizeIndex++ % blockSizes.size()], frames - pos);
    std::vector<std::array<int, 4>> msgs;
    while (next < events.size() && events[next].frame < pos + n) {
      const TimedEvent& e = events[next++];
      msgs.push_back({int(e.frame - pos), e.status, e.data1, e.data2});
    }
    plug.SendMidi(msgs);
    Sample* outs[2] = {out.left.data() + pos, out.right.data() + pos};
    vst::AEffect* effect = plug.effect();
    if constexpr (std::is_same_v<Sample, double>)
      effect->processDoubleReplacing(effect, nullptr, outs, int32_t(n));
    else
      effect->processReplacing(effect, nullptr, outs, int32_t(n));
    pos += n;
  }
  return out;
}

// Frequency from rising zero crossings of x[from, to) (linear interpolation).
inline double ZeroCrossingFrequency(const std::vector<float>& x, size_t from, size_t to,
                                    double rate) {
  double first = -1, last = -1;
  int count = 0;
  for (size_t i = from + 1; i < to; ++i) {
    if (x[i - 1] < 0.0f && x[i] >= 0.0f) {
      double t = double(i - 1) + double(-x[i - 1]) / double(x[i] - x[i - 1]);
      if (first < 0) first = t;
      last = t;
      ++count;
    }
  }
  return count > 1 ? (count - 1) * rate / (last - first) : 0.0;
}

inline double Rms(const std::vector<float>& x, size_t from, size_t to) {
  double s = 0;
  for (size_t i = from; i < to; ++i)
    s += double(x[i]) * double(x[i]);
  return to > from ? std::sqrt(s / double(to - from)) : 0.0;
}

} // namespace testhost
