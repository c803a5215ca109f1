// Magnitude responses of the Chebyshev I designs against the analytic
// Chebyshev response on the prewarped frequency axis.

#include "FilterTestSupport.h"

#include "dsp/Dsp.h"

#include <gtest/gtest.h>

namespace {

using namespace DspTest;
namespace CH = Dsp::ChebyshevI::Design;

// Three rates are checked; at 44100 Hz the highest probe, 20000 Hz, is 0.4535 cycles per sample,
// still below the Nyquist frequency.
const double kSampleRates[] = {44100.0, 48000.0, 96000.0};
const double kProbeHz[] = {1,    30,   100,  300,  700,   1000,  1500, 2000,
                           2500, 3000, 5000, 8000, 12000, 16000, 20000};

// For every rate, every order from 1 to maxOrder, each cutoff and each ripple, the magnitude at
// each probe must match the analytic Chebyshev magnitude at the prewarped frequency ratio.
// maxOrder must not exceed the order the design template was built for.
template <class Filter> void checkAgainstAnalytic(bool highPass, int maxOrder) {
  for (double fs : kSampleRates)
    for (int n = 1; n <= maxOrder; ++n)
      for (double fcHz : {100.0, 2000.0, 9000.0})
        for (double ripple : {0.01, 1.0, 6.0}) {
          Filter filter;
          // The block is laid out as sample rate, order, cutoff in Hz and ripple in dB, with the
          // order passed as a double like the others.
          filter.setParams(params({fs, double(n), fcHz, ripple}));
          const double fc = fcHz / fs;
          for (double hz : kProbeHz) {
            const double f = hz / fs;
            // A high pass uses the inverted ratio. At f equal to fc both forms give omega 1, while
            // a high pass probed at 1 Hz gets a large omega and so deep attenuation.
            const double omega = highPass ? warp(fc) / warp(f) : warp(f) / warp(fc);
            const double want = ChebyshevMagnitude(omega, n, ripple);
            const double got = std::abs(filter.response(f));
            // near is relative where the wanted magnitude is at least 1 and absolute below it, so
            // stop-band probes are held to 1e-8 in linear magnitude, not in decibels.
            EXPECT_TRUE(near(got, want, 1e-8))
                << filter.name() << " n " << n << " fs " << fs << " fc " << fcHz << " ripple "
                << ripple << " at " << hz << ": " << got << " vs " << want;
          }
        }
}

TEST(ChebyshevI, LowPassFollowsTheAnalyticResponse) {
  // Orders 1 and 2 run on a 2nd-order instantiation with direct form I, and orders 1 to 4 on a
  // 4th-order one with direct form II, so both state forms and both order capacities are covered.
  checkAgainstAnalytic<Dsp::FilterDesign<CH::LowPass<2>, 2, Dsp::DirectFormI>>(false, 2);
  checkAgainstAnalytic<Dsp::FilterDesign<CH::LowPass<4>, 2, Dsp::DirectFormII>>(false, 4);
}

TEST(ChebyshevI, HighPassFollowsTheAnalyticResponse) {
  checkAgainstAnalytic<Dsp::FilterDesign<CH::HighPass<2>, 2, Dsp::DirectFormI>>(true, 2);
  checkAgainstAnalytic<Dsp::FilterDesign<CH::HighPass<4>, 2, Dsp::DirectFormII>>(true, 4);
}

// The pass band swings between 0 dB and -ripple; even orders sit at -ripple at 0 Hz.
TEST(ChebyshevI, PassBandRippleAndGainAtZeroHz) {
  for (double fs : {44100.0, 96000.0})
    for (int n : {2, 4})
      for (double ripple : {0.01, 0.5, 3.0}) {
        Dsp::FilterDesign<CH::LowPass<4>, 2, Dsp::DirectFormII> low;
        low.setParams(params({fs, double(n), 4000, ripple}));
        EXPECT_NEAR(toDb(std::abs(low.response(0.0))), -ripple, 1e-9);
        double top = -1e9, bottom = 1e9;
        for (int i = 0; i <= 4000; ++i) {
          // The argument is i Hz divided by fs, so the sweep covers 0 Hz to the 4000 Hz cutoff in
          // 1 Hz steps.
          const double db = toDb(std::abs(low.response(4000.0 / fs * i / 4000)));
          top = std::max(top, db);
          bottom = std::min(bottom, db);
        }
        EXPECT_NEAR(top, 0.0, 1e-6) << n << " " << ripple;
        EXPECT_NEAR(bottom, -ripple, 1e-6) << n << " " << ripple;

        Dsp::FilterDesign<CH::HighPass<4>, 2, Dsp::DirectFormII> high;
        high.setParams(params({fs, double(n), 4000, ripple}));
        // For the mirrored high pass, the even-order gain at the Nyquist frequency (0.5 cycles per
        // sample) is -ripple dB, and the gain at 0 Hz is zero.
        EXPECT_NEAR(toDb(std::abs(high.response(0.5))), -ripple, 1e-9);
        EXPECT_LT(std::abs(high.response(0.0)), 1e-9);
      }
}

TEST(ChebyshevI, SecondOrderWithSmallRippleIsAHundredthOfADecibelDownAtZeroHz) {
  Dsp::FilterDesign<CH::LowPass<2>, 2, Dsp::DirectFormI> low;
  low.setParams(params({48000, 2, 1000, 0.01}));
  // For 0.01 dB of ripple the expected DC magnitude is 10^(-0.0005), about 0.99885.
  EXPECT_NEAR(std::abs(low.response(0.0)), std::pow(10.0, -0.01 / 20), 1e-12);
}

TEST(ChebyshevI, OddOrdersPassZeroHzAtUnityGain) {
  for (int n : {1, 3}) {
    Dsp::FilterDesign<CH::LowPass<4>, 2, Dsp::DirectFormII> low;
    low.setParams(params({44100, double(n), 3000, 2.0}));
    // Odd orders reach exactly 0 dB at 0 Hz even with 2 dB of ripple, unlike the even orders
    // tested above.
    EXPECT_NEAR(std::abs(low.response(0.0)), 1.0, 1e-12);
  }
}

} // namespace
