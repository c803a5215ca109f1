// Distortion transfer curves: table values at stated points, seeded and
// deterministic construction, finishing steps, names and reverse lookup.

#include "effects/Distortion.h"
#include "synth/Random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>

using namespace Grindwerk;

namespace {

constexpr double kPi = 3.14159265358979323846;

// The platform generator, written out independently: seed 1500.
struct Lcg {
  std::uint32_t state = 1500;
  int Draw() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  }
  double Signed() { return ((Draw() % 20000) - 10000) / 10000.0; }
};

const Distortion& Shared() {
  static const Distortion d;
  return d;
}

TEST(DistortionCurves, TableSizes) {
  const Distortion& d = Shared();
  for (int type : {0, 2, 13, 27})
    EXPECT_FALSE(Distortion::IsTableType(type)) << type;
  EXPECT_FALSE(Distortion::IsTableType(35));
  EXPECT_FALSE(Distortion::IsTableType(-1));
  struct Size {
    int type, n;
  };
  const Size sizes[] = {{1, 256}, {12, 256}, {23, 256}, {24, 64}, {26, 64}, {28, 32},
                        {29, 32}, {30, 32},  {31, 70},  {32, 80}, {33, 40}, {34, 256}};
  for (const Size& s : sizes) {
    ASSERT_TRUE(Distortion::IsTableType(s.type));
    EXPECT_EQ(d.Table(s.type).Size(), s.n) << s.type;
    EXPECT_EQ(static_cast<int>(d.Table(s.type).negative.size()), s.n) << s.type;
    EXPECT_DOUBLE_EQ(d.Table(s.type).step, 1.0 / s.n) << s.type;
  }
}

TEST(DistortionCurves, StatedValues) {
  const CurveTable& compressor = Shared().Table(1);
  // x = 0.75 is entry 192: 0.75 - 0.25 * 0.8.
  EXPECT_NEAR(compressor.positive[192], 0.55, 1e-12);
  EXPECT_NEAR(compressor.negative[192], 0.55, 1e-12);
  EXPECT_NEAR(compressor.positive[64], 0.25, 1e-12); // below half scale: the ramp

  const CurveTable& tube = Shared().Table(11);
  EXPECT_NEAR(tube.positive[128], 0.97, 1e-12);
  EXPECT_NEAR(tube.positive[255], 0.72939453125, 1e-12); // folds back above half scale
  EXPECT_NEAR(tube.negative[255], 0.72939453125, 1e-12);

  const CurveTable& gate = Shared().Table(34);
  for (int k = 0; k < 64; ++k) {
    ASSERT_EQ(gate.positive[k], 0.0) << k;
    ASSERT_EQ(gate.negative[k], 0.0) << k;
  }
  EXPECT_NEAR(gate.positive[96], 0.375 * std::sin(kPi / 4), 1e-12);
  for (int k = 128; k < 256; ++k)
    ASSERT_NEAR(gate.positive[k], k / 256.0, 1e-15) << k;

  // Fuzz-Drive1 entry 128: 1 + ln(0.5) / ln(256) = 0.875.
  EXPECT_NEAR(Shared().Table(14).positive[128], 0.875, 1e-12);
  // The fade-in: entry 0 of a faded curve is 0.
  for (int type : {3, 6, 7, 8, 14, 15, 20, 24, 28})
    EXPECT_EQ(Shared().Table(type).positive[0], 0.0) << type;
}

// "AssKicking": before normalisation the positive half is the negative half
// plus 0.2; each half is then scaled to a peak of 1. So P = a * M + b for one
// pair of constants, with b > 0.
TEST(DistortionCurves, AssKickingIsAsymmetric) {
  const CurveTable& t = Shared().Table(31);
  const std::vector<double>& p = t.positive;
  const std::vector<double>& m = t.negative;
  ASSERT_NE(m[0], m[1]);
  const double a = (p[1] - p[0]) / (m[1] - m[0]);
  const double b = p[0] - a * m[0];
  EXPECT_GT(a, 0.0);
  EXPECT_GT(b, 0.05);
  for (int k = 0; k < 70; ++k)
    ASSERT_NEAR(p[k], a * m[k] + b, 1e-12) << k;
  double peakP = 0.0, peakM = 0.0;
  for (int k = 0; k < 70; ++k) {
    peakP = std::max(peakP, std::fabs(p[k]));
    peakM = std::max(peakM, std::fabs(m[k]));
  }
  EXPECT_DOUBLE_EQ(peakP, 1.0);
  EXPECT_DOUBLE_EQ(peakM, 1.0);
  // The sign blocks: entry 0 uses +0.5, entries 1-7 -0.5, so M rises then falls back.
  EXPECT_GT(m[0], m[1]);
}

