#pragma once

// Helpers for the filter tests: parameter blocks, analytic responses of the
// prototypes on the bilinear (prewarped) frequency axis, and measurement of
// impulse responses. Nothing here uses the library's own design code.

#include "support/AnalyticResponses.h"

#include "dsp/Filter.h"
#include "dsp/FilterParams.h"

#include <cmath>
#include <complex>
#include <initializer_list>
#include <vector>

namespace DspTest {

constexpr double kPi = 3.14159265358979323846;

inline Dsp::FilterParams params(std::initializer_list<double> values) {
  Dsp::FilterParams p;
  int i = 0;
  for (double v : values)
    p[i++] = v;
  return p;
}

inline double toDb(double magnitude) {
  return 20.0 * std::log10(magnitude);
}
inline double fromDb(double db) {
  return std::pow(10.0, db / 20.0);
}

// Prewarped analog frequency of a normalised digital frequency f (cycles per sample).
inline double warp(double f) {
  return std::tan(kPi * f);
}

using analytic::ButterworthMagnitude;
using analytic::ButterworthShelfMagnitude;
using analytic::ChebyshevMagnitude;
using analytic::ChebyshevT;

// Band edges (radians per sample), held inside (1e-3, pi - 0.05).
struct BandEdges {
  double w1, w2;
};

inline BandEdges bandEdges(double fc, double bw) {
  double w1 = 2 * kPi * fc - kPi * bw;
  double w2 = w1 + 2 * kPi * bw;
  if (w1 < 1e-3) w1 = 1e-3;
  if (w2 > kPi - 0.05) w2 = kPi - 0.05;
  return {w1, w2};
}

// Analog low-pass-prototype frequency seen by a band pass with the given
// edges at digital frequency f: s -> (s^2 + W0^2) / (s B) on the prewarped
// axis, W0^2 = t1 t2, B = t2 - t1.
inline double bandPassOmega(double f, const BandEdges& e) {
  const double t = warp(f);
  const double t1 = std::tan(e.w1 / 2);
  const double t2 = std::tan(e.w2 / 2);
  return (t * t - t1 * t2) / (t * (t2 - t1));
}

// Geometric centre (cycles per sample) of a band on the prewarped axis.
inline double bandCentre(const BandEdges& e) {
  return std::atan(std::sqrt(std::tan(e.w1 / 2) * std::tan(e.w2 / 2))) / kPi;
}

// Output of `filter` (channel 0 of 2) for `input`; a fresh state is assumed.
inline std::vector<double> run(Dsp::Filter& filter, std::vector<double> input, int block = 64) {
  std::vector<double> other(input.size(), 0.0);
  for (size_t start = 0; start < input.size(); start += block) {
    const int count = int(std::min<size_t>(block, input.size() - start));
    double* channels[2] = {input.data() + start, other.data() + start};
    filter.process(count, channels);
  }
  return input;
}

// The response of DFT of a finite sequence at normalised frequency f.
inline std::complex<double> dft(const std::vector<double>& h, double f) {
  std::complex<double> sum = 0.0;
  for (size_t n = 0; n < h.size(); ++n)
    sum += h[n] * std::polar(1.0, -2 * kPi * f * double(n));
  return sum;
}

// |a - b| within `relative` of |b| (or absolutely for |b| < 1).
inline bool near(double a, double b, double relative) {
  return std::fabs(a - b) <= relative * std::max(1.0, std::fabs(b));
}

} // namespace DspTest
