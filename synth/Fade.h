// On/off crossfade of an effect unit: `mix` 0..1 (0 = the dry input only,
// 1 = the unit's output only) moves by `step` per sample while it lies
// strictly between 0 and 1, so a fade lasts 200 samples. Plain value type: a
// block loop runs a local copy (stores through the channel pointers cannot
// alias it) and hands the mix back to its unit. No allocation, no lock.
#pragma once

namespace Grindwerk {

struct Fade {
  static constexpr double kStep = 0.005;     // mix per sample
  static constexpr double kOutStart = 0.995; // mix on switching off (then falling)
  static constexpr double kInStart = 0.005;  // mix on switching on (then rising)

  static constexpr Fade Out() { return {kOutStart, -kStep}; }
  static constexpr Fade In() { return {kInStart, kStep}; }

  double mix;
  double step;

  // True while the dry input still takes part.
  bool Active() const { return mix != 1.0; }

  // (1 - mix) * dry + mix * wet; wet alone when mix is 1.
  double Blend(double dry, double wet) const {
    return mix == 1.0 ? wet : (1.0 - mix) * dry + mix * wet;
  }

  // One sample: while 0 < mix < 1, mix += step, clamped to [0, 1].
  void Advance() {
    if (mix > 0.0 && mix < 1.0) {
      mix += step;
      if (mix < 0.0) mix = 0.0;
      if (mix > 1.0) mix = 1.0;
    }
  }
};

} // namespace Grindwerk
