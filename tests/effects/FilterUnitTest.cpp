// Filter unit: input drive, mode selection and crossfade, parameter glides,
// mode names and the cutoff limit at low sample rates.

#include "EffectTestSupport.h"

#include "dsp/Dsp.h"
#include "effects/FilterUnit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace Grindwerk;
using FxTest::Stereo;

namespace {

void Prepare(FilterUnit& u, double fs, int block = 512) {
  u.SetSampleRate(fs);
  u.EnsureCapacity(block);
  u.Reset();
}

// "Cutoff" value for a frequency in Hz (the knob runs 10 * 2204^v Hz).
double CutoffValue(double hz) {
  return std::log(hz / 10.0) / std::log(2204.0);
}

FxTest::Step Processor(FilterUnit& u) {
  return [&u](double* l, double* r, int n) { u.Process(l, r, n); };
}

class FilterUnitRates : public ::testing::TestWithParam<double> {};

// Drive on a constant input through the cookbook low pass (gain 1 at 0 Hz):
// below 0.44 the clipped signal x * 7.77 * drive is blended in by drive / 0.44;
// from 0.44 on the output is the clipped signal alone.
TEST_P(FilterUnitRates, InputDriveBlendsAndHardClips) {
  const double fs = GetParam();
  struct Case {
    double drive, x, expected;
  };
  const Case cases[] = {
      {0.0, 0.1, 0.1},
      {0.0, -0.8, -0.8},
      {0.2, 0.1, (1 - 0.2 / 0.44) * 0.1 + (0.2 / 0.44) * 0.1554},
      {0.3, 0.5, (1 - 0.3 / 0.44) * 0.5 + (0.3 / 0.44) * 1.0},
      {0.43, -0.05, (1 - 0.43 / 0.44) * -0.05 + (0.43 / 0.44) * (-0.05 * 0.43 * 7.77)},
      {0.44, 0.1, 0.1 * 0.44 * 7.77},
      {0.44, 0.5, 1.0},
      {1.0, 0.1, 0.777},
      {1.0, -0.5, -1.0},
      {0.7, 3.0, 1.0},
  };
  for (const Case& c : cases) {
    FilterUnit u;
    Prepare(u, fs);
    u.faderTarget = 0.0; // mode 1 only
    u.modeOne = 0.0;     // cookbook low pass
    u.driveTarget = c.drive;
    Stereo s(8000, c.x);
    for (int start = 0; start < s.size(); start += 500)
      u.Process(s.left.data() + start, s.right.data() + start, 500);
    EXPECT_NEAR(s.left.back(), c.expected, 1e-6) << "drive " << c.drive << " x " << c.x;
    EXPECT_NEAR(s.right.back(), c.expected, 1e-6) << "drive " << c.drive << " x " << c.x;
  }
}

// Every choice of both modes, measured at frequencies below, at and above a
// 1 kHz cutoff with "Resonance" 0.5 (Q 1 for the cookbook filters, ripple
// 6.0005 dB for the Chebyshev filters).
TEST_P(FilterUnitRates, ModeSelectionPicksTheDesign) {
  const double fs = GetParam();
  const double fc = 1000.0;
  const double low = 100.0, high = 8000.0;
  const double ripple = 0.001 + 11.999 * 0.5;

  auto gain = [&](double modeOne, double modeTwo, double fader, double hz) {
    FilterUnit u;
    Prepare(u, fs, 256);
    u.modeOne = modeOne;
    u.modeTwo = modeTwo;
    u.faderTarget = fader;
    u.SetCutoff(CutoffValue(fc));
    u.SetResonance(0.5);
    const int measure = FxTest::WholePeriods(hz, fs, 8192);
    return FxTest::MeasureGain(Processor(u), hz, fs, measure + 16384, measure);
  };

  // Mode 1 (cookbook), "Filter Type" 0; values chosen around the rounding points.
  EXPECT_NEAR(gain(0.0, 0.0, 0.0, low), 1.0, 0.02); // RBJ-LP
  EXPECT_LT(gain(0.0, 0.0, 0.0, high), 0.03);
  EXPECT_LT(gain(0.34, 0.0, 0.0, low), 0.02); // RBJ-HP
  EXPECT_NEAR(gain(0.34, 0.0, 0.0, high), 1.0, 0.03);
  EXPECT_NEAR(gain(0.6, 0.0, 0.0, fc), 1.0, 0.02); // RBJ-BP1, peak gain Q = 1
  EXPECT_LT(gain(0.6, 0.0, 0.0, low), 0.15);
  EXPECT_LT(gain(0.6, 0.0, 0.0, high), 0.15);
  EXPECT_LT(gain(1.0, 0.0, 0.0, fc), 0.02); // RBJ-BS
  EXPECT_GT(gain(1.0, 0.0, 0.0, low), 0.98);
  EXPECT_GT(gain(1.0, 0.0, 0.0, high), 0.95);

  // Mode 2 (Chebyshev I), "Filter Type" 1: against the analytic response on
  // the prewarped frequency axis.
  struct Cheb {
    double value;
    bool highPass;
    int order;
  };
  const Cheb chebs[] = {{0.0, true, 2}, {0.4, true, 4}, {0.6, false, 2}, {1.0, false, 4}};
  for (const Cheb& c : chebs) {
    for (double hz : {low, 500.0, fc, 2000.0, high}) {
      const double ratio = FxTest::Warp(hz, fs) / FxTest::Warp(fc, fs);
      const double omega = c.highPass ? 1.0 / ratio : ratio;
      const double expected = FxTest::ChebyshevMagnitude(omega, c.order, ripple);
      EXPECT_NEAR(gain(0.0, c.value, 1.0, hz), expected, 0.01 * expected + 2e-5)
          << "mode 2 value " << c.value << " at " << hz << " Hz";
    }
  }
}

// "Filter Type" crossfades the two results: 0.5 is the plain average.
TEST_P(FilterUnitRates, FaderMixesTheTwoModes) {
  const double fs = GetParam();
  auto gain = [&](double fader, double hz) {
    FilterUnit u;
    Prepare(u, fs, 256);
    u.modeOne = 0.0; // RBJ-LP
    u.modeTwo = 0.0; // HP 12dB
    u.faderTarget = fader;
    u.SetCutoff(CutoffValue(1000.0));
    u.SetResonance(0.5); // Q 1, ripple 6 dB
    const int measure = FxTest::WholePeriods(hz, fs, 8192);
    return FxTest::MeasureGain(Processor(u), hz, fs, measure + 16384, measure);
  };
  const double lowOne = gain(0.0, 50.0);
  const double lowTwo = gain(1.0, 50.0);
  EXPECT_NEAR(lowOne, 1.0, 0.01);
  EXPECT_LT(lowTwo, 0.002);
  // At 50 Hz the high pass contributes almost nothing, so the mix halves the low pass.
  EXPECT_NEAR(gain(0.5, 50.0), 0.5 * lowOne, 0.01);
  EXPECT_NEAR(gain(0.25, 50.0), 0.75 * lowOne, 0.01);
}

INSTANTIATE_TEST_SUITE_P(Rates, FilterUnitRates, ::testing::Values(22050.0, 44100.0, 192000.0));

TEST(FilterUnit, TransitionIndexSetsTheGlideLength) {
  using RbjLowPass = Dsp::SmoothedFilterDesign<Dsp::RBJ::Design::LowPass, 2, Dsp::DirectFormII>;
  using ChebLowPass =
      Dsp::SmoothedFilterDesign<Dsp::ChebyshevI::Design::LowPass<4>, 2, Dsp::DirectFormII>;
  struct Case {
    double value;
    int index, samples;
  };
  const Case cases[] = {{0.0, 0, 1024}, {0.2, 0, 1024}, {0.3, 1, 512},
                        {0.7, 1, 512},  {0.8, 2, 256},  {1.0, 2, 256}};
  for (const Case& c : cases) {
    FilterUnit u;
    Prepare(u, 48000.0);
    u.SetTransition(c.value);
    EXPECT_EQ(u.TransitionIndex(), c.index) << c.value;
    EXPECT_EQ(u.TransitionSamples(), c.samples) << c.value;
    Stereo s(4096, 0.1);
    u.Process(s.left.data(), s.right.data(), 512);
    for (int start = 512; start < 4096; start += 512)
      u.Process(s.left.data() + start, s.right.data() + start, 512);

    // A cutoff change now glides over exactly that many samples, in all filters.
    u.SetCutoff(0.3);
    auto* first = dynamic_cast<RbjLowPass*>(&u.FilterAt(0));
    auto* last = dynamic_cast<ChebLowPass*>(&u.FilterAt(7));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(first->remainingSamples(), c.samples);
    EXPECT_EQ(last->remainingSamples(), c.samples);
    // Only the selected filters run, and they advance their glide by the block.
    u.Process(s.left.data(), s.right.data(), 200);
    EXPECT_EQ(first->remainingSamples(), c.samples - 200);
    EXPECT_EQ(last->remainingSamples(), c.samples);
  }
}

TEST(FilterUnit, ModeNamesUseTheSelectorRule) {
  EXPECT_STREQ(FilterUnit::ModeOneName(0.0), "RBJ-LP");
  EXPECT_STREQ(FilterUnit::ModeOneName(0.16), "RBJ-LP");
  EXPECT_STREQ(FilterUnit::ModeOneName(0.17), "RBJ-HP");
  EXPECT_STREQ(FilterUnit::ModeOneName(0.5), "RBJ-BP1");
  EXPECT_STREQ(FilterUnit::ModeOneName(1.0), "RBJ-BS");
  EXPECT_STREQ(FilterUnit::ModeTwoName(0.0), "HP 12dB");
  EXPECT_STREQ(FilterUnit::ModeTwoName(0.4), "HP 24dB");
  EXPECT_STREQ(FilterUnit::ModeTwoName(0.6), "LP 12dB");
  EXPECT_STREQ(FilterUnit::ModeTwoName(1.0), "LP 24dB");
  // Outside 0..3: no text.
  EXPECT_STREQ(FilterUnit::ModeOneName(1.2), "");
  EXPECT_STREQ(FilterUnit::ModeTwoName(-0.5), "");
  EXPECT_STREQ(FilterUnit::ModeTwoName(std::nan("")), "");
}

TEST(FilterUnit, ModeIndexReadsPresetTextsExactly) {
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(FilterUnit::ModeOneIndex(FilterUnit::ModeOneName(i / 3.0)), i);
    EXPECT_EQ(FilterUnit::ModeTwoIndex(FilterUnit::ModeTwoName(i / 3.0)), i);
  }
  EXPECT_EQ(FilterUnit::ModeOneIndex("RBJ-BP"), 2);
  EXPECT_EQ(FilterUnit::ModeOneIndex("rbj-bp"), 0);
  EXPECT_EQ(FilterUnit::ModeOneIndex("RBJ-BS "), 0);
  EXPECT_EQ(FilterUnit::ModeOneIndex(""), 0);
  EXPECT_EQ(FilterUnit::ModeTwoIndex("LP 24DB"), 0);
  EXPECT_EQ(FilterUnit::ModeTwoIndex("RBJ-BP"), 0);
  EXPECT_EQ(FilterUnit::ModeTwoIndex(std::string("LP 12dB")), 2);
}

