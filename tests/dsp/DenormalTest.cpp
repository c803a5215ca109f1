// Silence after a loud signal never produces denormal numbers, and reset
// clears the state at once.

#include "AllDesigns.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using namespace DspTest;

std::vector<double> noise(int count, uint32_t seed) {
  std::vector<double> out(count);
  for (double& x : out) {
    seed = seed * 1664525u + 1013904223u;
    x = (double(seed >> 8) / double(1u << 24)) * 2.0 - 1.0;
  }
  return out;
}

struct SilenceTail {
  double fs;
  template <class D> void visit(const Dsp::FilterParams& p, const char* label) {
    check<D, Dsp::DirectFormI>(p, label);
    check<D, Dsp::DirectFormII>(p, label);
  }
  template <class D, class State> void check(const Dsp::FilterParams& p, const char* label) {
    Dsp::FilterDesign<D, 2, State> filter;
    filter.setParams(p);
    std::vector<double> signal = noise(2048, 7);
    signal.resize(2048 + int(8 * fs), 0.0);
    const std::vector<double> out = run(filter, signal, 512);
    int subnormals = 0;
    for (double y : out)
      if (std::fpclassify(y) == FP_SUBNORMAL) ++subnormals;
    EXPECT_EQ(subnormals, 0) << label << " fs " << fs;
    // Settled at tiny values (exactly 0 where the zeros cancel the offset).
    double largest = 0;
    for (size_t i = out.size() - 1000; i < out.size(); ++i)
      largest = std::max(largest, std::fabs(out[i]));
    EXPECT_LT(largest, 1e-5) << label << " fs " << fs;
  }
};

TEST(Denormals, SilenceSettlesAtTinyValuesWithoutDenormals) {
  for (double fs : {44100.0, 96000.0}) {
    SilenceTail visitor{fs};
    forEachDesign(fs, visitor);
  }
}

// The offset alternates at the Nyquist frequency; poles close to it (a high
// pass at the top of the cutoff range, strong resonance) must not turn it
// into an audible tone. (Direct form I adds the offset after the first
// stage's numerator, so it is only used here where the units use it.)
template <class D, class State> double silentPeak(const Dsp::FilterParams& p) {
  Dsp::FilterDesign<D, 2, State> filter;
  filter.setParams(p);
  const std::vector<double> out = run(filter, std::vector<double>(100000, 0.0), 1000);
  double peak = 0;
  for (double y : out)
    peak = std::max(peak, std::fabs(y));
  return peak;
}

TEST(Denormals, OffsetStaysInaudibleWithPolesNearTheNyquistFrequency) {
  namespace CH = Dsp::ChebyshevI::Design;
  namespace RBJ = Dsp::RBJ::Design;
  for (double ripple : {0.01, 3.0, 12.0}) {
    const Dsp::FilterParams p = params({44100, 4, 22040, ripple});
    EXPECT_LT((silentPeak<CH::HighPass<4>, Dsp::DirectFormII>(p)), 1e-6) << ripple;
    const Dsp::FilterParams p2 = params({44100, 2, 21000, ripple});
    EXPECT_LT((silentPeak<CH::HighPass<2>, Dsp::DirectFormI>(p2)), 1e-5) << ripple;
  }
  EXPECT_LT((silentPeak<RBJ::HighPass, Dsp::DirectFormII>(params({44100, 22040, 16}))), 1e-6);
}

struct ResetClears {
  template <class D> void visit(const Dsp::FilterParams& p, const char* label) {
    Dsp::FilterDesign<D, 2, Dsp::DirectFormI> withReset, without;
    withReset.setParams(p);
    without.setParams(p);
    std::vector<double> loud(4096);
    for (size_t i = 0; i < loud.size(); ++i)
      loud[i] = 0.9 * std::sin(0.07 * double(i));
    run(withReset, loud);
    run(without, loud);
    withReset.reset();
    const std::vector<double> quiet = run(withReset, std::vector<double>(64, 0.0));
    const std::vector<double> ringing = run(without, std::vector<double>(64, 0.0));
    double quietPeak = 0, ringingPeak = 0;
    for (int i = 0; i < 64; ++i) {
      quietPeak = std::max(quietPeak, std::fabs(quiet[i]));
      ringingPeak = std::max(ringingPeak, std::fabs(ringing[i]));
    }
    EXPECT_LT(quietPeak, 1e-5) << label;
    EXPECT_GT(ringingPeak, 1e-3) << label; // what reset removed
  }
};

TEST(Denormals, ResetClearsTheState) {
  ResetClears visitor;
  forEachDesign(44100.0, visitor);
}

} // namespace
