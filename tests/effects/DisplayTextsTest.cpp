// Display texts of the effect parameters: formats, stated examples and
// independence from the process locale.

#include "effects/DisplayTexts.h"
#include "effects/Distortion.h"
#include "effects/Equalizer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <string>

using namespace Grindwerk;

namespace {

// Each formatter is matched against fixed strings. The bit depth and the Hertz value come from
// BitCrusher and Distortion setters, so each setter's mapping and its text are checked together.
TEST(DisplayTexts, StatedExamples) {
  BitCrusher b;
  b.SetQuantize(1.0);
  EXPECT_EQ(BitDepthText(b.Bits()), "64.0bit");
  b.SetQuantize(0.0);
  EXPECT_EQ(BitDepthText(b.Bits()), "2.5bit");

  // The gate texts fit 80·log10(v), which is 20·log10 of v^4. For example, 0.5 gives 80·(−0.30103)
  // = −24.08, shown as −24.1, and 1e-90 gives exactly −7200.
  EXPECT_EQ(GateText(0.0), "-oodB");
  EXPECT_EQ(GateText(0.5), "-24.1dB");
  EXPECT_EQ(GateText(1.0), "0.0dB");
  EXPECT_EQ(GateText(1e-90), "-7200.0dB"); // v^4 would underflow

  // The percentage is the distance from 0.5 times 200, labelled HP above the centre and LP below
  // it. The centre itself reads as HP.
  EXPECT_EQ(DumpExpandText(0.75), "50.0% HP");
  EXPECT_EQ(DumpExpandText(0.25), "50.0% LP");
  EXPECT_EQ(DumpExpandText(0.5), "0.0% HP");
  EXPECT_EQ(DumpExpandText(0.0), "100.0% LP");
  EXPECT_EQ(DumpExpandText(1.0), "100.0% HP");

  // The first share is (1 − v)·100 and the second is v·100.
  EXPECT_EQ(FilterTypeText(0.25), "75.0% / 25.0%");
  EXPECT_EQ(FilterTypeText(0.0), "100.0% / 0.0%"); // "%3.1f": 0.0 already fills 3 places

  Distortion d;
  d.SetReduction(0.0);
  // Reduction 0 holds each sample 127 times, and 44100 / 127 = 347 after integer truncation.
  EXPECT_EQ(HertzText(d.EffectiveSampleRate()), "347Hz");
  EXPECT_EQ(HertzText(22040), "22040Hz");

  EXPECT_STREQ(TransitionText(0), "Slow");
  EXPECT_STREQ(TransitionText(1), "Medium");
  EXPECT_STREQ(TransitionText(2), "Fast");
  EXPECT_STREQ(TransitionText(7), "Fast");

  // The shown number is the zero-based curve index plus one.
  EXPECT_EQ(CurveTypeText(0, Distortion::CurveName(0.0)), "1: Linear");
  EXPECT_EQ(CurveTypeText(34, Distortion::CurveName(1.0)), "35: Noise-Gate 1");
}

TEST(DisplayTexts, BandGains) {
  Equalizer eq;
  eq.SetBass(0.0);
  eq.SetMid(0.5);
  eq.SetHigh(0.75);
  // These four readings fit (v − 0.5)·48 dB, so 0.51 gives 0.48, shown as 0.5.
  EXPECT_EQ(GainDbText(eq.GainDb(Equalizer::kBass)), "-24.0dB");
  EXPECT_EQ(GainDbText(eq.GainDb(Equalizer::kMid)), "0.0dB");
  EXPECT_EQ(GainDbText(eq.GainDb(Equalizer::kHigh)), "12.0dB");
  eq.SetBass(0.51);
  EXPECT_EQ(GainDbText(eq.GainDb(Equalizer::kBass)), "0.5dB");
}

TEST(DisplayTexts, FormatFixedLikePrintf) {
  EXPECT_EQ(FormatFixed(3.14159, 1, 3), "3.1");
  EXPECT_EQ(FormatFixed(0.05, 1, 5), "  0.1");
  EXPECT_EQ(FormatFixed(-0.04, 1, 3), "-0.0");
  EXPECT_EQ(FormatFixed(2.25, 1), "2.2"); // 2.25 is exact: round half to even
  EXPECT_EQ(FormatFixed(2.35, 1), "2.4"); // 2.35 is stored slightly above
  EXPECT_EQ(FormatFixed(1e20, 1), "100000000000000000000.0");
  EXPECT_EQ(FormatFixed(INFINITY, 1, 5), "  inf");
  EXPECT_EQ(IntegerText(-17), "-17");
}

// The texts are built while a German locale is active, one whose printf writes a decimal comma.
// The locale is put back to "C" before any expectation runs, so later tests never run under it.
TEST(DisplayTexts, IndependentOfTheLocale) {
  if (!std::setlocale(LC_ALL, "de_DE.utf8") && !std::setlocale(LC_ALL, "de_DE.UTF-8"))
    GTEST_SKIP() << "no German locale installed";
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  const bool commaLocale = std::string(probe) == "1,5";
  const std::string gain = GainDbText(-3.25);
  const std::string bits = BitDepthText(12.5);
  const std::string type = FilterTypeText(0.25);
  const std::string gate = GateText(0.5);
  std::setlocale(LC_ALL, "C");
  EXPECT_TRUE(commaLocale); // the locale really changes printf
  // −3.25 is exact in binary, so its half rounds to even.
  EXPECT_EQ(gain, "-3.2dB");
  EXPECT_EQ(bits, "12.5bit");
  EXPECT_EQ(type, "75.0% / 25.0%");
  EXPECT_EQ(gate, "-24.1dB");
}

} // namespace