// The top of the cutoff range stays below the Nyquist frequency at every rate,
// follows rate changes both ways, and keeps 22040 Hz from 44100 Hz up.
TEST(FilterUnit, CutoffStaysBelowNyquist) {
  FilterUnit u;
  EXPECT_DOUBLE_EQ(u.CutoffFrequency(), 2000.0); // design default until the first change
  Prepare(u, 44100.0);
  u.SetCutoff(1.0);
  EXPECT_DOUBLE_EQ(u.CutoffFrequency(), 22040.0);
  u.SetSampleRate(22050.0);
  EXPECT_LT(u.CutoffFrequency(), 11025.0);
  EXPECT_GT(u.CutoffFrequency(), 11000.0);
  u.SetSampleRate(32000.0);
  EXPECT_LT(u.CutoffFrequency(), 16000.0);
  u.SetSampleRate(48000.0);
  EXPECT_DOUBLE_EQ(u.CutoffFrequency(), 22040.0);
  u.SetCutoff(0.5);
  EXPECT_NEAR(u.CutoffFrequency(), 10.0 * std::sqrt(2204.0), 1e-9);
  u.SetSampleRate(22050.0);
  EXPECT_NEAR(u.CutoffFrequency(), 10.0 * std::sqrt(2204.0), 1e-9);
  // A rate the unit cannot use is ignored.
  u.SetSampleRate(0.0);
  u.SetSampleRate(std::nan(""));
  EXPECT_EQ(u.sampleRate, 22050.0);
}

