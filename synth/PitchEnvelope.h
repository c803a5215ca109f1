// Pitch envelope: a stateless function of the time since note start that
// returns the frequency ratio applied to every voice. One instance per
// instrument; written by parameter changes, read by all voices.
#pragma once

#include "synth/BlockMath.h"

namespace Grindwerk {

class PitchEnvelope {
public:
  static constexpr int kCurvePoints = 146;
  static constexpr double kSecondsPerDuration = 2.0; // seconds per unit of "Pitch Duration"
  static constexpr double kMinPower = 0.002;         // "Pitch Power" floor
  static constexpr double kDisplaySeconds = 2.0;     // display span after the attack, seconds
  static constexpr double kDisplayRiseScale = 20.0;  // ratio rise shown as full height

  PitchEnvelope() = default;
  virtual ~PitchEnvelope() = default;

  void SetSampleRate(double rate) { sampleRate = rate; }

  // Parameter conversions of the instrument (plain values 0..1).
  void SetOn(double v) { off = (v == 0.0); }                         // "Pitch env. On/Off"
  void SetAmount(double v) { amount = v; }                           // "Pitch Amount"
  void SetDuration(double v) { duration = kSecondsPerDuration * v; } // "Pitch Duration"
  void SetPower(double v) { power = v > kMinPower ? v : kMinPower; } // "Pitch Power"
  void SetDown(double v) { down = v; }                               // "Pitch Down"

  // Frequency ratio t seconds after note start: a linear rise over
  // `attackTime` to 1 + 20 * amount, a power-curve fall over `duration`, and
  // a linear drop by `down` over the whole envelope. 1 when off.
  double RatioAt(double t) const { return Shape(*this).Ratio(t); }
  // RatioAt for n values of t (a fixed count, so that the loop vectorises).
  // Always inlined, so that it is built for the caller's instruction set.
  template <int N>
  [[gnu::always_inline]] inline void RatiosAt(const double* __restrict t,
                                              double* __restrict out) const {
    const Shape shape(*this); // locals: the stores to `out` cannot alias them
    if (shape.off) {
      for (int i = 0; i < N; ++i)
        out[i] = 1.0;
      return;
    }
    // Past the fall (every t) the ratio is 1 - down: no power to compute.
    bool past = true;
    for (int i = 0; i < N; ++i)
      past = past & !(t[i] < shape.a) & !(t[i] < shape.a + shape.d);
    if (past) {
      for (int i = 0; i < N; ++i)
        out[i] = 1.0 - shape.down;
      return;
    }
    for (int i = 0; i < N; ++i)
      out[i] = shape.On(t[i]);
  }

  // 146 display points over attackTime + 2 s: rises scaled by 1/20, drops
  // shown unscaled.
  void RenderCurve(double* values) const;

  double sampleRate = 44100.0;
  bool off = false;
  double attackTime = 0.007; // seconds
  double duration = 0.1;     // seconds
  double amount = 0.0;
  double amountRange = 20.0; // ratio rise at "Pitch Amount" 1
  double power = kMinPower;
  double powerRange = 20.0; // exponent of the fall at "Pitch Power" 1
  double down = 0.0;

private:
  // The settings that the ratio reads.
  struct Shape {
    explicit Shape(const PitchEnvelope& p)
        : off(p.off), a(p.attackTime), d(p.duration), range(p.amountRange * p.amount),
          exponent(p.powerRange * p.power), down(p.down) {}
    double Ratio(double t) const { return off ? 1.0 : On(t); }
    // The ratio while the envelope is on.
    double On(double t) const {
      const double rise = 1.0 + range * (t / a);
      const double fall = 1.0 + range * BlockMath::Pow01Core(1.0 - (t - a) / d, exponent);
      const bool falling = t < a + d;
      const double r = t < a ? rise : (falling ? fall : 1.0);
      return r - (falling ? down * t / (a + d) : down);
    }
    bool off;
    double a, d, range, exponent, down;
  };
};

} // namespace Grindwerk
