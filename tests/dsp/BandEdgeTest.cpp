// Bands that reach below 0 Hz or past the Nyquist frequency: the edges are
// held just inside and the designs stay stable.

#include "FilterTestSupport.h"

#include "dsp/Dsp.h"

#include <gtest/gtest.h>

namespace {

using namespace DspTest;
namespace BW = Dsp::Butterworth::Design;

struct EdgeCase {
  double fs, centreHz, widthHz;
};

const EdgeCase kCases[] = {
    {44100, 100, 1000},    // reaches below 0 Hz
    {48000, 10, 22040},    // the widest band at the lowest centre
    {44100, 20000, 8000},  // reaches past the Nyquist frequency
    {48000, 23000, 4000},  // centre near Nyquist
    {44100, 11000, 30000}, // both sides
    {96000, 200, 600},     // just below 0 Hz
};

template <class D> void expectStable(const Dsp::FilterParams& p, const char* what) {
  Dsp::FilterDesign<D, 2, Dsp::DirectFormI> filter;
  filter.setParams(p);
  const Dsp::PoleZeros pz = filter.poleZeros();
  ASSERT_GT(pz.count, 0);
  for (int i = 0; i < pz.count; ++i)
    for (const auto& pole : {pz.entries[i].pole1, pz.entries[i].pole2}) {
      EXPECT_TRUE(std::isfinite(pole.real()) && std::isfinite(pole.imag())) << what;
      EXPECT_LT(std::abs(pole), 1.0) << what << " fc " << p[2] << " bw " << p[3];
    }
  for (double f : {0.0, 0.001, 0.1, 0.25, 0.4, 0.5})
    EXPECT_TRUE(std::isfinite(std::abs(filter.response(f)))) << what << " at " << f;

  // A long noise burst then silence: bounded, finite, and dying away.
  uint32_t seed = 99;
  std::vector<double> x(200000, 0.0);
  for (int i = 0; i < 20000; ++i) {
    seed = seed * 1664525u + 1013904223u;
    x[i] = double(seed >> 8) / double(1u << 23) - 1.0;
  }
  const std::vector<double> y = run(filter, x, 512);
  double peak = 0, tail = 0;
  for (size_t i = 0; i < y.size(); ++i) {
    ASSERT_TRUE(std::isfinite(y[i])) << what << " sample " << i;
    peak = std::max(peak, std::fabs(y[i]));
    if (i >= y.size() - 1000) tail = std::max(tail, std::fabs(y[i]));
  }
  EXPECT_LT(peak, 10.0) << what << " fc " << p[2] << " bw " << p[3];
  EXPECT_LT(tail, 1e-3) << what << " fc " << p[2] << " bw " << p[3];
}

TEST(BandEdges, BandDesignsStayStableWhenTheBandLeavesTheSpectrum) {
  for (const EdgeCase& c : kCases)
    for (int n : {1, 2}) {
      expectStable<BW::BandPass<2>>(params({c.fs, double(n), c.centreHz, c.widthHz}), "band pass");
      expectStable<BW::BandStop<2>>(params({c.fs, double(n), c.centreHz, c.widthHz}), "band stop");
      expectStable<BW::BandShelf<2>>(params({c.fs, double(n), c.centreHz, c.widthHz, -12}),
                                     "band shelf cut");
      expectStable<BW::BandShelf<2>>(params({c.fs, double(n), c.centreHz, c.widthHz, 12}),
                                     "band shelf boost");
    }
}

// The held edges still shape the response as the analytic band pass does.
TEST(BandEdges, HeldEdgesKeepTheAnalyticShape) {
  for (const EdgeCase& c : kCases) {
    const BandEdges edges = bandEdges(c.centreHz / c.fs, c.widthHz / c.fs);
    Dsp::FilterDesign<BW::BandPass<2>, 2, Dsp::DirectFormI> filter;
    filter.setParams(params({c.fs, 2, c.centreHz, c.widthHz}));
    for (double f : {0.002, 0.05, 0.2, 0.3, 0.45, 0.499}) {
      const double want = ButterworthMagnitude(bandPassOmega(f, edges), 2);
      EXPECT_NEAR(std::abs(filter.response(f)), want, 1e-6)
          << "fc " << c.centreHz << " bw " << c.widthHz << " at " << f;
    }
  }
}

} // namespace
