// Base of the synthesis and effect units. Audio is 64-bit floating point and
// processed in place on two channel arrays; the block operation of each unit
// is its own non-virtual Process(left, right, count).
#pragma once

namespace Grindwerk {

class AudioProcessingUnit {
public:
  AudioProcessingUnit() = default;
  virtual ~AudioProcessingUnit() = default;

  // Sample rate in Hz. Units that own filters or rate-dependent increments
  // override this and pass the rate on.
  virtual void SetSampleRate(double rate) { sampleRate = rate; }

  // true starts a 200-sample fade-out, false a fade-in.
  virtual void SetBypassed(bool flag) {
    bypassed = flag;
    if (flag) {
      mix = 0.995;
      mixStep = -0.005;
    } else {
      mix = 0.005;
      mixStep = 0.005;
    }
  }

  // True when the unit is bypassed and fully faded out: Process returns at once.
  bool IsFadedOut() const { return bypassed && mix == 0.0; }

  // Per-sample fade advance: while 0 < mix < 1, add mixStep and clamp to [0, 1].
  void AdvanceMix() {
    if (mix > 0.0 && mix < 1.0) {
      mix += mixStep;
      if (mix < 0.0) mix = 0.0;
      if (mix > 1.0) mix = 1.0;
    }
  }

  // (1 - mix) * dry + mix * wet; wet alone when mix is 1.
  double Blend(double dry, double wet) const {
    return mix == 1.0 ? wet : (1.0 - mix) * dry + mix * wet;
  }

  double sampleRate = 44100.0;
  bool bypassed = false;
  double mix = 1.0;     // on/off crossfade amount, 0..1
  double mixStep = 0.0; // per-sample change of mix during a fade
};

} // namespace Grindwerk
