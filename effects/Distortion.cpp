#include "effects/Distortion.h"

#include "synth/MathConstants.h"
#include "synth/VectorClones.h"

#include <algorithm>
#include <cmath>

namespace Grindwerk {

namespace {

constexpr double kDriveKnee = 0.44;
constexpr double kDriveKneeFactor = 2.272727272727273; // 1 / 0.44
// Largest drive the "Hard-Overload" formula uses (1 would divide by 0), and
// its k for the display: 0.99 / (1 - 0.99).
constexpr double kMaxOverloadDrive = 0.99;
constexpr double kOverloadDisplayK = kMaxOverloadDrive / (1.0 - kMaxOverloadDrive);
// Sample-rate reduction: hold length at "Sample-Rate Reduction" 0 at the
// reference rate, in samples.
constexpr double kReductionReferenceRate = 44100.0; // Hz
constexpr double kMaxHoldSamples = 127.0;
// Bit crushing: bits at "Bit-Crash Quantize" 1 (off), and bits = a v + b below.
constexpr double kFullBits = 64.0;
constexpr double kBitsPerQuantize = 61.5;
constexpr double kMinBits = 2.5;

const char* const kInterpolationNames[Distortion::kInterpolationCount] = {
    "no interp.", "linear", "cosine", "cubic", "hermite"};

// "Invert-and-Drive": 1 - x above 0, -1 - x below, 0 at 0.
inline double InvertCurve(double x) {
  if (x > 0.0) return 1.0 - x;
  if (x < 0.0) return -1.0 - x;
  return 0.0;
}

// "Full-Clip": sign with a dead zone of +-0.01.
inline double FullClip(double x) {
  if (x > 0.01) return 1.0;
  if (x < -0.01) return -1.0;
  return 0.0;
}

// sin(y * pi / 2) for |y| <= 1: a Taylor polynomial to degree 21 (truncation
// below 2e-18 on [-pi/2, pi/2]), several times cheaper than the library sine
// and within an ulp or two of it. No branch, so that loops over it vectorise.
inline double HalfPiSinePolynomial(double y) {
  const double t = y * kPi / 2.0;
  const double t2 = t * t;
  constexpr double c3 = -1.0 / 6.0;
  constexpr double c5 = 1.0 / 120.0;
  constexpr double c7 = -1.0 / 5040.0;
  constexpr double c9 = 1.0 / 362880.0;
  constexpr double c11 = -1.0 / 39916800.0;
  constexpr double c13 = 1.0 / 6227020800.0;
  constexpr double c15 = -1.0 / 1307674368000.0;
  constexpr double c17 = 1.0 / 355687428096000.0;
  constexpr double c19 = -1.0 / 121645100408832000.0;
  constexpr double c21 = 1.0 / 51090942171709440000.0;
  const double p =
      c3 +
      t2 * (c5 +
            t2 * (c7 +
                  t2 * (c9 + t2 * (c11 +
                                   t2 * (c13 + t2 * (c15 + t2 * (c17 + t2 * (c19 + t2 * c21))))))));
  return t + t * t2 * p;
}

// sin(y * pi / 2): the polynomial for |y| <= 1, the library beyond.
inline double HalfPiSine(double y) {
  if (!(std::fabs(y) <= 1.0)) return std::sin(y * kPi / 2.0);
  return HalfPiSinePolynomial(y);
}

// Samples per pass of the loudness stage (a fixed count, so that it vectorises).
constexpr int kLoudnessChunk = 32;

// The loudness stage, 2 sin(y pi / 2), on `count` samples in place: the
// polynomial over a whole chunk, then the rare samples beyond +-1 (the
// shaper's output is clamped; only an undriven input can be louder) again
// through the library.
THUD_VECTOR_CLONES void LoudnessBlock(double* v, int count) {
  for (int start = 0; start < count; start += kLoudnessChunk) {
    const int n = std::min(kLoudnessChunk, count - start);
    double y[kLoudnessChunk] = {};
    std::copy(v + start, v + start + n, y);
    double out[kLoudnessChunk];
    for (int i = 0; i < kLoudnessChunk; ++i)
      out[i] = 2.0 * HalfPiSinePolynomial(y[i]);
    for (int i = 0; i < n; ++i)
      if (!(std::fabs(y[i]) <= 1.0)) out[i] = 2.0 * HalfPiSine(y[i]);
    std::copy(out, out + n, v + start);
  }
}

// The table entry nearest below |x| (no interpolation) of a curve with
// entries 0..last (last >= 0), signed like x; 0 for x = 0, NaN and inputs
// past 1 + 1/last. Computed without branches (both halves read, one kept),
// so that the shaper's loop has no call and no jump per sample.
inline double NearestEntry(const double* positive, const double* negative, int last, double x) {
  const double position = std::trunc(std::fabs(x) * last);
  const bool inside = position <= last; // false for NaN
  const int index = static_cast<int>(inside ? position : 0.0);
  const double value = x > 0.0 ? positive[index] : -negative[index];
  return inside && x != 0.0 ? value : 0.0;
}

} // namespace

double Distortion::Loudness(double y) {
  return 2.0 * HalfPiSine(y);
}

Distortion::Distortion() {
  BuildCurveTables();
}

void Distortion::SetSampleRate(double fs) {
  if (IsUsableSampleRate(fs)) sampleRate = fs;
}

void Distortion::SetInterpolation(double v) {
  interpolation = SelectorIndex(v, kInterpolationCount - 1);
  for (CurveTable& t : tables)
    t.interpolation = interpolation;
}

void Distortion::SetReduction(double v) {
  reduction = v;
  const double length = sampleRate / kReductionReferenceRate * (1.0 - Clamp01(v)) * kMaxHoldSamples;
  holdLength = static_cast<int>(length);
}

void Distortion::SetGate(double v) {
  gateAmount = v;
  gateThreshold = v * v * v * v;
}

int Distortion::EffectiveSampleRate() const {
  const int rate = static_cast<int>(sampleRate);
  if (holdLength != 0 && reduction != 1.0) return rate / holdLength;
  return rate;
}

const char* Distortion::InterpolationNameOf(int index) {
  if (index < 0 || index >= kInterpolationCount) return "unknown";
  return kInterpolationNames[index];
}

void Distortion::ReduceSampleRate(double* left, double* right, int count) {
  if (off) return;
  const bool holding = holdLength != 0 && reduction != 1.0;
  for (int i = 0; i < count; ++i) {
    if (!holding || holdCounter % static_cast<unsigned int>(holdLength) == 0) {
      heldLeft = left[i];
      heldRight = right[i];
    }
    left[i] = heldLeft;
    right[i] = heldRight;
    ++holdCounter;
  }
}

void Distortion::Gate(double* left, double* right, int count) {
  if (off || gateAmount == 0.0) return;
  const double threshold = gateThreshold;
  for (int i = 0; i < count; ++i) {
    if (threshold > left[i]) left[i] = 0.0;
    if (threshold > right[i]) right[i] = 0.0;
  }
}

// The shaper's last steps: the curve value c clamped to [-1, 1], blended with
// the input x below the drive knee.
inline double Distortion::Finish(double c, double x, double b) {
  c = std::clamp(c, -1.0, 1.0);
  if (b < kDriveKnee) {
    const double k = b * kDriveKneeFactor;
    return k * c + (1.0 - k) * x;
  }
  return c;
}

// One block through the shaper with the curve `raw` (x, drive, gain -> c).
template <class Raw> void Distortion::ShapeBlock(double* left, double* right, int count, Raw raw) {
  OnePoleSmoother smoother = driveSmoother; // local: the channels could alias it
  const double target = drive;
  const double gain = curveGain;
  const bool loud = loudness;
  // A settled smoother would keep its value: the drive is then constant.
  const bool steady = smoother.Settled(target);
  for (int i = 0; i < count; ++i) {
    const double b = steady ? smoother.state : smoother.Step(target);
    const double x = left[i];
    const double y = right[i];
    double l = x;
    double r = y;
    if (b != 0.0) {
      const double g = gain * b + 1.0;
      l = Finish(raw(x, b, g), x, b);
      r = Finish(raw(y, b, g), y, b);
    }
    left[i] = l;
    right[i] = r;
  }
  driveSmoother.state = smoother.state;
  if (loud) {
    LoudnessBlock(left, count);
    LoudnessBlock(right, count);
  }
}

template <int Interpolation> void Distortion::ShapeTable(double* left, double* right, int count) {
  const CurveTable& t = tables[curveType];
  if (Interpolation == kNoInterpolation && t.Size() > 0) {
    const double* positive = t.positive.data();
    const double* negative = t.negative.data();
    const int last = t.Size() - 1;
    ShapeBlock(left, right, count, [positive, negative, last](double x, double, double g) {
      return NearestEntry(positive, negative, last, x) * g;
    });
    return;
  }
  ShapeBlock(left, right, count,
             [&t](double x, double, double g) { return LookupIn<Interpolation>(t, x) * g; });
}

void Distortion::Shape(double* left, double* right, int count) {
  if (off || drive == 0.0) return;
  // The curve chosen once per block; every case computes what ShapeOne does.
  const double gain = curveGain;
  switch (curveType) {
  case 2:
    ShapeBlock(left, right, count, [gain](double x, double b, double) {
      const double d = b >= 1.0 ? kMaxOverloadDrive : b;
      const double k = gain * d / (1.0 - d);
      return (k + 1.0) * x / (std::fabs(x) * k + 1.0);
    });
    return;
  case 27:
    ShapeBlock(left, right, count,
               [](double x, double, double g) { return x == 0.0 ? 0.0 : InvertCurve(x) * g; });
    return;
  case 0:
    ShapeBlock(left, right, count, [](double x, double, double g) { return x * g; });
    return;
  case 13:
    ShapeBlock(left, right, count, [](double x, double, double g) { return FullClip(x) * g; });
    return;
  default:
    break;
  }
  if (!IsTableType(curveType)) {
    ShapeBlock(left, right, count, [](double x, double, double) { return x; });
    return;
  }
  switch (tables[curveType].interpolation) {
  case kNoInterpolation:
    ShapeTable<kNoInterpolation>(left, right, count);
    break;
  case kLinear:
    ShapeTable<kLinear>(left, right, count);
    break;
  case kCosine:
    ShapeTable<kCosine>(left, right, count);
    break;
  case kHermite:
    ShapeTable<kHermite>(left, right, count);
    break;
  default:
    ShapeTable<kCubic>(left, right, count);
    break;
  }
}

double Distortion::ShapeOne(double x, double b) const {
  if (b == 0.0) return x;
  const double g = curveGain * b + 1.0;
  double c;
  switch (curveType) {
  case 2: {
    const double d = b >= 1.0 ? kMaxOverloadDrive : b;
    const double k = curveGain * d / (1.0 - d);
    c = (k + 1.0) * x / (std::fabs(x) * k + 1.0);
    break;
  }
  case 27:
    c = x == 0.0 ? 0.0 : InvertCurve(x) * g;
    break;
  case 0:
    c = x * g;
    break;
  case 13:
    c = FullClip(x) * g;
    break;
  default:
    c = IsTableType(curveType) ? Lookup(curveType, x) * g : x;
    break;
  }
  return Finish(c, x, b);
}

double Distortion::Curve(double x) const {
  switch (curveType) {
  case 0:
    return x;
  case 2:
    return x * (1.0 + kOverloadDisplayK) / (std::fabs(x) * kOverloadDisplayK + 1.0);
  case 13:
    return FullClip(x);
  case 27:
    return x == 0.0 ? 0.0 : InvertCurve(x);
  default:
    return IsTableType(curveType) ? Lookup(curveType, x) : 0.0;
  }
}

template <int Interpolation> double Distortion::LookupIn(const CurveTable& t, double x) {
  const int n = t.Size();
  // NaN has no table position; 0 maps to 0.
  if (x == 0.0 || n == 0 || std::isnan(x)) return 0.0;
  const double a = std::fabs(x);
  const double* table = x > 0.0 ? t.positive.data() : t.negative.data();
  const double sign = x > 0.0 ? 1.0 : -1.0;
  const int last = n - 1;

  // Scaled by N - 1: inputs past 1 + 1/(N - 1) read 0.
  if (Interpolation == kNoInterpolation)
    return NearestEntry(t.positive.data(), t.negative.data(), last, x);

  // Cell index and the fraction within the cell, both from the same product
  // a * N, so that they always agree (a separate fmod(a, 1/N) can round to a
  // full cell where a * N lands on a whole number, and read one cell too far).
  // The index is bounded in double arithmetic before the conversion; far past
  // full scale the fraction is 0.
  const double position = a * n;
  const double whole = std::floor(position);
  const int i = static_cast<int>(std::min(whole, double(last)));
  const double mu = position < 1e15 ? position - whole : 0.0;

  if (Interpolation == kLinear || Interpolation == kCosine) {
    const int j = std::min(i + 1, last);
    const double m = Interpolation == kLinear ? mu : (1.0 - std::cos(mu * kPi)) / 2.0;
    return sign * ((1.0 - m) * table[i] + m * table[j]);
  }

  const double y0 = table[std::max(i - 1, 0)];
  const double y1 = table[i];
  const double y2 = table[std::min(i + 1, last)];
  const double y3 = table[std::min(i + 2, last)];

  if (Interpolation == kHermite) {
    const double m0 = ((y1 - y0) + (y2 - y1)) / 2.0;
    const double m1 = ((y2 - y1) + (y3 - y2)) / 2.0;
    const double mu2 = mu * mu;
    const double mu3 = mu2 * mu;
    return sign * ((2 * mu3 - 3 * mu2 + 1) * y1 + (mu3 - 2 * mu2 + mu) * m0 + (mu3 - mu2) * m1 +
                   (3 * mu2 - 2 * mu3) * y2);
  }

  // Cubic, also for any unknown index.
  if (mu == 1.0) return sign * y2;
  if (mu == 0.0) return sign * y1;
  const double ca = y3 - y2 - y0 + y1;
  const double cb = y0 - y1 - ca;
  const double cc = y2 - y0;
  return sign * (ca * mu * mu * mu + cb * mu * mu + cc * mu + y1);
}

double Distortion::Lookup(int type, double x) const {
  const CurveTable& t = tables[type];
  switch (t.interpolation) {
  case kNoInterpolation:
    return LookupIn<kNoInterpolation>(t, x);
  case kLinear:
    return LookupIn<kLinear>(t, x);
  case kCosine:
    return LookupIn<kCosine>(t, x);
  case kHermite:
    return LookupIn<kHermite>(t, x);
  default:
    return LookupIn<kCubic>(t, x);
  }
}

void Distortion::CurveDisplay(double raw[kRawPoints], double shaped[kShapedPoints]) const {
  for (int i = 0; i < kShapedPoints; ++i)
    shaped[i] = ShapeOne(std::sin(2.0 * kPi * i / kShapedPoints), drive);
  for (int i = 0; i < kRawPoints; ++i)
    raw[i] = Curve((double(i) / kRawPoints - 0.5) * 2.0);
}

void BitCrusher::SetQuantize(double v) {
  amount = v;
  bits = v == 1.0 ? kFullBits : kBitsPerQuantize * Clamp01(v) + kMinBits;
  levels = std::exp2(bits - 1.0);
}

void BitCrusher::Process(double* left, double* right, int count) const {
  if (off || amount == 1.0) return;
  // Truncation toward zero in double arithmetic: the same as a round trip
  // through a 64-bit integer where that fits, and exact (no overflow) where
  // x * levels lies beyond the integer range.
  const double scale = levels;
  for (int i = 0; i < count; ++i) {
    left[i] = std::trunc(left[i] * scale) / scale;
    right[i] = std::trunc(right[i] * scale) / scale;
  }
}

} // namespace Grindwerk
