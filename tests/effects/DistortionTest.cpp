// Distortion processing: table reads with each interpolation, the shaper and
// its drive, loudness, sample-rate reduction, bit crushing and the gate.

#include "EffectTestSupport.h"

#include "effects/Distortion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace Grindwerk;
using FxTest::Stereo;

namespace {

// One mutable Distortion is shared by the lookup and shaper tests, and its interpolation and type
// carry over between them. Every test here that changes them sets interpolation 1.0 or type 0
// again before it ends.
Distortion& Shared() {
  static Distortion d;
  return d;
}

// Maps a method index 0..4 to the knob value index / 4, which SetInterpolation turns back into
// that same index.
double InterpolationValue(int index) {
  return index / 4.0;
}

// For all five methods and five tables of different sizes, reads at ±full scale, at zero and
// exactly on entries must come straight from the table.
TEST(DistortionLookup, EveryInterpolationHitsTheTableEdges) {
  Distortion& d = Shared();
  for (int method = 0; method < 5; ++method) {
    d.SetInterpolation(InterpolationValue(method));
    ASSERT_EQ(d.interpolation, method);
    for (int type : {1, 9, 25, 31, 33}) {
      const CurveTable& t = d.Table(type);
      // SetInterpolation hands the method on to every table, not only to the Distortion itself.
      ASSERT_EQ(t.interpolation, method);
      const int n = t.Size();
      // Full scale reads the last entry of each half; negative input negates.
      EXPECT_DOUBLE_EQ(d.Lookup(type, 1.0), t.positive[n - 1]) << method << " " << type;
      EXPECT_DOUBLE_EQ(d.Lookup(type, -1.0), -t.negative[n - 1]) << method << " " << type;
      EXPECT_EQ(d.Lookup(type, 0.0), 0.0);
      // Exactly on entry k: the interpolating methods return entry k; "no
      // interp." scales by N - 1 and returns entry k - 1.
      for (int k : {1, n / 3, n - 2}) {
        // With n = 256 and k = 85, x = 0.33203. "no interp." computes 0.33203·255 = 84.67 and
        // truncates it to entry 84, one below k.
        const double x = double(k) / n;
        const double expected = method == 0 ? t.positive[k - 1] : t.positive[k];
        EXPECT_NEAR(d.Lookup(type, x), expected, 1e-12) << method << " " << type << " " << k;
        const double expectedNegative = method == 0 ? t.negative[k - 1] : t.negative[k];
        EXPECT_NEAR(d.Lookup(type, -x), -expectedNegative, 1e-12);
      }
    }
  }
  // Past full scale: "no interp." reads 0 beyond index N - 1, the others hold the last entry.
  const CurveTable& t = d.Table(1);
  d.SetInterpolation(0.0);
  // 1.01·255 = 257.55, which lies past the last index 255, so the read gives 0.
  EXPECT_EQ(d.Lookup(1, 1.01), 0.0);
  EXPECT_EQ(d.Lookup(1, -1.01), 0.0);
  EXPECT_EQ(d.Lookup(1, 1.002), t.positive[255]); // 1.002 * 255 = 255.5: still the last entry
  EXPECT_EQ(d.Lookup(1, 1e300), 0.0);
  // Linear and cosine keep returning the last positive entry however far the input goes past 1.
  for (int method : {1, 2}) {
    d.SetInterpolation(InterpolationValue(method));
    EXPECT_DOUBLE_EQ(d.Lookup(1, 1.37), t.positive[255]) << method;
    EXPECT_DOUBLE_EQ(d.Lookup(1, 1e300), t.positive[255]) << method;
  }
  d.SetInterpolation(1.0);
}

// "Tube-Distort" rises linearly (0.97 k / 128) over its lower half: linear,
// hermite and (at cell centres) cubic interpolation reproduce the line;
// cosine follows its eased fraction.
TEST(DistortionLookup, InterpolationInsideACell) {
  Distortion& d = Shared();
  const double slope = 0.97 / 128.0;
  const double k = 40.0;
  for (double mu : {0.25, 0.5, 0.8}) {
    const double x = (k + mu) / 256.0;
    d.SetInterpolation(InterpolationValue(Distortion::kLinear));
    EXPECT_NEAR(d.Lookup(11, x), slope * (k + mu), 1e-12) << mu;
    d.SetInterpolation(InterpolationValue(Distortion::kHermite));
    EXPECT_NEAR(d.Lookup(11, x), slope * (k + mu), 1e-12) << mu;
    d.SetInterpolation(InterpolationValue(Distortion::kCosine));
    // Cosine bends the fraction to (1 − cos(mu·π)) / 2 before blending, so mu = 0.25 becomes
    // 0.146.
    EXPECT_NEAR(d.Lookup(11, x), slope * (k + (1 - std::cos(mu * FxTest::kPi)) / 2), 1e-12);
  }
  // Cubic is checked only at mu = 0.5, where its weights are symmetric and a straight line comes
  // out exact.
  d.SetInterpolation(InterpolationValue(Distortion::kCubic));
  EXPECT_NEAR(d.Lookup(11, (k + 0.5) / 256.0), slope * (k + 0.5), 1e-12);
  // First cell: the neighbour below entry 0 is entry 0 itself.
  const CurveTable& t = d.Table(11);
  d.SetInterpolation(InterpolationValue(Distortion::kLinear));
  EXPECT_NEAR(d.Lookup(11, 0.5 / 256), (t.positive[0] + t.positive[1]) / 2, 1e-15);
  d.SetInterpolation(1.0);
}

TEST(DistortionLookup, InterpolationNames) {
  const char* names[] = {"no interp.", "linear", "cosine", "cubic", "hermite"};
  Distortion& d = Shared();
  for (int i = 0; i < 5; ++i) {
    d.SetInterpolation(i / 4.0);
    EXPECT_STREQ(d.InterpolationName(), names[i]);
  }
  // The knob value fits v·4 + 0.5 before flooring: 0.12 gives 0.98 and 0.13 gives 1.02.
  d.SetInterpolation(0.12); // floor(0.98) = 0
  EXPECT_EQ(d.interpolation, 0);
  d.SetInterpolation(0.13); // floor(1.02) = 1
  EXPECT_EQ(d.interpolation, 1);
  EXPECT_STREQ(Distortion::InterpolationNameOf(5), "unknown");
  EXPECT_STREQ(Distortion::InterpolationNameOf(-1), "unknown");
  d.SetInterpolation(1.0);
}

// On the Linear curve, drive b gives a gain of 20b + 1: 5 at 0.2, 9.8 at 0.44 and 21 at 1. Below b
// = 0.44 the clamped result is mixed with the dry input by k = b / 0.44, so drive 0 returns x
// exactly.
TEST(DistortionShaper, DriveBlendsBelowTheKnee) {
  Distortion& d = Shared();
  d.SetType(0.0); // "Linear"
  for (double x : {-0.9, -0.15, 0.0, 0.05, 0.1, 0.3, 1.5}) {
    // Drive 0.2: gain 5, k = 0.2 / 0.44.
    const double k = 0.2 / 0.44;
    // For x = 0.1, clamp(0.5) = 0.5 and k = 0.4545, so the result is 0.4545·0.5 + 0.5455·0.1 =
    // 0.282.
    EXPECT_NEAR(d.ShapeOne(x, 0.2), k * std::clamp(5 * x, -1.0, 1.0) + (1 - k) * x, 1e-12) << x;
    // Drive 0.44 and above: the clamped curve alone.
    EXPECT_NEAR(d.ShapeOne(x, 0.44), std::clamp(9.8 * x, -1.0, 1.0), 1e-12) << x;
    EXPECT_NEAR(d.ShapeOne(x, 1.0), std::clamp(21 * x, -1.0, 1.0), 1e-12) << x;
    EXPECT_EQ(d.ShapeOne(x, 0.0), x);
  }
}

TEST(DistortionShaper, FormulaCurves) {
  Distortion& d = Shared();
  // Formula curves get no 20b + 1 gain: drive 0.5 yields the bare curve, unlike the table read
  // below.
  d.SetType(2.0 / 34); // "Hard-Overload"
  // Drive 0.5: k = 20 * 0.5 / 0.5 = 20, c = 21 x / (20 |x| + 1).
  for (double x : {-0.5, 0.01, 0.2})
    EXPECT_NEAR(d.ShapeOne(x, 0.5), 21 * x / (20 * std::fabs(x) + 1), 1e-12) << x;
  // Drive 1 uses 0.99: k = 1980.
  EXPECT_NEAR(d.ShapeOne(0.001, 1.0), 1981 * 0.001 / (1980 * 0.001 + 1), 1e-12);

  // At full drive Full-Clip sends 0.02 to ±1 by its sign and sends 0.005 to 0.
  d.SetType(13.0 / 34); // "Full-Clip"
  EXPECT_EQ(d.ShapeOne(0.02, 1.0), 1.0);
  EXPECT_EQ(d.ShapeOne(-0.02, 1.0), -1.0);
  EXPECT_EQ(d.ShapeOne(0.005, 1.0), 0.0);

  // The results fit sign(x)·(1 − |x|)·21 clamped to ±1. So 0.99 gives 0.21, and 0.5 gives 10.5,
  // clipped to 1, while an input of 0 stays 0.
  d.SetType(27.0 / 34); // "Invert-and-Drive"
  EXPECT_NEAR(d.ShapeOne(0.99, 1.0), 0.01 * 21, 1e-12);
  EXPECT_NEAR(d.ShapeOne(-0.99, 1.0), -0.01 * 21, 1e-12);
  EXPECT_EQ(d.ShapeOne(0.5, 1.0), 1.0);
  EXPECT_EQ(d.ShapeOne(0.0, 1.0), 0.0);

  // Drive 0.5 gives the table read a gain of 20·0.5 + 1 = 11.
  d.SetType(11.0 / 34); // a table: the lookup times 20b + 1, clamped
  d.SetInterpolation(0.25);
  EXPECT_NEAR(d.ShapeOne(0.01, 0.5), std::clamp(d.Lookup(11, 0.01) * 11, -1.0, 1.0), 1e-12);
  d.SetInterpolation(1.0);
  d.SetType(0.0);
}

// By the end of 4000 samples the smoothed drive has settled at 1, so 0.02 comes out as 21·0.02 =
// 0.42.
TEST(DistortionShaper, ShapeSmoothsTheDriveAndAddsLoudness) {
  Distortion d;
  d.SetType(0.0);
  d.SetDrive(1.0);
  Stereo s(4000, 0.02);
  d.Shape(s.left.data(), s.right.data(), s.size());
  EXPECT_LT(s.left[0], 0.03); // the smoother starts at 0
  EXPECT_NEAR(s.left.back(), 0.42, 1e-9);
  EXPECT_EQ(s.left, s.right);

  // The smoothed drive is still 1 from the block above. Loudness turns the shaped y into
  // 2·sin(yπ/2): 0.5·21 clips to 1 and gives 2, while 0.02 gives y = 0.42.
  d.SetLoudness(1.0);
  Stereo loud(4, 0.0);
  loud.left = {0.5, 0.02, -0.5, 0.0};
  loud.right = loud.left;
  d.Shape(loud.left.data(), loud.right.data(), 4);
  EXPECT_NEAR(loud.left[0], 2.0, 1e-9);                                  // y = 1
  EXPECT_NEAR(loud.left[1], 2 * std::sin(0.42 * FxTest::kPi / 2), 1e-9); // y = 0.42
  EXPECT_NEAR(loud.left[2], -2.0, 1e-9);
  EXPECT_EQ(loud.left[3], 0.0);

  // Drive 0 stops the shaper at once (loudness too); the smoother keeps its value.
  const double state = d.driveSmoother.state;
  // Drive 0 leaves both the samples and the smoother state untouched.
  d.SetDrive(0.0);
  Stereo untouched = FxTest::Sine(256, 300.0, 44100.0);
  const Stereo input = untouched;
  d.Shape(untouched.left.data(), untouched.right.data(), 256);
  EXPECT_EQ(untouched.left, input.left);
  EXPECT_EQ(d.driveSmoother.state, state);
}

TEST(DistortionShaper, CurveDisplay) {
  Distortion d;
  double raw[Distortion::kRawPoints];
  double shaped[Distortion::kShapedPoints];
  d.SetType(0.0);
  d.SetDrive(1.0);
  d.CurveDisplay(raw, shaped);
  for (int i = 0; i < Distortion::kRawPoints; ++i)
    ASSERT_NEAR(raw[i], (i / 108.0 - 0.5) * 2, 1e-15);
  for (int i = 0; i < Distortion::kShapedPoints; ++i)
    ASSERT_NEAR(shaped[i], std::clamp(21 * std::sin(2 * FxTest::kPi * i / 98), -1.0, 1.0), 1e-12);

  d.SetType(2.0 / 34); // plain curve with k = 0.99 / 0.01
  d.CurveDisplay(raw, shaped);
  EXPECT_NEAR(raw[0], -1.0, 1e-12);
  // Point 81 is x = 0.5, and with k = 99 the curve gives 100·0.5 / (99·0.5 + 1) = 0.990.
  EXPECT_NEAR(raw[81], 0.5 * 100 / (0.5 * 99 + 1), 1e-9);
  d.SetType(34.0 / 34); // table curve: the lookup without gain
  d.CurveDisplay(raw, shaped);
  // Point 54 is x = 0.
  EXPECT_EQ(raw[54], 0.0);
  EXPECT_EQ(raw[60], 0.0); // x = 0.111: in the gated lower quarter
  d.SetType(0.99);         // an unknown type is not reachable: 34 is the last
  EXPECT_EQ(d.curveType, 34);
}

class DistortionRates : public ::testing::TestWithParam<double> {};

TEST_P(DistortionRates, HoldLengthAndEffectiveRate) {
  const double fs = GetParam();
  Distortion d;
  d.SetSampleRate(fs);
  EXPECT_EQ(d.EffectiveSampleRate(), static_cast<int>(fs));
  for (double v : {0.0, 0.25, 0.5, 0.9, 0.999}) {
    d.SetReduction(v);
    // For example, at 44100 Hz v = 0.999 gives 0.127, which truncates to 0. A hold of 0 then
    // reports the full rate rather than dividing by it.
    const int expected = static_cast<int>(fs / 44100.0 * (1 - v) * 127);
    EXPECT_EQ(d.HoldLength(), expected) << v;
    EXPECT_EQ(d.EffectiveSampleRate(),
              expected == 0 ? static_cast<int>(fs) : static_cast<int>(fs) / expected)
        << v;
  }
  d.SetReduction(1.0);
  EXPECT_EQ(d.HoldLength(), 0);
  EXPECT_EQ(d.EffectiveSampleRate(), static_cast<int>(fs));
}

// Each held value lasts holdLength samples, and the hold phase runs on across
// block boundaries.
TEST_P(DistortionRates, SampleAndHoldAcrossBlocks) {
  const double fs = GetParam();
  Distortion d;
  d.SetSampleRate(fs);
  d.SetReduction(0.3);
  const int hold = d.HoldLength();
  // At 22050 Hz, 0.5·0.7·127 = 44.45 gives a hold of 44. A hold of 1 would leave the ramp
  // unchanged and show nothing.
  ASSERT_GT(hold, 1);
  Stereo s(3000);
  for (int i = 0; i < s.size(); ++i) {
    s.left[i] = i;
    s.right[i] = -i;
  }
  // Block sizes run 37, 98, 159, 220, 81, 142 and onward, so block boundaries land inside holds.
  // The ramp input makes each output the first index of its hold.
  for (int start = 0, block = 37; start < s.size(); start += block, block = block % 200 + 61)
    d.ReduceSampleRate(s.left.data() + start, s.right.data() + start,
                       std::min(block, s.size() - start));
  for (int i = 0; i < s.size(); ++i) {
    ASSERT_EQ(s.left[i], (i / hold) * hold) << i;
    ASSERT_EQ(s.right[i], -(i / hold) * hold) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Rates, DistortionRates,
                         ::testing::Values(22050.0, 44100.0, 48000.0, 192000.0));

TEST(Distortion, StatedHoldLengths) {
  Distortion d;
  d.SetReduction(1.0);
  EXPECT_EQ(d.HoldLength(), 0);
  d.SetReduction(0.0);
  EXPECT_EQ(d.HoldLength(), 127);
  EXPECT_EQ(d.EffectiveSampleRate(), 347);
  d.SetSampleRate(48000.0);
  d.SetReduction(0.5);
  // 48000/44100·0.5·127 = 69.1 gives a hold of 69, and 48000 / 69 = 695.7 truncates to 695 Hz.
  EXPECT_EQ(d.HoldLength(), 69);
  EXPECT_EQ(d.EffectiveSampleRate(), 695);
}

TEST(BitCrusher, BitDepthAndQuantisation) {
  BitCrusher b;
  b.SetQuantize(1.0);
  EXPECT_EQ(b.Bits(), 64.0);
  Stereo s = FxTest::Sine(512, 1234.0, 44100.0, 1.3);
  const Stereo input = s;
  b.Process(s.left.data(), s.right.data(), 512);
  EXPECT_EQ(s.left, input.left);

  b.SetQuantize(0.999);
  // The depth fits 2.5 + 61.5·v, so 0.999 gives 63.9385.
  EXPECT_NEAR(b.Bits(), 63.9385, 1e-4);
  s = input;
  b.Process(s.left.data(), s.right.data(), 512);
  for (int i = 0; i < 512; ++i)
    ASSERT_NEAR(s.left[i], input.left[i], 1e-15);

  b.SetQuantize(0.0);
  EXPECT_EQ(b.Bits(), 2.5);
  // At 2.5 bits there are 2^1.5 = 2.83 steps per unit. Samples are scaled by that and truncated
  // toward zero: 0.5 becomes 1.41 then 1, 0.3 becomes 0.85 then 0, and −1.2 becomes −3.39 then −3.
  const double levels = std::pow(2.0, 1.5);
  Stereo q(5);
  q.left = {0.5, -0.5, 0.3, -0.3, 1.0};
  q.right = {0.99, 0.36, 0.35, -1.2, 0.0};
  b.Process(q.left.data(), q.right.data(), 5);
  EXPECT_NEAR(q.left[0], 1 / levels, 1e-15);
  EXPECT_NEAR(q.left[1], -1 / levels, 1e-15); // toward zero
  EXPECT_EQ(q.left[2], 0.0);
  EXPECT_EQ(q.left[3], 0.0);
  EXPECT_NEAR(q.left[4], 2 / levels, 1e-15);
  EXPECT_NEAR(q.right[0], 2 / levels, 1e-15);
  EXPECT_NEAR(q.right[1], 1 / levels, 1e-15);
  EXPECT_EQ(q.right[2], 0.0);
  EXPECT_NEAR(q.right[3], -3 / levels, 1e-15);

  b.SetOff(true);
  Stereo off = input;
  b.Process(off.left.data(), off.right.data(), 512);
  EXPECT_EQ(off.left, input.left);
}

// Near 64 bits x * levels leaves the 64-bit integer range for |x| >= 1.05:
// such samples are already whole multiples, and come back unchanged.
TEST(BitCrusher, LargeSamplesAtHighDepth) {
  BitCrusher b;
  b.SetQuantize(0.9999);
  Stereo s(4);
  s.left = {1.5, -3.0, 1e6, -1e12};
  s.right = s.left;
  b.Process(s.left.data(), s.right.data(), 4);
  EXPECT_DOUBLE_EQ(s.left[0], 1.5);
  EXPECT_DOUBLE_EQ(s.left[1], -3.0);
  EXPECT_DOUBLE_EQ(s.left[2], 1e6);
  EXPECT_DOUBLE_EQ(s.left[3], -1e12);
}

TEST(Distortion, GateSilencesBelowTheThreshold) {
  for (double fs : {44100.0, 96000.0}) {
    Distortion d;
    d.SetGate(0.5);
    // 0.0625 is 0.5^4, the same fourth power used by the gate text.
    EXPECT_DOUBLE_EQ(d.GateThreshold(), 0.0625);
    const Stereo input = FxTest::Sine(4096, 440.0, fs);
    Stereo s = input;
    d.Gate(s.left.data(), s.right.data(), s.size());
    int kept = 0;
    for (int i = 0; i < s.size(); ++i) {
      // The gate compares the signed sample, so the whole negative half-wave is silenced as well.
      if (input.left[i] < 0.0625)
        ASSERT_EQ(s.left[i], 0.0) << i;
      else
        ASSERT_EQ(s.left[i], input.left[i]) << i;
      kept += s.left[i] != 0.0;
    }
    // Only the part of the positive half-wave above 0.0625 remains (about 48%).
    const double expectedShare = (FxTest::kPi - 2 * std::asin(0.0625)) / (2 * FxTest::kPi);
    EXPECT_NEAR(double(kept) / s.size(), expectedShare, 0.01);

    d.SetGate(0.0);
    Stereo open = input;
    d.Gate(open.left.data(), open.right.data(), open.size());
    EXPECT_EQ(open.left, input.left);
  }
}

TEST(Distortion, OffSkipsEveryStep) {
  Distortion d;
  d.SetReduction(0.0);
  d.SetGate(0.9);
  d.SetDrive(1.0);
  d.SetOff(true);
  const Stereo input = FxTest::Sine(1024, 440.0, 44100.0);
  Stereo s = input;
  d.ReduceSampleRate(s.left.data(), s.right.data(), s.size());
  d.Gate(s.left.data(), s.right.data(), s.size());
  d.Shape(s.left.data(), s.right.data(), s.size());
  EXPECT_EQ(s.left, input.left);
  EXPECT_EQ(s.right, input.right);
  // The hold counter staying at 0 shows the Off path returns before any step advances its state.
  EXPECT_EQ(d.holdCounter, 0u);
}

} // namespace

namespace {

TEST(DistortionShaper, LoudnessIsTwiceTheHalfPiSine) {
  double worst = 0.0;
  // 40001 points across [−1, 1] are compared, with the endpoints and zero required to be exact.
  for (int i = -20000; i <= 20000; ++i) {
    const double y = i / 20000.0;
    const double expected = 2.0 * std::sin(y * FxTest::kPi / 2.0);
    worst = std::max(worst, std::fabs(Distortion::Loudness(y) - expected));
  }
  EXPECT_LT(worst, 1e-15);
  EXPECT_EQ(Distortion::Loudness(1.0), 2.0);
  EXPECT_EQ(Distortion::Loudness(-1.0), -2.0);
  EXPECT_EQ(Distortion::Loudness(0.0), 0.0);
  // Beyond full scale (possible below the drive knee) the sine folds back.
  EXPECT_DOUBLE_EQ(Distortion::Loudness(3.0), 2.0 * std::sin(1.5 * FxTest::kPi));
  EXPECT_DOUBLE_EQ(Distortion::Loudness(1.5), 2.0 * std::sin(0.75 * FxTest::kPi));
}

} // namespace
