// Parameter glides of the smoothed designs. The reference is a plain design
// whose parameters the test steps itself, sample by sample, along the
// straight line from the start to the target values.

#include "FilterTestSupport.h"

#include "dsp/Dsp.h"

#include <gtest/gtest.h>

namespace {

using namespace DspTest;
namespace CH = Dsp::ChebyshevI::Design;
namespace BW = Dsp::Butterworth::Design;
namespace RBJ = Dsp::RBJ::Design;

// This pairs a smoothed design with a plain one of the same design and state form. The plain one
// is the reference, whose parameters the test sets by hand.
template <class D, class State> struct Pair {
  Dsp::SmoothedFilterDesign<D, 2, State> smoothed;
  Dsp::FilterDesign<D, 2, State> reference;
};

// Parameters after step `i` (1-based) of a glide of `length` steps.
Dsp::FilterParams along(const Dsp::FilterParams& from, const Dsp::FilterParams& to, int i,
                        int length) {
  // All kMaxParams slots are interpolated, so slots that are 0 in both blocks stay 0. For example,
  // going from 500 Hz to 5000 Hz, step 100 of 512 gives 500 + 4500 * 100 / 512 = 1378.90625 Hz.
  Dsp::FilterParams p;
  for (int k = 0; k < Dsp::FilterParams::kMaxParams; ++k)
    p[k] = from[k] + (to[k] - from[k]) * double(i) / double(length);
  return p;
}

// The two channels get different phases. The second term's phase grows with i squared, so its
// frequency rises across the block.
std::vector<double> testSignal(int count, double phase = 0) {
  std::vector<double> x(count);
  for (int i = 0; i < count; ++i)
    x[i] = 0.6 * std::sin(0.031 * i + phase) + 0.3 * std::sin(0.77 * i * i * 1e-3);
  return x;
}

// Runs `count` samples through both filters: the smoothed one in one call,
// the reference sample by sample with parameters from `paramsAt(i)`.
template <class P, class F>
void runBoth(P& pair, int count, F paramsAt, const char* what, double tolerance = 1e-9) {
  std::vector<double> left = testSignal(count), right = testSignal(count, 1.0);
  // The inputs are copied before the smoothed filter works in place, so both filters see identical
  // samples.
  std::vector<double> refLeft = left, refRight = right;
  double* channels[2] = {left.data(), right.data()};
  pair.smoothed.process(count, channels);
  for (int i = 0; i < count; ++i) {
    // paramsAt receives the index within this call, so callers that continue a glide add the
    // samples already done. Because parameters are set before each sample, callers pass step i + 1
    // for sample i.
    pair.reference.setParams(paramsAt(i));
    double* one[2] = {&refLeft[i], &refRight[i]};
    pair.reference.process(1, one);
  }
  // A failed ASSERT returns only from runBoth, and the calling test goes on with its later checks.
  for (int i = 0; i < count; ++i) {
    ASSERT_TRUE(std::isfinite(left[i])) << what << " " << i;
    ASSERT_NEAR(left[i], refLeft[i], tolerance) << what << " sample " << i;
    ASSERT_NEAR(right[i], refRight[i], tolerance) << what << " sample " << i;
  }
}

TEST(Smoothing, FirstApplicationTakesEffectAtOnce) {
  for (double fs : {44100.0, 96000.0}) {
    Pair<CH::LowPass<4>, Dsp::DirectFormII> pair;
    // -1 marks a smoothed design that has never received parameters, and 512 is the default glide
    // length.
    EXPECT_EQ(pair.smoothed.remainingSamples(), -1);
    EXPECT_EQ(pair.smoothed.transitionSamples(), 512);
    const Dsp::FilterParams p = params({fs, 4, 800, 1});
    pair.smoothed.setParams(p);
    // The first setParams applies at once with nothing left to glide, so the outputs must match
    // bit for bit (tolerance 0).
    EXPECT_EQ(pair.smoothed.remainingSamples(), 0);
    EXPECT_EQ(pair.smoothed.transitionParams()[2], 800);
    EXPECT_EQ(pair.smoothed.params()[2], 800);
    runBoth(
        pair, 700, [&](int) { return p; }, "first application", 0.0);
  }
}

TEST(Smoothing, GlideLengthSetBeforeTheFirstApplicationStillAppliesAtOnce) {
  Pair<RBJ::LowPass, Dsp::DirectFormII> pair;
  // A glide length set while no parameters exist does not start a glide.
  pair.smoothed.setTransitionSamples(100);
  const Dsp::FilterParams p = params({48000, 300, 2});
  pair.smoothed.setParams(p);
  EXPECT_EQ(pair.smoothed.remainingSamples(), 0);
  runBoth(
      pair, 200, [&](int) { return p; }, "length first", 0.0);
}

TEST(Smoothing, GlidesLinearlyInTheParameterDomainOverTheTransitionLength) {
  for (double fs : {44100.0, 96000.0}) {
    Pair<CH::LowPass<4>, Dsp::DirectFormII> pair;
    const Dsp::FilterParams from = params({fs, 4, 500, 1});
    const Dsp::FilterParams to = params({fs, 4, 5000, 1});
    pair.smoothed.setParams(from);
    pair.reference.setParams(from);
    pair.smoothed.setParams(to);
    // A second setParams starts a glide of the full default length.
    EXPECT_EQ(pair.smoothed.remainingSamples(), 512);

    int done = 0;
    for (int block = 0; block < 5; ++block) { // 500 of the 512 samples
      runBoth(
          pair, 100, [&](int i) { return along(from, to, done + i + 1, 512); }, "glide");
      done += 100;
      EXPECT_EQ(pair.smoothed.remainingSamples(), 512 - done);
      EXPECT_NEAR(pair.smoothed.transitionParams()[2], 500 + 4500.0 * done / 512, 1e-9);
    }
    // The first 12 samples finish steps 501 to 512, and the other 88 run at the target.
    runBoth(
        pair, 100, [&](int i) { return i < 12 ? along(from, to, done + i + 1, 512) : to; },
        "glide end");
    EXPECT_EQ(pair.smoothed.remainingSamples(), 0);
    EXPECT_EQ(pair.smoothed.transitionParams()[2], 5000.0); // exactly the target
    EXPECT_EQ(pair.smoothed.transitionParams()[0], fs);
  }
}

TEST(Smoothing, AChangeMidGlideRestartsAFullGlideFromWhereItStands) {
  Pair<BW::LowShelf<2>, Dsp::DirectFormI> pair;
  const Dsp::FilterParams from = params({44100, 2, 400, -24});
  const Dsp::FilterParams to = params({44100, 2, 400, 12});
  const Dsp::FilterParams final = params({44100, 2, 1600, 0});
  pair.smoothed.setParams(from);
  pair.reference.setParams(from);
  pair.smoothed.setParams(to);
  runBoth(
      pair, 200, [&](int i) { return along(from, to, i + 1, 512); }, "first leg");
  // This is where the first leg stands after 200 of 512 steps: a gain of -24 + 36 * 200 / 512 =
  // -9.9375 dB.
  const Dsp::FilterParams middle = along(from, to, 200, 512);
  EXPECT_NEAR(pair.smoothed.transitionParams()[3], middle[3], 1e-12);

  // The new target restarts a full 512-step glide from that point, not from the old start or the
  // old target.
  pair.smoothed.setParams(final);
  EXPECT_EQ(pair.smoothed.remainingSamples(), 512);
  runBoth(
      pair, 600, [&](int i) { return i < 512 ? along(middle, final, i + 1, 512) : final; },
      "second leg");
  EXPECT_EQ(pair.smoothed.transitionParams()[3], 0.0);
  EXPECT_EQ(pair.smoothed.transitionParams()[2], 1600.0);
}

TEST(Smoothing, AGlideShorterThanTheBlockEndsInsideIt) {
  for (double fs : {44100.0, 48000.0}) {
    Pair<RBJ::BandPass1, Dsp::DirectFormII> pair;
    const Dsp::FilterParams from = params({fs, 200, 0.5});
    const Dsp::FilterParams to = params({fs, 6000, 8});
    pair.smoothed.setParams(from);
    pair.reference.setParams(from);
    pair.smoothed.setTransitionSamples(64);
    // Changing the length while settled starts a glide of that length toward the unchanged
    // parameters. The next setParams glides from there over 64 steps, ending a quarter of the way
    // into the 256-sample block.
    EXPECT_EQ(pair.smoothed.remainingSamples(), 64); // a (flat) glide starts
    pair.smoothed.setParams(to);
    runBoth(
        pair, 256, [&](int i) { return i < 64 ? along(from, to, i + 1, 64) : to; }, "short glide");
    EXPECT_EQ(pair.smoothed.remainingSamples(), 0);
    EXPECT_EQ(pair.smoothed.transitionParams()[1], 6000.0);
    EXPECT_EQ(pair.smoothed.transitionParams()[2], 8.0);
  }
}

TEST(Smoothing, OrderGlidesThroughTheOddOrderAndEveryParameterMoves) {
  Pair<CH::HighPass<4>, Dsp::DirectFormII> pair;
  const Dsp::FilterParams from = params({44100, 2, 2000, 0.01});
  const Dsp::FilterParams to = params({48000, 4, 300, 3});
  pair.smoothed.setParams(from);
  pair.reference.setParams(from);
  pair.smoothed.setParams(to);
  // Order and sample rate glide too. After 300 steps the order is 2 + 2 * 300 / 512, about 3.17,
  // so an odd order is passed through, and the reference is given the same fractional values.
  runBoth(
      pair, 300, [&](int i) { return along(from, to, i + 1, 512); }, "order glide");
  EXPECT_EQ(int(pair.smoothed.transitionParams()[1]), 3);
  // The remaining 212 steps complete the glide (300 + 212 = 512), and the rest of the block runs
  // at the target.
  runBoth(
      pair, 300, [&](int i) { return i < 212 ? along(from, to, 300 + i + 1, 512) : to; },
      "order glide end");
  EXPECT_EQ(pair.smoothed.transitionParams()[1], 4.0);
}

TEST(Smoothing, ProcessingBeforeAnyParametersLeavesTheSignalAlone) {
  Dsp::SmoothedFilterDesign<CH::LowPass<2>, 2, Dsp::DirectFormI> filter;
  std::vector<double> left = testSignal(64), right = testSignal(64, 2.0);
  const std::vector<double> original = left;
  double* channels[2] = {left.data(), right.data()};
  filter.process(64, channels);
  // Processing without parameters must leave the samples untouched, and no glide count starts.
  EXPECT_EQ(left, original);
  EXPECT_EQ(filter.remainingSamples(), -1);
}

TEST(Smoothing, SettledResponseIsTheTargetDesign) {
  Dsp::SmoothedFilterDesign<BW::BandStop<2>, 2, Dsp::DirectFormI> filter;
  // After two setParams with no processing between them, response already reports exactly the
  // target design, though a glide is pending.
  filter.setParams(params({44100, 2, 2400, 4000}));
  filter.setParams(params({44100, 2, 1000, 500}));
  Dsp::FilterDesign<BW::BandStop<2>, 2, Dsp::DirectFormI> plain;
  plain.setParams(params({44100, 2, 1000, 500}));
  for (double f : {0.0, 0.01, 0.1, 0.3})
    EXPECT_EQ(filter.response(f), plain.response(f));
}

} // namespace
