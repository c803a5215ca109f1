// Elementary functions for the per-sample loops: sine of a phase in cycles,
// sine and tangent of an angle in radians, arctangent and a power of a value
// in [0, 1]. Accurate to a few units in the last place (polynomials fitted on
// reduced ranges) and inline. The *Core forms have no branches (both sides of
// a choice are computed, then one is selected), so that a loop over a fixed
// number of values vectorises. Pure functions: any thread, no allocation.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Grindwerk {
namespace BlockMath {

// Adding and subtracting 1.5 * 2^52 rounds a double below 2^51 in magnitude to
// the nearest integer (in the default rounding mode).
constexpr double kRoundingShift = 6755399441055744.0;
constexpr double kLargestReducible = 1125899906842624.0; // 2^50
constexpr double kInvTwoPi = 0.15915494309189535;        // 1 / (2 pi)
constexpr double kQuarterPi = 0.7853981633974483;
constexpr double kHalfPi = 1.5707963267948966;
constexpr double kTanEighthPi = 0.41421356237309503; // tan(pi / 8), the arctangent's split

inline double RoundToInteger(double x) {
  return (x + kRoundingShift) - kRoundingShift;
}

// sin(2 pi h) for |h| <= 0.25: h * S(h^2).
inline double SinQuarterCycle(double h) {
  const double z = h * h;
  double s = 0.10089695501646812;
  s = s * z - 0.7177337921413454;
  s = s * z + 3.8199280942271643;
  s = s * z - 15.0946416761179;
  s = s * z + 42.058693925428685;
  s = s * z - 76.70585975282492;
  s = s * z + 81.60524927607362;
  s = s * z - 41.341702240399755;
  s = s * z + 6.283185307179586;
  return h * s;
}

// sin(2 pi p) for |p| <= 2^50 cycles.
inline double SinCyclesCore(double p) {
  const double r = p - RoundToInteger(p); // -0.5 .. 0.5, exact
  // sin(2 pi r) = sin(2 pi (+-0.5 - r)): fold onto -0.25 .. 0.25 (exact).
  const double folded = std::copysign(0.5, r) - r;
  const double h = std::fabs(r) > 0.25 ? folded : r;
  return SinQuarterCycle(h);
}

// sin(2 pi p) for a phase p in cycles (any finite value; NaN stays NaN).
inline double SinCycles(double p) {
  if (!(std::fabs(p) < kLargestReducible)) return std::sin(6.283185307179586 * p);
  return SinCyclesCore(p);
}

// sin(2 pi p) of n phases (a fixed count, so that the loop vectorises).
// Phases beyond 2^50 cycles (centuries of a note at audio rates) read a
// coarser phase than SinCycles gives them; NaN stays NaN.
template <int N>
[[gnu::always_inline]] inline void SinCyclesOf(const double* __restrict p, double* __restrict out) {
  for (int i = 0; i < N; ++i)
    out[i] = SinCyclesCore(p[i]);
}

// sin(x) for x in radians.
inline double SinRadians(double x) {
  return SinCycles(x * kInvTwoPi);
}

// sin(x) / x and cos(x) for |x| <= pi / 2, as polynomials in x^2.
inline double SinOverX(double z) {
  double s = 2.7215749422983443e-15;
  s = s * z - 7.643026557971632e-13;
  s = s * z + 1.605894087848656e-10;
  s = s * z - 2.505210689056952e-08;
  s = s * z + 2.7557319211229606e-06;
  s = s * z - 0.00019841269841208676;
  s = s * z + 0.008333333333333186;
  s = s * z - 0.16666666666666666;
  return s * z + 1.0;
}
inline double CosOfRoot(double z) {
  double c = -1.5119827834217995e-16;
  c = c * z + 4.7768722491448073e-14;
  c = c * z - 1.1470670165323271e-11;
  c = c * z + 2.0876755666578904e-09;
  c = c * z - 2.755731920965447e-07;
  c = c * z + 2.480158730149264e-05;
  c = c * z - 0.001388888888888853;
  c = c * z + 0.04166666666666666;
  c = c * z - 0.5;
  return c * z + 1.0;
}

// tan(x) for |x| < pi / 2. Above pi / 4 as cot(pi / 2 - |x|), which keeps the
// cosine away from cancellation.
inline double TanRadians(double x) {
  constexpr double kHalfPiLo = 6.123233995736766e-17; // pi / 2 - kHalfPi
  const double a = std::fabs(x);
  const bool low = a <= kQuarterPi;
  const double complement = (kHalfPi - a) + kHalfPiLo; // the subtraction is exact
  const double w = low ? a : complement;
  const double z = w * w;
  const double sine = w * SinOverX(z);
  const double cosine = CosOfRoot(z);
  const double t = (low ? sine : cosine) / (low ? cosine : sine);
  return std::copysign(t, x);
}

// sin(x) and cos(x) for 0 <= x < pi / 2, each accurate relative to itself
// (above pi / 4 from the complement, so that the small cosine keeps its
// digits).
inline void SinCosRadians(double x, double& s, double& c) {
  constexpr double kHalfPiLo = 6.123233995736766e-17; // pi / 2 - kHalfPi
  const bool low = x <= kQuarterPi;
  const double complement = (kHalfPi - x) + kHalfPiLo; // the subtraction is exact
  const double w = low ? x : complement;
  const double z = w * w;
  const double sine = w * SinOverX(z);
  const double cosine = CosOfRoot(z);
  s = low ? sine : cosine;
  c = low ? cosine : sine;
}

// atan(t) / t for |t| <= tan(pi / 8), as a polynomial in t^2.
inline double AtanOverX(double z) {
  double a = -0.017805397205419446;
  a = a * z + 0.03796525745386593;
  a = a * z - 0.05035102456601552;
  a = a * z + 0.05846878297330872;
  a = a * z - 0.06662951813629191;
  a = a * z + 0.07692045330902225;
  a = a * z - 0.09090896809064027;
  a = a * z + 0.11111110744919658;
  a = a * z - 0.14285714279250245;
  a = a * z + 0.19999999999940893;
  a = a * z - 0.3333333333333312;
  return a * z + 1.0;
}

// atan(x) for any x (NaN stays NaN), with one division: for |x| above
// tan(3 pi / 8) as pi/2 + atan(-1/|x|), above tan(pi / 8) as
// pi/4 + atan((|x| - 1) / (|x| + 1)), each argument within tan(pi / 8).
inline double Atan(double x) {
  constexpr double kTanThreeEighthsPi = 2.414213562373095; // 1 / tan(pi / 8)
  const double a = std::fabs(x);
  const bool far = a > kTanThreeEighthsPi;
  const bool mid = a > kTanEighthPi;
  const double numerator = far ? -1.0 : (mid ? a - 1.0 : a);
  const double denominator = far ? a : (mid ? a + 1.0 : 1.0);
  const double base = far ? kHalfPi : (mid ? kQuarterPi : 0.0);
  const double t = numerator / denominator;
  const double r = base + t * AtanOverX(t * t);
  return std::copysign(r, x);
}

inline double FromBits(std::uint64_t bits) {
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}
inline std::uint64_t ToBits(double d) {
  std::uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return bits;
}

// u^e through exp(e ln u), for u a normal double in (0, 1] and e in (0, 1000];
// results below e^-700 come out as about e^-700.
inline double Pow01Core(double u, double e) {
  constexpr double kLn2Hi = 0.6931471804855391; // ln 2 in 33 bits (k * kLn2Hi is exact)
  constexpr double kLn2Lo = 7.440617110012397e-11;
  constexpr double kInvLn2 = 1.4426950408889634;
  constexpr std::uint64_t kHalfRoot = 0x3FE6A09E667F3BCDull;    // bits of sqrt(1/2)
  constexpr std::uint64_t kOne = 0x3FF0000000000000ull;         // bits of 1
  constexpr std::uint64_t kIntegerBits = 0x4330000000000000ull; // bits of 2^52
  constexpr double kTwo52 = 4503599627370496.0;

  // u = m 2^k with m in [sqrt(1/2), sqrt(2)): the exponent of u / sqrt(1/2).
  const std::uint64_t bits = ToBits(u);
  const std::uint64_t biased = (bits - kHalfRoot + kOne) >> 52; // k + 1023
  const double k = FromBits(biased | kIntegerBits) - (kTwo52 + 1023.0);
  const double m = FromBits(bits - ((biased - 1023) << 52));
  // ln m = 2 atanh(s), s = (m - 1) / (m + 1), |s| <= 0.1716.
  const double s = (m - 1.0) / (m + 1.0);
  const double z = s * s;
  // Estrin's scheme: pairs, then pairs of pairs (a short chain of dependent
  // operations).
  const double z2 = z * z;
  const double z4 = z2 * z2;
  const double l01 = 1.0 + 0.33333333333333826 * z;
  const double l23 = 0.1999999999965117 + 0.1428571438032084 * z;
  const double l45 = 0.11111098528363024 + 0.09091815840114664 * z;
  const double l67 = 0.07656264074182095 + 0.07404855180327638 * z;
  const double l = (l01 + l23 * z2) + (l45 + l67 * z2) * z4;
  const double lnM = 2.0 * s * l;
  const double y0 = e * ((k * kLn2Hi + k * kLn2Lo) + lnM);
  const double y = y0 < -700.0 ? -700.0 : y0;

  // e^y = 2^n e^r, |r| <= ln(2) / 2.
  const double n = RoundToInteger(y * kInvLn2);
  const double r = (y - n * kLn2Hi) - n * kLn2Lo;
  const double r2 = r * r;
  const double r4 = r2 * r2;
  const double r8 = r4 * r4;
  const double p01 = 1.0 + 1.0 * r;
  const double p23 = 0.5 + 0.16666666666666702 * r;
  const double p45 = 0.04166666666666669 + 0.008333333333309528 * r;
  const double p67 = 0.001388888888887189 + 0.000198412699092171 * r;
  const double p89 = 2.4801587350110797e-05 + 2.7557224958392624e-06 * r;
  const double p1011 = 2.7557251904174915e-07 + 2.5114869528657765e-08 * r;
  const double p12 = 2.09215799649503e-09;
  const double p =
      ((p01 + p23 * r2) + (p45 + p67 * r2) * r4) + ((p89 + p1011 * r2) + p12 * r4) * r8;
  // 2^n from the integer held in the low bits of n + 1.5 * 2^52 + 1023.
  const double scale = FromBits(ToBits(n + (kRoundingShift + 1023.0)) << 52);
  return p * scale;
}

// u^e for u in [0, 1] and e > 0.
inline double Pow01(double u, double e) {
  constexpr double kSmallest = 9.332636185032189e-302; // 2^-1000: below, the library answers
  if (!(u >= kSmallest && u <= 1.0 && e > 0.0 && e <= 1000.0)) return std::pow(u, e);
  const double p = Pow01Core(u, e);
  return p < 1e-303 ? std::pow(u, e) : p; // below e^-700 the core is held there
}

} // namespace BlockMath
} // namespace Grindwerk