// The build seeds the generator with 1500 and draws 112 + 32 numbers; type
// 24's first entries follow the first draws.
TEST(DistortionCurves, TablesAreSeededAndDeterministic) {
  RandomSeed(77);
  RandomDraw();
  const Distortion first;
  Lcg lcg;
  for (int i = 0; i < 144; ++i)
    lcg.Draw();
  EXPECT_EQ(RandomState(), lcg.state);

  RandomSeed(12345);
  const Distortion second;
  for (int type = 0; type < Distortion::kCurveCount; ++type) {
    EXPECT_EQ(first.Table(type).positive, second.Table(type).positive) << type;
    EXPECT_EQ(first.Table(type).negative, second.Table(type).negative) << type;
  }

  Lcg draws;
  const double r1 = draws.Signed(); // k = 0: s
  const double r2 = draws.Signed(); // k = 0: a
  draws.Draw();                     // k = 0: h
  const double fade1 = std::sin(0.2 * kPi / 2);
  // k = 1: s = 0.4 * (0.4 r1) + 1/64 + 0.5 sin(pi/2); a = (0.4 (0.4 r2) + 1/64 + 0.5 sin^2(pi/4))
  // (1 - 1/64)
  const double s1 = std::clamp(0.16 * r1 + 1.0 / 64 + 0.5, -1.0, 1.0);
  const double a1 = std::clamp((0.16 * r2 + 1.0 / 64 + 0.25) * (1.0 - 1.0 / 64), -1.0, 1.0);
  EXPECT_NEAR(first.Table(24).positive[1], s1 * fade1, 1e-12);
  EXPECT_NEAR(first.Table(24).negative[1], a1 * fade1, 1e-12);
  EXPECT_NEAR(first.Table(25).positive[1], a1 * fade1, 1e-12);
  EXPECT_NEAR(first.Table(26).negative[1], s1 * fade1, 1e-12);
}

TEST(DistortionCurves, FinishingStepsBoundTheTables) {
  const Distortion& d = Shared();
  for (int type = 0; type < Distortion::kCurveCount; ++type) {
    if (!Distortion::IsTableType(type)) continue;
    for (double v : d.Table(type).positive)
      ASSERT_TRUE(std::isfinite(v)) << type;
    for (double v : d.Table(type).negative)
      ASSERT_TRUE(std::isfinite(v)) << type;
  }
  // Clipped types stay in [-1, 1]; normalised ones peak at exactly 1.
  for (int type : {15, 16, 19, 24, 25, 26, 28, 29, 33}) {
    for (double v : d.Table(type).positive)
      ASSERT_LE(std::fabs(v), 1.0) << type;
    for (double v : d.Table(type).negative)
      ASSERT_LE(std::fabs(v), 1.0) << type;
  }
  for (int type : {17, 18, 28, 29, 30, 31, 32}) {
    double peak = 0.0;
    for (double v : d.Table(type).positive)
      peak = std::max(peak, std::fabs(v));
    EXPECT_DOUBLE_EQ(peak, 1.0) << type;
  }
  // Hardcore-Fuzz1 edits: P[7..43] = 1 (before the fade, which only touches 0..4).
  for (int k = 7; k <= 43; ++k)
    ASSERT_EQ(d.Table(15).positive[k], 1.0) << k;
  // Hardcore-Fuzz2: M[17..53] = 1 and M[150..199] = 0.
  EXPECT_EQ(d.Table(16).negative[30], 1.0);
  EXPECT_EQ(d.Table(16).negative[175], 0.0);
}

TEST(DistortionCurves, NamesAndReverseLookup) {
  EXPECT_STREQ(Distortion::CurveName(0.0), "Linear");
  EXPECT_STREQ(Distortion::CurveName(1.0), "Noise-Gate 1");
  EXPECT_STREQ(Distortion::CurveName(0.5), "Hardcore-Fuzz3"); // floor(17.5)
  EXPECT_STREQ(Distortion::CurveName(1.0 / 34), "Compressor");
  EXPECT_STREQ(Distortion::CurveName(2.0), "Noise-Gate 1"); // clamped
  EXPECT_STREQ(Distortion::CurveName(-1.0), "Linear");

  std::set<std::string> names;
  for (int i = 0; i < Distortion::kCurveCount; ++i) {
    const char* name = Distortion::CurveNameOf(i);
    names.insert(name);
    EXPECT_EQ(Distortion::CurveIndex(name), i) << name;
    EXPECT_STREQ(Distortion::CurveName(i / 34.0), name);
  }
  EXPECT_EQ(names.size(), 35u);
  EXPECT_EQ(Distortion::CurveIndex("Fuzz-Drive"), 14);
  EXPECT_EQ(Distortion::CurveIndex("Grindwerk-Drive"), 20);
  EXPECT_EQ(Distortion::CurveIndex("Linear"), 0);
  EXPECT_EQ(Distortion::CurveIndex("tube-distort"), 0);
  EXPECT_EQ(Distortion::CurveIndex("Nonsense"), 0);
  EXPECT_EQ(Distortion::CurveIndex(""), 0);
}

} // namespace
