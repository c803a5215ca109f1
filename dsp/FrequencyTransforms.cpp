#include "dsp/FrequencyTransforms.h"

#include "dsp/Constants.h"

#include <algorithm>
#include <cmath>

namespace Dsp {

namespace {

using Complex = std::complex<double>;

// Band edges are held inside (kMinEdge, kMaxEdge) rad. An edge closer to 0
// or pi puts a pole pair so near the unit circle that its response takes
// minutes to die away and evaluates to 0/0 at 0 Hz; near pi the alternating
// anti-denormal offset also sits on the poles' resonance and grows into a
// loud tone at the Nyquist frequency. 1e-3 rad is about 7 Hz at 44.1 kHz;
// the upper margin of 0.05 rad (about 350 Hz there) keeps that tone near
// -100 dB.
constexpr double kMinEdge = 1e-3;
constexpr double kMaxEdge = kPi - 0.05;

// Band edges in radians per sample, held inside (0, pi).
void bandEdges(double fc, double bw, double& w1, double& w2) {
  const double wc = kTwoPi * fc;
  const double wd = kTwoPi * bw;
  w1 = wc - wd / 2;
  w2 = w1 + wd;
  w1 = std::max(w1, kMinEdge);
  w2 = std::min(w2, kMaxEdge);
}

// Applies `map` to every root of every analog entry.
template <class Map>
void mapEachRoot(PoleZeroLayout& digital, const PoleZeroLayout& analog, Map map) {
  digital.reset();
  for (int i = 0; i < analog.numEntries(); ++i) {
    const PoleZeroPair& e = analog[i];
    if (e.isSingle())
      digital.addSingle(map(e.pole1).real(), map(e.zero1));
    else
      digital.addPair({map(e.pole1), map(e.pole2), map(e.zero1), map(e.zero2)});
  }
}

// Applies `split` (one analog root -> two digital roots) to every analog entry.
template <class Split>
void splitEachRoot(PoleZeroLayout& digital, const PoleZeroLayout& analog, Split split) {
  digital.reset();
  for (int i = 0; i < analog.numEntries(); ++i) {
    const PoleZeroPair& e = analog[i];
    Complex p1, p2, z1, z2;
    split(e.pole1, p1, p2);
    split(e.zero1, z1, z2);
    if (e.isSingle()) {
      digital.addPair({p1, p2, z1, z2});
    } else {
      digital.addConjugatePairs(p1, z1);
      digital.addConjugatePairs(p2, z2);
    }
  }
}

} // namespace

void lowPassTransform(double fc, PoleZeroLayout& digital, const PoleZeroLayout& analog) {
  const double k = std::tan(kPi * fc);
  mapEachRoot(digital, analog, [k](const Complex& c) -> Complex {
    if (isInfinityRoot(c)) return -1.0;
    return (1.0 + k * c) / (1.0 - k * c);
  });
  digital.setNormal(analog.normalW(), analog.normalGain());
}

void highPassTransform(double fc, PoleZeroLayout& digital, const PoleZeroLayout& analog) {
  const double k = 1.0 / std::tan(kPi * fc);
  mapEachRoot(digital, analog, [k](const Complex& c) -> Complex {
    if (isInfinityRoot(c)) return 1.0;
    return -(1.0 + k * c) / (1.0 - k * c);
  });
  digital.setNormal(kPi - analog.normalW(), analog.normalGain());
}

void bandPassTransform(double fc, double bw, PoleZeroLayout& digital,
                       const PoleZeroLayout& analog) {
  double w1, w2;
  bandEdges(fc, bw, w1, w2);
  const double a = std::cos((w1 + w2) / 2) / std::cos((w2 - w1) / 2);
  const double b = 1.0 / std::tan((w2 - w1) / 2);
  const double a2 = a * a;
  const double b2 = b * b;
  const double bigA = 4.0 * (b2 * (a2 - 1.0) + 1.0);
  const double bigB = 8.0 * (b2 * (a2 - 1.0) - 1.0);
  const double h = 2.0 * a * b;

  splitEachRoot(digital, analog, [&](const Complex& c, Complex& r1, Complex& r2) {
    if (isInfinityRoot(c)) {
      r1 = -1.0;
      r2 = 1.0;
      return;
    }
    const Complex cp = (1.0 + c) / (1.0 - c);
    const Complex v = std::sqrt(bigA * cp * cp + bigB * cp + bigA);
    const Complex d = 2.0 * (b - 1.0) * cp + 2.0 * (1.0 + b);
    r1 = (h * cp + h - v) / d;
    r2 = (h * cp + h + v) / d;
  });

  const double w = analog.normalW();
  const double normalW =
      2.0 * std::atan(std::sqrt(std::tan((w1 + w) / 2) * std::tan((w2 + w) / 2)));
  digital.setNormal(normalW, analog.normalGain());
}

void bandStopTransform(double fc, double bw, PoleZeroLayout& digital,
                       const PoleZeroLayout& analog) {
  double w1, w2;
  bandEdges(fc, bw, w1, w2);
  const double a = std::cos((w1 + w2) / 2) / std::cos((w2 - w1) / 2);
  const double b = std::tan((w2 - w1) / 2);
  const double a2 = a * a;
  const double b2 = b * b;
  const double bigA = 4.0 * (a2 + b2 - 1.0);
  const double bigB = 8.0 * (b2 - a2 + 1.0);

  splitEachRoot(digital, analog, [&](const Complex& c, Complex& r1, Complex& r2) {
    const Complex cp = isInfinityRoot(c) ? Complex(-1.0) : (1.0 + c) / (1.0 - c);
    const Complex u = std::sqrt(bigA * cp * cp + bigB * cp + bigA);
    const Complex d = (b + 1.0) + (b - 1.0) * cp;
    r1 = (a - a * cp + u / 2.0) / d;
    r2 = (a - a * cp - u / 2.0) / d;
  });

  digital.setNormal(fc < 0.25 ? kPi : 0.0, analog.normalGain());
}

} // namespace Dsp
