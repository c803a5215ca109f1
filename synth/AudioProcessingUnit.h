// Base of the synthesis and effect units. Audio is 64-bit floating point and
// processed in place on two channel arrays; the block operation of each unit
// is its own non-virtual Process(left, right, count). Units that fade run
// their block loop on a Fade taken from `mix` and `mixStep`.
#pragma once

#include "synth/Fade.h"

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
    const Fade start = flag ? Fade::Out() : Fade::In();
    mix = start.mix;
    mixStep = start.step;
  }

  // True when the unit is bypassed and fully faded out: Process returns at once.
  bool IsFadedOut() const { return bypassed && mix == 0.0; }

  // The fade as it stands, for a block loop; StoreFade hands its mix back.
  Fade CurrentFade() const { return {mix, mixStep}; }
  void StoreFade(const Fade& fade) { mix = fade.mix; }

  double sampleRate = 44100.0;
  bool bypassed = false;
  double mix = 1.0;     // on/off crossfade amount, 0..1
  double mixStep = 0.0; // per-sample change of mix during a fade
};

} // namespace Grindwerk
