#pragma once
// Response families reported by Filter::kind().
// Plain enumeration; any thread.

namespace Dsp {

// Response family of a design, as reported by Filter::kind().
enum FilterKind : int {
  kindLowPass = 0,
  kindHighPass = 1,
  kindBandPass = 2,
  kindBandStop = 3,
  kindLowShelf = 4,
  kindHighShelf = 5,
  kindBandShelf = 6
};

} // namespace Dsp
