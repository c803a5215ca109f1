// Magnitude responses of the Butterworth designs against the analytic
// responses of their analog prototypes on the prewarped frequency axis.

#include "FilterTestSupport.h"

#include "dsp/Dsp.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace DspTest;
namespace BW = Dsp::Butterworth::Design;

// Every test wraps its design in this same FilterDesign form with DirectFormI state, so results
// differ only by design and parameters.
template <class D> using Plain = Dsp::FilterDesign<D, 2, Dsp::DirectFormI>;

// Three rates, because the coefficients and the high fraction-of-fs probes move with the rate.
const double kSampleRates[] = {44100.0, 48000.0, 96000.0};

// Frequencies (Hz) at which every response is compared, plus fractions of
// the sample rate reaching up to just below the Nyquist frequency.
std::vector<double> probeFrequencies(double fs) {
  // Fixed probes reach 19000 Hz, below the Nyquist frequency at every rate here; the fractions
  // then add points near it, e.g. 0.49 x 44100 = 21609 Hz.
  std::vector<double> hz = {1,    20,   55,   100,  250,  400,   700,   1000, 1800,
                            2400, 3300, 4400, 6000, 8000, 11000, 15000, 19000};
  for (double fraction : {0.3, 0.4, 0.45, 0.49})
    hz.push_back(fraction * fs);
  return hz;
}

// Converts each probe to cycles per sample (f = hz / fs, so 0.5 is the Nyquist frequency) and
// checks the magnitude against expected(f) with near() at tolerance 1e-8.
void expectMagnitudes(const Dsp::Filter& filter, double fs,
                      const std::function<double(double)>& expected, const char* what) {
  for (double hz : probeFrequencies(fs)) {
    const double f = hz / fs;
    const double got = std::abs(filter.response(f));
    const double want = expected(f);
    EXPECT_TRUE(near(got, want, 1e-8))
        << what << " fs " << fs << " at " << hz << " Hz: " << got << " want " << want;
  }
}

// 3 rates x 2 orders x 2 corners x 3 gains = 36 cases; the high shelf uses the reciprocal warped
// ratio, mirroring the low shelf about the corner.
TEST(ButterworthShelves, LowAndHighShelfFollowTheAnalyticShelf) {
  for (double fs : kSampleRates)
    for (int n : {1, 2})
      for (double fcHz : {400.0, 4400.0})
        for (double gainDb : {-24.0, -6.0, 12.0}) {
          const double g = fromDb(gainDb);
          const double fc = fcHz / fs;
          Plain<BW::LowShelf<2>> low;
          low.setParams(params({fs, double(n), fcHz, gainDb}));
          expectMagnitudes(
              low, fs,
              [&](double f) { return ButterworthShelfMagnitude(warp(f) / warp(fc), n, g); },
              "low shelf");
          // The tolerance scales with g so that a -24 dB cut is checked as tightly as a boost.
          EXPECT_NEAR(std::abs(low.response(0.0)), g, 1e-9 * g);
          EXPECT_NEAR(std::abs(low.response(0.5)), 1.0, 1e-9);
          // At the corner the shelf sits at half its gain in dB, e.g. -24 dB gives -12 dB.
          EXPECT_NEAR(toDb(std::abs(low.response(fc))), gainDb / 2, 1e-7);

          Plain<BW::HighShelf<2>> high;
          high.setParams(params({fs, double(n), fcHz, gainDb}));
          expectMagnitudes(
              high, fs,
              [&](double f) { return ButterworthShelfMagnitude(warp(fc) / warp(f), n, g); },
              "high shelf");
          EXPECT_NEAR(std::abs(high.response(0.0)), 1.0, 1e-9);
          EXPECT_NEAR(std::abs(high.response(0.5)), g, 1e-9 * g);
        }
}

// At 0 dB each pole must sit on its zero so the single section cancels to a pass-through.
TEST(ButterworthShelves, ZeroGainPassesTheSignalUnchanged) {
  for (double fs : kSampleRates) {
    Plain<BW::LowShelf<2>> shelf;
    shelf.setParams(params({fs, 2, 400, 0}));
    const Dsp::PoleZeros pz = shelf.poleZeros();
    ASSERT_EQ(pz.count, 1);
    EXPECT_NEAR(std::abs(pz.entries[0].pole1 - pz.entries[0].zero1), 0.0, 1e-12);
    EXPECT_NEAR(std::abs(pz.entries[0].pole2 - pz.entries[0].zero2), 0.0, 1e-12);

    std::vector<double> input(256);
    // sin(0.01 i^2) rises in frequency with i, so 256 samples cover a sweep rather than one tone.
    for (size_t i = 0; i < input.size(); ++i)
      input[i] = std::sin(0.01 * i * i) * 0.8;
    const std::vector<double> out = run(shelf, input);
    for (size_t i = 0; i < input.size(); ++i)
      EXPECT_NEAR(out[i], input[i], 1e-7) << i;
  }
}

