#pragma once

// Helpers for the effect-unit tests: test signals, magnitude measurement by
// correlation with a complex exponential, and the analytic responses used as
// references. Nothing here uses the units' or the filter library's code.

#include "support/AnalyticResponses.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <vector>

namespace FxTest {

constexpr double kPi = 3.14159265358979323846;

inline double ToDb(double magnitude) {
  return 20.0 * std::log10(magnitude);
}

struct Stereo {
  std::vector<double> left, right;
  explicit Stereo(int n = 0, double value = 0.0) : left(n, value), right(n, value) {}
  int size() const { return static_cast<int>(left.size()); }
};

inline Stereo Sine(int n, double hz, double fs, double amplitude = 1.0, double phase = 0.0) {
  Stereo s(n);
  for (int i = 0; i < n; ++i) {
    s.left[i] = amplitude * std::sin(2 * kPi * hz * i / fs + phase);
    s.right[i] = amplitude * std::sin(2 * kPi * hz * i / fs + phase + 0.3);
  }
  return s;
}

// A processing step on two channel arrays, in place.
using Step = std::function<void(double*, double*, int)>;

// Runs `step` over `total` samples of a sine at `hz` in blocks of `block`
// samples, then measures the gain of the last `measure` samples of each
// channel (the signal before the step is known exactly) and returns the
// mean of the two channel gains.
inline double MeasureGain(const Step& step, double hz, double fs, int total, int measure,
                          int block = 256) {
  Stereo in = Sine(total, hz, fs);
  Stereo out = in;
  for (int start = 0; start < total; start += block) {
    const int n = std::min(block, total - start);
    step(out.left.data() + start, out.right.data() + start, n);
  }
  double gain = 0.0;
  for (int c = 0; c < 2; ++c) {
    const std::vector<double>& x = c == 0 ? in.left : in.right;
    const std::vector<double>& y = c == 0 ? out.left : out.right;
    std::complex<double> cx = 0.0, cy = 0.0;
    for (int i = total - measure; i < total; ++i) {
      const std::complex<double> e = std::polar(1.0, -2 * kPi * hz * i / fs);
      cx += x[i] * e;
      cy += y[i] * e;
    }
    gain += std::abs(cy) / std::abs(cx);
  }
  return gain / 2.0;
}

// A window length that holds (close to) a whole number of periods of hz.
inline int WholePeriods(double hz, double fs, int minimum) {
  const double period = fs / hz;
  const int periods = static_cast<int>(std::ceil(minimum / period));
  return static_cast<int>(std::lround(periods * period));
}

// Prewarped analog frequency of f Hz at fs.
inline double Warp(double hz, double fs) {
  return std::tan(kPi * hz / fs);
}

using analytic::ChebyshevMagnitude;
using analytic::ChebyshevT;

// Butterworth low shelf of order 2: linear gain g at 0, 1 at infinity.
inline double ShelfMagnitude(double omega, double g) {
  return analytic::ButterworthShelfMagnitude(omega, 2, g);
}

inline bool AllFinite(const std::vector<double>& v) {
  for (double x : v)
    if (!std::isfinite(x)) return false;
  return true;
}

inline double Peak(const std::vector<double>& v, int from = 0) {
  double p = 0.0;
  for (int i = from; i < static_cast<int>(v.size()); ++i)
    p = std::max(p, std::fabs(v[i]));
  return p;
}

// The sample rates the units are specified for.
inline std::vector<double> SampleRates() {
  return {22050.0, 44100.0, 48000.0, 96000.0, 192000.0};
}

} // namespace FxTest
