// Per-oscillator filters of a voice: a four-pole resonant low-pass and a
// second-order high-pass with adjustable damping. Both take a normalised
// cutoff 0..1 and resonance 0..1 per sample and recompute their coefficients
// every sample. Real-time safe.
#pragma once

#include "synth/BlockMath.h"

#include <cmath>

namespace Grindwerk {

// Largest resonance used by the filters. At exactly 1 both filters lose all
// damping (poles on the unit circle) and, with coefficients moving every
// sample, their output can grow without bound; just below 1 they still ring
// strongly but decay.
constexpr double kMaxOscFilterResonance = 0.985;

// Magnitude past which a filter state counts as runaway and is cleared.
constexpr double kOscFilterStateLimit = 1.0e6;

struct FourPoleLowpass {
  // Range of the pole coefficient that the cutoff sets (ratio per sample).
  static constexpr double kMinCoefficient = 0.01;
  static constexpr double kMaxCoefficient = 0.99;

  double cutoff = 0.0;
  double resonance = 0.0;
  double feedback = 0.0;
  double p0 = 0.0, p1 = 0.0, p2 = 0.0, p3 = 0.0;

  void Reset() { p0 = p1 = p2 = p3 = 0.0; }

  // The pole coefficient for a cutoff 0..1 (NaN gives the lowest).
  static double Coefficient(double cut) {
    const double q = cut >= kMinCoefficient ? cut : kMinCoefficient; // also NaN
    return q > kMaxCoefficient ? kMaxCoefficient : q;
  }
  // The resonance used, 0..0.985 (NaN gives 0).
  static double Resonance(double res) {
    const double r = res >= 0.0 ? res : 0.0;
    return r > kMaxOscFilterResonance ? kMaxOscFilterResonance : r;
  }
  static double Feedback(double q, double r) { return r + r / (1.0 - q); }

  // One sample with pole coefficient q and feedback fb. Input exactly 0 gives
  // 0 and leaves the state untouched; a runaway state is cleared.
  double Run(double in, double q, double fb) {
    if (in == 0.0) return 0.0;
    p0 += q * (in - p0 + fb * (p0 - p1));
    p1 += q * (p0 - p1);
    p2 += q * (p1 - p2);
    p3 += q * (p2 - p3);
    if (!(std::fabs(p0) < kOscFilterStateLimit) || !(std::fabs(p3) < kOscFilterStateLimit)) {
      Reset();
      return 0.0;
    }
    return p3;
  }

  double Process(double in, double cut, double res) {
    cutoff = Coefficient(cut);
    resonance = Resonance(res);
    feedback = Feedback(cutoff, resonance);
    return Run(in, cutoff, feedback);
  }
};

// Coefficients of the high-pass below for one sample.
template <typename T> struct HighPassCoefficients { T b0, b1, b2, a1, a2; };

template <typename T> class BiquadTweakedButterworthHP {
public:
  virtual ~BiquadTweakedButterworthHP() = default;

  void SetSampleRate(T rate) { sampleRate = rate; }
  void Reset() { lastInput = x1 = x2 = lastOutput = y1 = y2 = T(0); }

  // cut 0..1 maps to 0.0001..0.4785 of the sample rate; res 0 is a
  // Butterworth response, toward 1 the damping goes to 0.
  static HighPassCoefficients<T> CoefficientsFor(T cut, T res, T highest = T(0.957),
                                                 T lowest = T(0.0001)) {
    return CoefficientsForDamping(cut, Damping(res), highest, lowest);
  }
  // The cutoff as a share of the sample rate: cut * 0.4785, at least `lowest`.
  static T Frequency(T cut, T highest, T lowest) {
    const T fc0 = cut * T(0.5) * highest;
    const T fc1 = fc0 >= lowest ? fc0 : lowest; // also NaN
    return fc1 > T(0.5) * highest ? T(0.5) * highest : fc1;
  }
  // (sqrt(2) - r sqrt(2)) for the resonance used, 0..0.985 (NaN gives 0).
  static T Damping(T res) {
    const T r0 = res >= T(0) ? res : T(0); // also NaN
    const T r = r0 > T(kMaxOscFilterResonance) ? T(kMaxOscFilterResonance) : r0;
    return kSqrt2 - r * kSqrt2;
  }
  static HighPassCoefficients<T> CoefficientsForDamping(T cut, T damping, T highest = T(0.957),
                                                        T lowest = T(0.0001)) {
    // With K = tan(fc pi) = s / c: norm = 1 / (1 + D + K^2), D = K damping,
    // is c^2 / (c^2 + damping s c + s^2): one division for all coefficients.
    double s, co;
    BlockMath::SinCosRadians(double(Frequency(cut, highest, lowest) * kPi), s, co);
    const T ss = s * s;
    const T cc = co * co;
    const T sc = damping * s * co;
    const T inverse = T(1) / (cc + sc + ss);
    HighPassCoefficients<T> c;
    c.b0 = cc * inverse;
    c.b1 = T(-2) * c.b0;
    c.b2 = c.b0;
    c.a1 = T(2) * (ss - cc) * inverse;
    c.a2 = (cc - sc + ss) * inverse;
    return c;
  }

  // One sample with the given coefficients; a runaway state is cleared.
  T Run(T in, const HighPassCoefficients<T>& c) {
    const T y = c.b0 * in + c.b1 * x1 + c.b2 * x2 - c.a1 * y1 - c.a2 * y2;
    x2 = x1;
    x1 = in;
    y2 = y1;
    y1 = y;
    lastInput = in;
    lastOutput = y;
    if (!(std::fabs(y) < T(kOscFilterStateLimit))) {
      Reset();
      return T(0);
    }
    return y;
  }

  T Process(T in, T cut, T res) {
    const HighPassCoefficients<T> c = CoefficientsFor(cut, res, highestCutoff, lowestCutoff);
    b0 = c.b0;
    b1 = c.b1;
    b2 = c.b2;
    a1 = c.a1;
    a2 = c.a2;
    K = T(BlockMath::TanRadians(double(Frequency(cut, highestCutoff, lowestCutoff) * kPi)));
    return Run(in, c);
  }

  static constexpr T kSqrt2 = T(1.4142135381698608); // single-precision sqrt(2)
  static constexpr T kPi = T(3.1415927410125732);    // single-precision pi

  T highestCutoff = T(0.957); // fraction of the sample rate (times 0.5)
  T lowestCutoff = T(0.0001); // fraction of the sample rate
  T sampleRate = T(44100);
  T lastInput = T(0);
  T x1 = T(0), x2 = T(0);
  T lastOutput = T(0);
  T y1 = T(0), y2 = T(0);
  T b0 = T(0), b1 = T(0), b2 = T(0), a1 = T(0), a2 = T(0);
  T K = T(0);
};

} // namespace Grindwerk
