// The two state forms: impulse responses agree with each other and with the
// frequency response of the coefficients; the 32-bit variant follows the
// 64-bit one.

#include "AllDesigns.h"

#include <gtest/gtest.h>

namespace {

using namespace DspTest;

// This length must let every design's impulse response decay below 1e-12 by the last sample, which
// CompareForms checks.
constexpr int kLength = 8192;

// Impulse response with the anti-denormal offset's own contribution removed
// (the response to silence is subtracted; the system is linear).
template <class D, class State> std::vector<double> impulseResponse(const Dsp::FilterParams& p) {
  // Two fresh instances are needed because run assumes fresh state. One gets the impulse and one
  // gets silence, and subtracting the second removes what the filter emits with no input.
  Dsp::FilterDesign<D, 2, State> withImpulse, withSilence;
  withImpulse.setParams(p);
  withSilence.setParams(p);
  std::vector<double> impulse(kLength, 0.0);
  impulse[0] = 1.0;
  // A block size of 100 does not divide 8192, so the last block is short (92 samples) and partial
  // blocks are exercised.
  std::vector<double> h = run(withImpulse, impulse, 100);
  const std::vector<double> idle = run(withSilence, std::vector<double>(kLength, 0.0), 100);
  for (int i = 0; i < kLength; ++i)
    h[i] -= idle[i];
  return h;
}

struct CompareForms {
  double fs;
  template <class D> void visit(const Dsp::FilterParams& p, const char* label) {
    // The two state forms must give impulse responses within 1e-10 of each other. The peak check
    // rules out a filter that passes nothing, which would agree trivially.
    const std::vector<double> h1 = impulseResponse<D, Dsp::DirectFormI>(p);
    const std::vector<double> h2 = impulseResponse<D, Dsp::DirectFormII>(p);
    double peak = 0;
    for (int i = 0; i < kLength; ++i) {
      ASSERT_NEAR(h1[i], h2[i], 1e-10) << label << " fs " << fs << " sample " << i;
      peak = std::max(peak, std::fabs(h1[i]));
    }
    EXPECT_GT(peak, 1e-3) << label;
    // The response has died away: the DFT stands for the transfer function.
    EXPECT_LT(std::fabs(h1[kLength - 1]), 1e-12) << label;

    Dsp::FilterDesign<D, 2, Dsp::DirectFormI> reference;
    reference.setParams(p);
    // The probes reach 0.5 * fs, the Nyquist frequency, where the DFT terms alternate in sign.
    for (double hz : {0.0, 37.0, 400.0, 1000.0, 2400.0, 3000.0, 7000.0, 15000.0, 0.5 * fs}) {
      const std::complex<double> want = reference.response(hz / fs);
      const std::complex<double> got = dft(h1, hz / fs);
      EXPECT_LE(std::abs(got - want), 1e-8 * std::max(1.0, std::abs(want)))
          << label << " fs " << fs << " at " << hz << " Hz";
    }
  }
};

TEST(StateForms, ImpulseResponsesAgreeWithEachOtherAndWithTheResponse) {
  for (double fs : {44100.0, 96000.0}) {
    CompareForms visitor{fs};
    forEachDesign(fs, visitor);
  }
}

struct CompareFloat {
  template <class D> void visit(const Dsp::FilterParams& p, const char* label) {
    // Both instances use the same design, and the narrow one is fed float buffers through the same
    // process call. Its output must stay within 1e-5 of the double result over 512 samples.
    Dsp::FilterDesign<D, 2, Dsp::DirectFormII> wide, narrow;
    wide.setParams(p);
    narrow.setParams(p);
    std::vector<double> left(512), right(512);
    std::vector<float> leftF(512), rightF(512);
    for (int i = 0; i < 512; ++i) {
      left[i] = std::sin(0.05 * i) * 0.5;
      right[i] = std::cos(0.3 * i) * 0.25;
      leftF[i] = float(left[i]);
      rightF[i] = float(right[i]);
    }
    double* wideChannels[2] = {left.data(), right.data()};
    float* narrowChannels[2] = {leftF.data(), rightF.data()};
    wide.process(512, wideChannels);
    narrow.process(512, narrowChannels);
    for (int i = 0; i < 512; ++i) {
      ASSERT_NEAR(leftF[i], left[i], 1e-5) << label << " " << i;
      ASSERT_NEAR(rightF[i], right[i], 1e-5) << label << " " << i;
    }
  }
};

TEST(StateForms, FloatSamplesFollowDoubleSamples) {
  CompareFloat visitor;
  forEachDesign(48000.0, visitor);
}

// Both channels are filtered alike and independently.
TEST(StateForms, ChannelsAreIndependent) {
  // There is an impulse on the left at sample 0 and on the right at sample 50. If the channels
  // share no state and use the same coefficients, the right output is the left one delayed by 50
  // samples, compared over the 250 samples both cover.
  Dsp::FilterDesign<Dsp::ChebyshevI::Design::LowPass<4>, 2, Dsp::DirectFormII> filter;
  filter.setParams(params({44100, 4, 1000, 1}));
  EXPECT_EQ(filter.channelCount(), 2);
  std::vector<double> left(300, 0.0), right(300, 0.0);
  left[0] = 1.0;
  right[50] = 1.0;
  double* channels[2] = {left.data(), right.data()};
  filter.process(300, channels);
  for (int i = 0; i < 250; ++i)
    EXPECT_NEAR(right[i + 50], left[i], 1e-6) << i;
}

} // namespace