// Cutoff and resonance at the top, every mode: silence stays (near) silent and
// a loud signal stays bounded, at low and high rates.
TEST(FilterUnit, TopCutoffIsStableForEveryMode) {
  for (double fs : FxTest::SampleRates()) {
    for (int mode = 0; mode < 8; ++mode) {
      for (double resonance : {0.0, 1.0}) {
        FilterUnit u;
        Prepare(u, fs);
        u.SetCutoff(1.0);
        u.SetResonance(resonance);
        u.faderTarget = mode < 4 ? 0.0 : 1.0;
        u.modeOne = u.modeTwo = (mode % 4) / 3.0;
        Stereo loud = FxTest::Sine(16384, fs / 9.0, fs, 1.0);
        for (int start = 0; start < loud.size(); start += 512)
          u.Process(loud.left.data() + start, loud.right.data() + start, 512);
        ASSERT_TRUE(FxTest::AllFinite(loud.left));
        EXPECT_LT(FxTest::Peak(loud.left), 40.0) << fs << " mode " << mode;
        Stereo quiet(32768, 0.0);
        for (int start = 0; start < quiet.size(); start += 512)
          u.Process(quiet.left.data() + start, quiet.right.data() + start, 512);
        // Q 16 at the top rings for a while (pole radius 1 - 5e-5), but it decays.
        const double early =
            FxTest::Peak(std::vector<double>(quiet.left.begin() + 4096, quiet.left.begin() + 8192));
        const double late = FxTest::Peak(quiet.left, 28672);
        EXPECT_LT(late, 1e-3) << fs << " Hz, mode " << mode << ", resonance " << resonance;
        EXPECT_TRUE(late < 0.5 * early || late < 1e-6)
            << fs << " Hz, mode " << mode << ", resonance " << resonance << ": " << early << " -> "
            << late;
      }
    }
  }
}

TEST(FilterUnit, LongBlockPassesUnfilteredUntilCapacityGrows) {
  FilterUnit u;
  Prepare(u, 44100.0, 128);
  u.driveTarget = 1.0;
  Stereo s = FxTest::Sine(300, 1000.0, 44100.0);
  const Stereo input = s;
  u.Process(s.left.data(), s.right.data(), 300);
  EXPECT_EQ(s.left, input.left);
  u.EnsureCapacity(300);
  EXPECT_EQ(u.Capacity(), 300);
  u.EnsureCapacity(200); // never shrinks
  EXPECT_EQ(u.Capacity(), 300);
  u.Process(s.left.data(), s.right.data(), 300);
  EXPECT_NE(s.left, input.left);
}

} // namespace