// A -24 dB shelf must reach within 0.05 dB of full cut at 20 Hz and within 0.01 dB of unity at
// 21000 Hz.
TEST(ButterworthShelves, DeepLowShelfAt400Hz) {
  Plain<BW::LowShelf<2>> shelf;
  shelf.setParams(params({44100, 2, 400, -24}));
  EXPECT_NEAR(toDb(std::abs(shelf.response(20.0 / 44100))), -24.0, 0.05);
  EXPECT_NEAR(toDb(std::abs(shelf.response(21000.0 / 44100))), 0.0, 0.01);
}

struct Band {
  double centreHz, widthHz;
};

// Wide, narrow, high and low bands as centre and width in Hz; the 12000 Hz band at 6000 Hz width
// reaches toward the Nyquist frequency at 44100.
const Band kBands[] = {{2400, 4000}, {1000, 200}, {12000, 6000}, {300, 150}};

TEST(ButterworthBands, BandPassFollowsTheAnalyticBandPass) {
  for (double fs : kSampleRates)
    for (int n : {1, 2})
      for (const Band& band : kBands) {
        const BandEdges edges = bandEdges(band.centreHz / fs, band.widthHz / fs);
        Plain<BW::BandPass<2>> filter;
        filter.setParams(params({fs, double(n), band.centreHz, band.widthHz}));
        expectMagnitudes(
            filter, fs, [&](double f) { return ButterworthMagnitude(bandPassOmega(f, edges), n); },
            "band pass");
        // Unity at the centre, sqrt(0.5) (-3 dB) at both edges, whose w1 and w2 are divided by 2
        // pi to give cycles per sample, and no output at DC or the Nyquist frequency.
        EXPECT_NEAR(std::abs(filter.response(bandCentre(edges))), 1.0, 1e-9);
        EXPECT_NEAR(std::abs(filter.response(edges.w1 / (2 * kPi))), std::sqrt(0.5), 1e-9);
        EXPECT_NEAR(std::abs(filter.response(edges.w2 / (2 * kPi))), std::sqrt(0.5), 1e-9);
        EXPECT_NEAR(std::abs(filter.response(0.0)), 0.0, 1e-9);
        EXPECT_NEAR(std::abs(filter.response(0.5)), 0.0, 1e-9);
      }
}

TEST(ButterworthBands, BandStopFollowsTheAnalyticBandStop) {
  for (double fs : kSampleRates)
    for (int n : {1, 2})
      for (const Band& band : kBands) {
        const BandEdges edges = bandEdges(band.centreHz / fs, band.widthHz / fs);
        Plain<BW::BandStop<2>> filter;
        filter.setParams(params({fs, double(n), band.centreHz, band.widthHz}));
        // The expected shape uses the reciprocal of the band-pass axis, which swaps the pass and
        // stop regions.
        expectMagnitudes(
            filter, fs,
            [&](double f) { return ButterworthMagnitude(1.0 / bandPassOmega(f, edges), n); },
            "band stop");
        EXPECT_NEAR(std::abs(filter.response(bandCentre(edges))), 0.0, 1e-9);
        EXPECT_NEAR(std::abs(filter.response(0.0)), 1.0, 1e-9);
        EXPECT_NEAR(std::abs(filter.response(0.5)), 1.0, 1e-9);
      }
}

// One cut and one boost per band; the shelf must reach g at the centre and return to unity at DC
// and the Nyquist frequency.
TEST(ButterworthBands, BandShelfFollowsTheAnalyticShelfAroundTheCentre) {
  for (double fs : kSampleRates)
    for (int n : {1, 2})
      for (const Band& band : kBands)
        for (double gainDb : {-18.0, 9.0}) {
          const double g = fromDb(gainDb);
          const BandEdges edges = bandEdges(band.centreHz / fs, band.widthHz / fs);
          Plain<BW::BandShelf<2>> filter;
          filter.setParams(params({fs, double(n), band.centreHz, band.widthHz, gainDb}));
          expectMagnitudes(
              filter, fs,
              [&](double f) { return ButterworthShelfMagnitude(bandPassOmega(f, edges), n, g); },
              "band shelf");
          EXPECT_NEAR(std::abs(filter.response(bandCentre(edges))), g, 1e-9 * g);
          EXPECT_NEAR(std::abs(filter.response(0.0)), 1.0, 1e-9);
          EXPECT_NEAR(std::abs(filter.response(0.5)), 1.0, 1e-9);
        }
}

} // namespace
