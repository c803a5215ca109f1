// The cookbook biquads against their transfer functions evaluated directly
// from the published formulas, and their defining gains.

#include "FilterTestSupport.h"

#include "dsp/Dsp.h"

#include <gtest/gtest.h>

namespace {

using namespace DspTest;
namespace RBJ = Dsp::RBJ::Design;

template <class D> using Plain = Dsp::FilterDesign<D, 2, Dsp::DirectFormII>;

enum class Type { LowPass, HighPass, BandPass, Notch };

// H(e^jw) of the cookbook biquad with raw (unnormalised) coefficients.
std::complex<double> cookbook(Type type, double fs, double f0, double q, double f) {
  const double w0 = 2 * kPi * f0 / fs;
  const double alpha = std::sin(w0) / (2 * q);
  const double c = std::cos(w0);
  double b0 = 0, b1 = 0, b2 = 0;
  switch (type) {
  case Type::LowPass:
    b0 = b2 = (1 - c) / 2;
    b1 = 1 - c;
    break;
  case Type::HighPass:
    b0 = b2 = (1 + c) / 2;
    b1 = -(1 + c);
    break;
  case Type::BandPass: // constant skirt gain, peak gain Q
    b0 = std::sin(w0) / 2;
    b1 = 0;
    b2 = -std::sin(w0) / 2;
    break;
  case Type::Notch:
    b0 = b2 = 1;
    b1 = -2 * c;
    break;
  }
  const double a0 = 1 + alpha, a1 = -2 * c, a2 = 1 - alpha;
  const std::complex<double> z1 = std::polar(1.0, -2 * kPi * f);
  const std::complex<double> z2 = z1 * z1;
  return (b0 + b1 * z1 + b2 * z2) / (a0 + a1 * z1 + a2 * z2);
}

template <class D> void compare(Type type) {
  for (double fs : {44100.0, 48000.0, 96000.0})
    for (double f0 : {50.0, 800.0, 5000.0, 15000.0})
      for (double q : {1.0 / 16, 0.707, 1.0, 4.0, 16.0}) {
        Plain<D> filter;
        filter.setParams(params({fs, f0, q}));
        for (double hz :
             {0.0, 10.0, 40.0, 200.0, 800.0, 2000.0, 5000.0, 11000.0, 15000.0, 20000.0, 0.5 * fs}) {
          const std::complex<double> want = cookbook(type, fs, f0, q, hz / fs);
          const std::complex<double> got = filter.response(hz / fs);
          EXPECT_LE(std::abs(got - want), 1e-9 * std::max(1.0, std::abs(want)))
              << filter.name() << " fs " << fs << " f0 " << f0 << " q " << q << " at " << hz;
        }
        // The defining gain at the centre or corner frequency.
        const double atF0 = std::abs(filter.response(f0 / fs));
        switch (type) {
        case Type::LowPass:
        case Type::HighPass:
        case Type::BandPass:
          EXPECT_NEAR(atF0, q, 1e-9 * q);
          break;
        case Type::Notch:
          EXPECT_NEAR(atF0, 0.0, 1e-9);
          break;
        }
      }
}

TEST(RBJ, LowPassMatchesTheCookbook) {
  compare<RBJ::LowPass>(Type::LowPass);
}
TEST(RBJ, HighPassMatchesTheCookbook) {
  compare<RBJ::HighPass>(Type::HighPass);
}
TEST(RBJ, BandPass1MatchesTheCookbookWithTheBandwidthValueAsQ) {
  compare<RBJ::BandPass1>(Type::BandPass);
}
TEST(RBJ, BandStopMatchesTheCookbookWithTheBandwidthValueAsQ) {
  compare<RBJ::BandStop>(Type::Notch);
}

// A bandwidth value of 1 acts as Q 1: the peak is at 0 dB.
TEST(RBJ, BandPass1WithBandwidthOnePeaksAtZeroDecibels) {
  for (double fs : {44100.0, 96000.0}) {
    Plain<RBJ::BandPass1> filter;
    filter.setParams(params({fs, 3000, 1}));
    EXPECT_NEAR(toDb(std::abs(filter.response(3000 / fs))), 0.0, 1e-9);
    for (double hz : {100.0, 1000.0, 2900.0, 3100.0, 10000.0})
      EXPECT_LT(std::abs(filter.response(hz / fs)), 1.0);
  }
}

TEST(RBJ, PolesAndZerosAreTheRootsOfTheBiquad) {
  const double fs = 48000, f0 = 1000, q = 2;
  Plain<RBJ::LowPass> filter;
  filter.setParams(params({fs, f0, q}));
  const Dsp::PoleZeros pz = filter.poleZeros();
  ASSERT_EQ(pz.count, 1);
  // Poles: roots of z^2 + (a1/a0) z + a2/a0 with the cookbook's a's.
  const double w0 = 2 * kPi * f0 / fs, alpha = std::sin(w0) / (2 * q);
  const double a1 = -2 * std::cos(w0) / (1 + alpha), a2 = (1 - alpha) / (1 + alpha);
  for (const auto& p : {pz.entries[0].pole1, pz.entries[0].pole2}) {
    EXPECT_NEAR(std::abs(p * p + a1 * p + a2), 0.0, 1e-12);
    EXPECT_LT(std::abs(p), 1.0);
  }
  // Both zeros of the low pass at the Nyquist frequency.
  EXPECT_NEAR(std::abs(pz.entries[0].zero1 + 1.0), 0.0, 1e-6);
  EXPECT_NEAR(std::abs(pz.entries[0].zero2 + 1.0), 0.0, 1e-6);
}

} // namespace
