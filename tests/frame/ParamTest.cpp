// The parameter model and locale-independent number texts.
#include "frame/IParam.h"
#include "frame/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>

// Precision is the number of decimal places in the step: 0.25 gives 2 and 0.2 gives 1. A step with
// no short decimal form, like 1/3, gets 6.
TEST(IParam, PrecisionFollowsTheStep) {
  const struct {
    double step;
    int precision;
  } cases[] = {{1.0, 0}, {0.1, 1}, {0.2, 1}, {0.001, 3}, {1.0 / 3.0, 6}, {0.5, 1}, {0.25, 2}};
  for (auto& c : cases) {
    IParam p;
    p.InitDouble("x", 0.0, 0.0, 1.0, c.step);
    EXPECT_EQ(p.GetPrecision(), c.precision) << c.step;
    EXPECT_EQ(p.Type(), IParam::kTypeDouble);
  }
}

// A step of 0.001 gives precision 3, hence "0.350".
TEST(IParam, NormalisedMappingAndDisplay) {
  IParam p;
  p.InitDouble("Pitch Amount", 0.35, 0.0, 1.0, 0.001);
  char buf[32];
  p.SetNormalized(0.35);
  EXPECT_EQ(p.Value(), 0.35);
  p.GetDisplayForHost(buf, sizeof(buf));
  EXPECT_STREQ(buf, "0.350");
  // Above the maximum the value clamps; below the minimum it does not.
  p.SetNormalized(1.5);
  EXPECT_EQ(p.Value(), 1.0);
  p.SetNormalized(-0.5);
  EXPECT_EQ(p.Value(), -0.5);
  // The normalised reading is held to 0..1 whatever the stored value is.
  EXPECT_EQ(p.GetNormalized(), 0.0);
  p.Set(3.0);
  EXPECT_EQ(p.GetNormalized(), 1.0);
}

// A maximum below the minimum is raised to minimum plus step: 2.0 + 0.5 = 2.5.
TEST(IParam, MaximumIsAtLeastMinimumPlusStep) {
  IParam p;
  p.InitDouble("x", 0.0, 2.0, 1.0, 0.5);
  EXPECT_EQ(p.GetMax(), 2.5);
}

// With step 1 the precision is 0, and 0.7 shows as "0": truncated, not rounded.
TEST(IParam, SwitchDisplayAndLabel) {
  IParam p;
  p.InitDouble("Oscillator 1 On/Off", 1.0, 0.0, 1.0, 1.0, "on");
  char buf[32];
  p.GetDisplayForHost(buf, sizeof(buf));
  EXPECT_STREQ(buf, "1");
  EXPECT_STREQ(p.GetLabelForHost(), "on");
  p.Set(0.7); // truncated for display
  p.GetDisplayForHost(buf, sizeof(buf));
  EXPECT_STREQ(buf, "0");
}

// A display text replaces the number and empties the label. A value with no text shows its number
// and the label. MapDisplayText matches case-sensitively.
TEST(IParam, DisplayTextsReplaceNumbers) {
  IParam p;
  p.InitDouble("Mode", 0.0, 0.0, 3.0, 1.0, "units");
  p.SetDisplayText(1, "Low");
  p.SetDisplayText(2, "High");
  p.Set(2.0);
  char buf[32];
  p.GetDisplayForHost(buf, sizeof(buf));
  EXPECT_STREQ(buf, "High");
  EXPECT_STREQ(p.GetLabelForHost(), "");
  p.Set(3.0);
  p.GetDisplayForHost(buf, sizeof(buf));
  EXPECT_STREQ(buf, "3");
  EXPECT_STREQ(p.GetLabelForHost(), "units");
  int v = -1;
  EXPECT_TRUE(p.MapDisplayText("Low", &v));
  EXPECT_EQ(v, 1);
  EXPECT_FALSE(p.MapDisplayText("low", &v));
}

// Negation changes only the shown text. A NaN normalised value leaves the stored 0.25 as it is. A
// huge value still fits the buffer, and a 4-byte buffer keeps three characters plus the
// terminator.
TEST(IParam, NegatedDisplayAndNonFiniteValues) {
  IParam p;
  p.InitDouble("Gain", 0.25, 0.0, 1.0, 0.01);
  p.SetNegateDisplay(true);
  char buf[32];
  p.GetDisplayForHost(buf, sizeof(buf));
  EXPECT_STREQ(buf, "-0.25");
  p.SetNormalized(std::nan(""));
  EXPECT_EQ(p.Value(), 0.25);
  p.GetDisplayForHost(1e300, buf, sizeof(buf));
  EXPECT_LT(std::strlen(buf), sizeof(buf));
  p.GetDisplayForHost(0.5, buf, 4); // bounded
  EXPECT_STREQ(buf, "-0.");
}

// Tries a decimal-comma locale and checks that formatting and parsing still use a point. Parse
// skips leading spaces and stops at trailing text. A failed parse gives 0 with ok false. The
// locale is restored before any skip so later tests are unaffected.
TEST(NumberText, IgnoresTheProcessLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  std::string saved = previous ? previous : "C";
  bool haveComma = std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");
  char buf[32];
  NumberText::FormatFixed(buf, sizeof(buf), 0.5, 3);
  EXPECT_STREQ(buf, "0.500");
  bool ok = false;
  EXPECT_EQ(NumberText::Parse("0.5", &ok), 0.5);
  EXPECT_TRUE(ok);
  EXPECT_EQ(NumberText::Parse("  -2.25e1xyz"), -22.5);
  EXPECT_EQ(NumberText::Parse("abc", &ok), 0.0);
  EXPECT_FALSE(ok);
  std::setlocale(LC_ALL, saved.c_str());
  if (!haveComma) GTEST_SKIP() << "no decimal-comma locale installed; checked under C only";
}

// Texts copied into bounded buffers (program names, parameter texts) are cut
// before a UTF-8 character that does not fit, never inside it.
TEST(CopyText, CutsBeforeACharacterThatDoesNotFit) {
  const struct {
    const char* text;
    size_t size;
    const char* kept;
  } cases[] = {
      {"abc", 8, "abc"},
      {"abcdefgh", 4, "abc"},
      {"ab\xC3\xA9", 4, "ab"},         // e acute would need bytes 2..3
      {"ab\xC3\xA9", 5, "ab\xC3\xA9"}, // fits exactly
      {"a\xE2\x82\xAC"
       "b",
       5, "a\xE2\x82\xAC"}, // euro sign fits, b does not
      {"a\xE2\x82\xAC"
       "b",
       4, "a"},
      {"a\xE2\x82\xAC", 3, "a"},
      {"\xF0\x9F\xA5\x81", 4, ""},
      {"\xF0\x9F\xA5\x81x", 5, "\xF0\x9F\xA5\x81"},
      {"ab\xA9\xA9\xA9\xA9", 4, "ab\xA9"}, // not UTF-8: cut at the byte limit
  };
  for (const auto& c : cases) {
    char buf[16];
    std::memset(buf, 'Z', sizeof buf);
    // The buffer is pre-filled with 'Z', so a missing terminator would show in the string
    // comparison. The return value is the number of bytes kept.
    EXPECT_EQ(CopyText(buf, c.size, c.text), std::strlen(c.kept)) << c.text;
    EXPECT_STREQ(buf, c.kept) << c.text;
  }
}
