// The voice's block render: chunks of frames generated (phases, oscillator,
// bass and click values) and rendered (envelopes, filters, mix), each step in
// its own loop over the chunk.
#include "synth/BlockMath.h"
#include "synth/Note.h"
#include "synth/NoteConstants.h"
#include "synth/PitchEnvelope.h"
#include "synth/SoftSaturation.h"
#include "synth/VectorClones.h"
#include "synth/WaveformProvider.h"

#include <algorithm>
#include <cmath>

namespace Grindwerk {

using namespace VoiceConstants;

// What the settings say for one block; the settings change only between blocks.
struct Note::BlockSetup {
  struct Oscillator {
    bool generate = false; // on, volume above 0: its waveform is evaluated
    bool render = false;   // on: it is filtered and mixed
    int waveform = 0;
    bool invert = false;
    double volume = 0.0, pan = 0.0, saturation = 0.0;
    double filterType = 0.0, cutoff = 0.0, rezo = 0.0;
    double lfoRing = 0.0, lfoFilter = 0.0, lfoTune = 0.0;
    bool invertEnvelope = false;
    bool tuneLfo = false;       // the tune LFO moves the pitch
    bool modulationLfo = false; // the ring/filter LFO has an output
    bool lowpass = false;       // heard at this filter type
    bool highpass = false;
    double pitchBase = 0.0; // pitch ratio * base frequency * tune ratio, Hz
    double increment = 0.0; // cycles per sample while neither LFO nor FM moves it
  } osc[kNumOscillators];
  bool bassOrClick = false;
  double clickAmount = 0.0;
  bool fm = false;            // the FM source moves the pitch
  bool noise = false;         // a generated oscillator draws noise
  double bassIncrement = 0.0; // cycles per sample before the pitch envelope
  double unisonDivisor = 1.0;
};

// Per-frame values of one chunk.
struct Note::Chunk {
  double phase[kNumOscillators][kMaxUnison][kChunk]; // cycles, before the frame's advance
  double bassPhase[kChunk];
  double value[kNumOscillators][kChunk]; // oscillator outputs
  double bass[kChunk];
  double click[kChunk];
  double pitch[kChunk]; // pitch-envelope ratio times the voice's fixed factor
  double fm[kChunk];    // FM factor
  double filterEnvelope[kChunk];
  double gain[kChunk]; // volume envelope times velocity
  double lfoPhase[kNumOscillators][kChunk];
  double left[kChunk];
  double right[kChunk];
};

// Per-frame values of one oscillator for the filter loop.
struct Note::Voicing {
  double input[kChunk]; // saturated, ring-modulated oscillator output
  double volume[kChunk];
  double pan[kChunk];
  double q[kChunk], feedback[kChunk];        // low-pass
  double b0[kChunk], a1[kChunk], a2[kChunk]; // high-pass
};

namespace {

// The frames of a chunk that hold no frame are filled with `value`, so that
// loops over the whole chunk read defined numbers.
template <int N> void PadAfter(double* a, int count, double value) {
  for (int i = count; i < N; ++i)
    a[i] = value;
}

// A computed shape (1-5) over a whole chunk, the shape chosen outside the loop.
template <int N>
[[gnu::always_inline]] inline void ShapesOf(const double* __restrict phase, int index,
                                            double* __restrict v) {
  switch (index) {
  case WaveformProvider::kSawtooth:
    for (int i = 0; i < N; ++i)
      v[i] = WaveformProvider::ShapeAt(WaveformProvider::WrappedCycle(phase[i]),
                                       WaveformProvider::kSawtooth);
    break;
  case WaveformProvider::kPulse:
    for (int i = 0; i < N; ++i)
      v[i] = WaveformProvider::ShapeAt(WaveformProvider::WrappedCycle(phase[i]),
                                       WaveformProvider::kPulse);
    break;
  case WaveformProvider::kQuadPulse:
    for (int i = 0; i < N; ++i)
      v[i] = WaveformProvider::ShapeAt(WaveformProvider::WrappedCycle(phase[i]),
                                       WaveformProvider::kQuadPulse);
    break;
  case WaveformProvider::kOctPulse:
    for (int i = 0; i < N; ++i)
      v[i] = WaveformProvider::ShapeAt(WaveformProvider::WrappedCycle(phase[i]),
                                       WaveformProvider::kOctPulse);
    break;
  default:
    for (int i = 0; i < N; ++i)
      v[i] = WaveformProvider::Tri(WaveformProvider::WrappedCycle(phase[i]));
    break;
  }
}

// `count` finite steps of a smoother toward `target` into out. A settled
// smoother (a step would leave it as it is) holds its value.
void Glide(OnePoleSmoother& smoother, double target, double* out, int count) {
  if (smoother.Settled(target) && std::isfinite(smoother.state)) {
    std::fill(out, out + count, smoother.state);
    return;
  }
  OnePoleSmoother s = smoother;
  for (int i = 0; i < count; ++i)
    out[i] = s.StepFinite(target);
  smoother = s;
}

} // namespace

void Note::PrepareBlock(BlockSetup& b) const {
  const double* s = context->settings;
  for (int k = 0; k < kNumOscillators; ++k) {
    BlockSetup::Oscillator& o = b.osc[k];
    o.render = s[OscParam(k, kOscOn)] > kSwitchOn;
    o.generate = s[OscParam(k, kOscVolume)] > 0.0 && o.render;
    o.waveform = WaveformProvider::WaveformIndex(s[OscParam(k, kOscWaveform)]);
    o.invert = s[OscParam(k, kOscInvertWaveform)] != 0.0;
    o.volume = s[OscParam(k, kOscVolume)];
    o.pan = s[OscParam(k, kOscPan)];
    o.saturation = s[OscParam(k, kOscSaturation)];
    o.filterType = s[OscParam(k, kOscFilterType)];
    o.cutoff = s[OscParam(k, kOscFilterCutoff)];
    o.rezo = s[OscParam(k, kOscFilterRezo)];
    o.lfoRing = s[OscParam(k, kOscLfoRing)];
    o.lfoFilter = s[OscParam(k, kOscLfoFilter)];
    o.lfoTune = s[OscParam(k, kOscLfoTune)];
    o.invertEnvelope = s[OscInvertFilterEnvParam(k)] > 0.0;
    // An LFO at rate 0 (or bypassed) outputs exactly 0; times an amount of 0
    // it leaves the pitch ratio at exactly 1.
    o.tuneLfo = !tuneLfo[k].bypassed && tuneLfo[k].rate != 0.0 && o.lfoTune != 0.0;
    o.modulationLfo = !modulationLfo[k].bypassed && modulationLfo[k].rate != 0.0;
    // (1 - t) lp + t hp: at t = 0 the high-pass is not heard, at t = 1 the low-pass.
    o.lowpass = o.filterType != 1.0;
    o.highpass = o.filterType != 0.0;
    o.pitchBase = context->pitchRatio[k] * baseFrequency * context->tuneRatio[k];
    o.increment = o.pitchBase / sampleRate;
    if (o.generate && o.waveform == WaveformProvider::kWhiteNoize) b.noise = true;
  }
  b.clickAmount = s[kBassLayerClick];
  b.bassOrClick = s[kBassLayerAmount] > 0.0 || b.clickAmount > 0.0;
  b.fm = !fmModulator.bypassed && fmModulator.rate != 0.0 && fmModulator.amount != 0.0;
  b.bassIncrement = baseFrequency / sampleRate;
  b.unisonDivisor = 1.0 + kSemitoneStep * detune;
}

bool Note::DrawsNoise() const {
  if (!CanSound()) return false;
  const double* s = context->settings;
  for (int k = 0; k < kNumOscillators; ++k)
    if (s[OscParam(k, kOscOn)] > kSwitchOn && s[OscParam(k, kOscVolume)] > 0.0 &&
        WaveformProvider::WaveformIndex(s[OscParam(k, kOscWaveform)]) ==
            WaveformProvider::kWhiteNoize)
      return true;
  return false;
}

void Note::Render(double* outLeft, double* outRight, double* bassBus, int n) {
  RenderFrames(outLeft, outRight, bassBus, 0, n);
  EndBlock();
}

void Note::EndBlock() {
  // A note-off beyond the rendered frames still takes effect (never lost).
  if (blockOpen && blockActive) ReleaseIfDue(VoiceClock::kEndOfBlock);
  if (blockOpen) clock.EndBlock(0);
  blockOpen = false;
  blockActive = false;
}

void Note::RenderFrames(double* outLeft, double* outRight, double* bassBus, int from, int to) {
  if (!blockOpen) {
    blockOpen = true;
    blockActive = !IsIdle();
  }
  if (!blockActive) return;
  // A note started in this block renders from its start frame: frames before
  // it belong to no note and must not step its envelopes, LFOs, smoothers or
  // filters.
  const int first = std::max(from, clock.StartFrame());
  if (first >= to) return;
  const bool audible = CanSound();
  BlockSetup b;
  if (audible) PrepareBlock(b);

  for (int frame = first; frame < to; frame += kChunk) {
    const int count = std::min(kChunk, to - frame);
    Chunk c;
    if (audible) GenerateChunk(b, c, count);
    // Once both envelopes have finished the voice is silent from that very
    // frame on (the click included), not from the end of the block.
    const int rendered = StepEnvelopes(c, frame, count);
    if (!audible || rendered == 0) continue;

    MixOscillators(b, c, rendered);

    for (int i = 0; i < rendered; ++i) {
      const double g = c.gain[i];
      double left = c.left[i] * g;
      double right = c.right[i] * g;
      double clickSample = c.click[i];
      double bassSample = c.bass[i] * g;
      // Non-finite parameter values (never sent by a well-behaved host) give
      // silence, never NaN on the buses.
      if (!std::isfinite(left + right + clickSample + bassSample))
        left = right = clickSample = bassSample = 0.0;
      outLeft[frame + i] += clickSample + left;
      outRight[frame + i] += clickSample + right;
      bassBus[frame + i] += bassSample;
    }
  }
}

// ---------------------------------------------------------------------------
// Generation

THUD_VECTOR_CLONES void Note::GenerateChunk(const BlockSetup& b, Chunk& c, int count) {
  AdvancePitch(b, c, count);

  if (b.noise) {
    GenerateFrameByFrame(b, c, count);
  } else {
    for (int k = 0; k < kNumOscillators; ++k) {
      if (b.osc[k].generate)
        GenerateOscillator(b, k, c, count);
      else
        std::fill(c.value[k], c.value[k] + count, 0.0);
    }
  }

  // The bass layer's sine and the click (0 outside the click window and when
  // both are off), at the samples elapsed before each frame.
  std::fill(c.click, c.click + count, 0.0);
  if (!b.bassOrClick) {
    std::fill(c.bass, c.bass + count, 0.0);
  } else {
    BlockMath::SinCyclesOf<kChunk>(c.bassPhase, c.bass);
    if (b.clickAmount > 0.0) {
      const long long clickEnd = static_cast<long long>(clickDelay) + clickLength;
      for (int i = 0; i < count; ++i) {
        const long long m = static_cast<unsigned>(clock.Elapsed() + static_cast<unsigned>(i));
        if (!(m > clickDelay && m < clickEnd)) continue;
        const double d =
            BlockMath::Pow01(1.0 - static_cast<double>(m - clickDelay) / clickLength, kClickCurve);
        c.click[i] = b.clickAmount * BlockMath::SinRadians(clickPhase) * kClickLevel * d;
        clickPhase += BlockMath::Pow01(d, kClickCurve);
      }
    }
  }
  clock.Advance(static_cast<unsigned>(count));
}

// Records every frame's phases, then advances them by the frame's increment:
// pitch envelope, tune LFOs and FM; advances the tune LFOs and the FM source.
THUD_VECTOR_CLONES void Note::AdvancePitch(const BlockSetup& b, Chunk& c, int count) {
  const PitchEnvelope* pitch = context->pitchEnvelope;
  if (pitch) {
    // The ratio at the samples elapsed after each frame.
    const unsigned elapsed = clock.Elapsed();
    double seconds[kChunk];
    for (int i = 0; i < kChunk; ++i)
      seconds[i] = (elapsed + static_cast<unsigned>(i) + 1u) / sampleRate;
    pitch->RatiosAt<kChunk>(seconds, c.pitch);
    for (int i = 0; i < kChunk; ++i)
      c.pitch[i] *= kPitchFactor;
  } else {
    std::fill(c.pitch, c.pitch + kChunk, 1.0 * kPitchFactor);
  }

  // FM: 1 + 12 semitone steps times the modulator's output.
  if (b.fm) {
    double phase = fmModulator.phase;
    for (int i = 0; i < count; ++i) {
      c.fm[i] =
          1.0 + kFmSemitones * kSemitoneStep * (fmModulator.amount * BlockMath::SinRadians(phase));
      phase += fmModulator.increment;
    }
    fmModulator.phase = phase;
  }

  // Oscillators whose increment is constant (no tune LFO, no FM), the bass
  // layer, the FM source's phase without FM and the tune LFOs' phases advance
  // in one loop: their recursions are independent, so the processor overlaps
  // them. Each recursion keeps its own order of additions.
  const bool twoCopies = unisonCount > 1;
  bool constant[kNumOscillators];
  double p0[kNumOscillators];
  double increment[kNumOscillators];
  double lfoPhase[kNumOscillators];
  bool lfoMoves[kNumOscillators];
  double lfoIncrement[kNumOscillators];
  for (int k = 0; k < kNumOscillators; ++k) {
    constant[k] = !b.osc[k].tuneLfo && !b.fm;
    p0[k] = oscPhase[k][0];
    increment[k] = b.osc[k].increment;
    lfoPhase[k] = tuneLfo[k].phase;
    lfoMoves[k] = constant[k] && tuneLfo[k].increment != 0.0;
    lfoIncrement[k] = tuneLfo[k].increment;
  }
  {
    double bp = bassPhase;
    double fmPhase = fmModulator.phase;
    const double fmIncrement = b.fm ? 0.0 : fmModulator.increment;
    for (int i = 0; i < count; ++i) {
      const double x = c.pitch[i];
      // Unrolled and without jumps, so that every recursion stays in a
      // register (the other oscillators' phases are written again below).
#pragma GCC unroll 3
      for (int k = 0; k < kNumOscillators; ++k) {
        c.phase[k][0][i] = p0[k];
        const double advanced = p0[k] + increment[k] * x;
        p0[k] = constant[k] ? advanced : p0[k];
        const double moved = lfoPhase[k] + lfoIncrement[k];
        lfoPhase[k] = lfoMoves[k] ? moved : lfoPhase[k];
      }
      // The bass layer follows note, transpose and pitch envelope only.
      c.bassPhase[i] = bp;
      bp += b.bassIncrement * x;
      fmPhase += fmIncrement;
    }
    bassPhase = bp;
    if (!b.fm) fmModulator.phase = fmPhase;
  }

  for (int k = 0; k < kNumOscillators; ++k) {
    const BlockSetup::Oscillator& o = b.osc[k];
    Modulator& lfo = tuneLfo[k];
    if (constant[k]) {
      lfo.phase = lfoPhase[k];
    } else {
      double phase = lfo.phase;
      double p = p0[k];
      for (int i = 0; i < count; ++i) {
        double ratio = 1.0;
        if (o.tuneLfo) {
          const double m = lfo.amount * BlockMath::SinRadians(phase) * o.lfoTune;
          ratio = m >= 0.0 ? 1.0 + kSemitoneStep * m : 1.0 / (1.0 - kSemitoneStep * m);
        }
        phase += lfo.increment;
        const double fm = b.fm ? c.fm[i] : 1.0;
        const double step = o.pitchBase * ratio * fm / sampleRate;
        c.phase[k][0][i] = p;
        p += step * c.pitch[i];
      }
      lfo.phase = phase;
      p0[k] = p;
    }
    // The second unison copy runs at phase / (1 + detune step), updated with
    // every advance: before frame i > 0 it stands at frame i's first phase
    // divided, before frame 0 where the last block left it. Only an
    // oscillator that is generated reads its phases.
    if (twoCopies && count > 0 && o.generate) {
      c.phase[k][1][0] = oscPhase[k][1];
      for (int i = 1; i < count; ++i)
        c.phase[k][1][i] = c.phase[k][0][i] / b.unisonDivisor;
    }
    oscPhase[k][0] = p0[k];
    if (count > 0) oscPhase[k][1] = p0[k] / b.unisonDivisor;
  }

  for (int k = 0; k < kNumOscillators; ++k)
    for (int u = 0; u < kMaxUnison; ++u)
      PadAfter<kChunk>(c.phase[k][u], count, 0.0);
  PadAfter<kChunk>(c.bassPhase, count, 0.0);
}

// Oscillator k: the mean of its unison copies, each folded by the inversion.
THUD_VECTOR_CLONES void Note::GenerateOscillator(const BlockSetup& b, int k, Chunk& c,
                                                 int count) const {
  const BlockSetup::Oscillator& o = b.osc[k];
  double* sum = c.value[k];
  std::fill(sum, sum + kChunk, 0.0);
  for (int u = 0; u < unisonCount; ++u) {
    const double* phase = c.phase[k][u];
    double v[kChunk];
    switch (o.waveform) {
    case WaveformProvider::kSine:
      BlockMath::SinCyclesOf<kChunk>(phase, v);
      break;
    case WaveformProvider::kSawtooth:
    case WaveformProvider::kPulse:
    case WaveformProvider::kQuadPulse:
    case WaveformProvider::kOctPulse:
    case WaveformProvider::kTriangle:
      ShapesOf<kChunk>(phase, o.waveform, v);
      break;
    case WaveformProvider::kWavescape:
      for (int i = 0; i < count; ++i)
        v[i] = WaveformProvider::WavescapeAt(phase[i]);
      PadAfter<kChunk>(v, count, 0.0);
      break;
    default: {
      const double* table = context->provider->TableAt(o.waveform);
      for (int i = 0; i < kChunk; ++i)
        v[i] = WaveformProvider::TableValue(table, phase[i]);
      break;
    }
    }
    if (o.invert) {
      for (int i = 0; i < kChunk; ++i)
        sum[i] += WaveformProvider::Invert(v[i]);
    } else {
      for (int i = 0; i < kChunk; ++i)
        sum[i] += v[i];
    }
  }
  // The mean: dividing by 1 or 2 is multiplying by 1 or 0.5, exactly.
  const double share = unisonCount > 1 ? 0.5 : 1.0;
  for (int i = 0; i < kChunk; ++i)
    sum[i] *= share;
}

// Every generated oscillator frame by frame, in the order the noise draws
// must follow: frames, then oscillators, then unison copies.
void Note::GenerateFrameByFrame(const BlockSetup& b, Chunk& c, int count) const {
  const WaveformProvider& waves = *context->provider;
  for (int i = 0; i < count; ++i) {
    for (int k = 0; k < kNumOscillators; ++k) {
      const BlockSetup::Oscillator& o = b.osc[k];
      if (!o.generate) {
        c.value[k][i] = 0.0;
        continue;
      }
      double sum = 0.0;
      for (int u = 0; u < unisonCount; ++u) {
        const double v = waves.ValueAt(c.phase[k][u][i], o.waveform);
        sum += o.invert ? WaveformProvider::Invert(v) : v;
      }
      c.value[k][i] = sum / unisonCount;
    }
  }
}

// ---------------------------------------------------------------------------
// Render

// In runs of frames within which no note-off falls due and neither envelope
// changes stage before the run's last step; each frame as the one-frame step
// gives it.
THUD_VECTOR_CLONES int Note::StepEnvelopes(Chunk& c, int frame, int count) {
  int i = 0;
  while (i < count && !IsIdle()) {
    ReleaseIfDue(frame + i);
    int run = count - i;
    const int pending = clock.PendingRelease(); // after frame + i when set
    if (pending >= 0) run = std::min(run, pending - (frame + i));
    run = filterEnvelope.SettledRun(volumeEnvelope.SettledRun(run));
    // Each frame reads the envelopes before its own step (the volume
    // envelope's new value applies to the next frame).
    c.filterEnvelope[i] = filterEnvelope.output;
    c.gain[i] = envelopeValue * velocityGain;
    double volume[kChunk], filter[kChunk];
    volumeEnvelope.StepRun(run, volume);
    filterEnvelope.StepRun(run, filter);
    for (int j = 1; j < run; ++j) {
      c.filterEnvelope[i + j] = filter[j - 1];
      c.gain[i + j] = volume[j - 1] * velocityGain;
    }
    envelopeValue = volume[run - 1];
    for (int k = 0; k < kNumOscillators; ++k) {
      Modulator& lfo = modulationLfo[k];
      for (int j = 0; j < run; ++j) {
        c.lfoPhase[k][i + j] = lfo.phase;
        lfo.Advance();
      }
    }
    i += run;
  }
  return i;
}

// Saturation, cutoff from the filter envelope and the LFO, ring modulation,
// the filter coefficients and the glides of oscillator k, for every frame.
THUD_VECTOR_CLONES void Note::PrepareOscillator(const BlockSetup& b, int k, Chunk& c, int count,
                                                Voicing& v) {
  const BlockSetup::Oscillator& o = b.osc[k];
  // A filter that was not heard is not run; it starts again from rest.
  if (o.lowpass && !lowpassRunning[k]) lowpass[k].Reset();
  if (o.highpass && !highpassRunning[k]) highpass[k].Reset();
  lowpassRunning[k] = o.lowpass;
  highpassRunning[k] = o.highpass;

  // Glides of volume, balance and saturation.
  double sat[kChunk];
  Glide(volumeSmoother[k], o.volume, v.volume, count);
  Glide(balanceSmoother[k], o.pan, v.pan, count);
  Glide(saturationSmoother[k], o.saturation, sat, count);
  PadAfter<kChunk>(sat, count, 0.0);

  // The modulation LFO, in cycles of its phase.
  double lfo[kChunk];
  if (o.modulationLfo) {
    double cycles[kChunk];
    for (int i = 0; i < count; ++i)
      cycles[i] = c.lfoPhase[k][i] * BlockMath::kInvTwoPi;
    PadAfter<kChunk>(cycles, count, 0.0);
    BlockMath::SinCyclesOf<kChunk>(cycles, lfo);
    const double amount = modulationLfo[k].amount;
    for (int i = 0; i < kChunk; ++i)
      lfo[i] *= amount;
  } else {
    std::fill(lfo, lfo + kChunk, 0.0);
  }

  // Saturation, cutoff and ring modulation of every frame.
  double cut[kChunk];
  {
    const double* value = c.value[k];
    const double* e = c.filterEnvelope;
    PadAfter<kChunk>(c.filterEnvelope, count, 0.0);
    bool saturating = false;
    for (int i = 0; i < kChunk; ++i)
      saturating = saturating | (sat[i] > 0.0);
    double x[kChunk];
    if (saturating) {
      for (int i = 0; i < kChunk; ++i)
        x[i] = sat[i] > 0.0 ? SoftSaturate(value[i], sat[i]) : value[i];
    } else {
      std::copy(value, value + kChunk, x);
    }
    // (1 - e) c inverted, e c otherwise: (start + slope e) c is both, exactly.
    const double start = o.invertEnvelope ? 1.0 : 0.0;
    const double slope = o.invertEnvelope ? -1.0 : 1.0;
    for (int i = 0; i < kChunk; ++i) {
      const double envelope = (start + slope * e[i]) * o.cutoff;
      const double c1 = (1.0 - o.lfoFilter) * envelope;
      const double cu = c1 * (1.0 + lfo[i] * o.lfoFilter);
      cut[i] = cu > 0.0 ? (cu < 1.0 ? cu : 1.0) : 0.0; // NaN -> 0
      v.input[i] = x[i] * (1.0 - o.lfoRing) * (1.0 + lfo[i] * o.lfoRing) * kRingScale;
    }
  }

  // Filter coefficients of every frame.
  if (o.lowpass) {
    const double r = FourPoleLowpass::Resonance(o.rezo);
    for (int i = 0; i < kChunk; ++i) {
      v.q[i] = FourPoleLowpass::Coefficient(cut[i]);
      v.feedback[i] = FourPoleLowpass::Feedback(v.q[i], r);
    }
  }
  if (o.highpass) {
    const double damping = BiquadTweakedButterworthHP<double>::Damping(o.rezo);
    for (int i = 0; i < kChunk; ++i) {
      const HighPassCoefficients<double> hc =
          BiquadTweakedButterworthHP<double>::CoefficientsForDamping(cut[i], damping);
      v.b0[i] = hc.b0;
      v.a1[i] = hc.a1;
      v.a2[i] = hc.a2;
    }
  }
}

// The rendered oscillators' filters, frame by frame (their recursions are
// independent and overlap), blended, scaled by volume and panned into the
// chunk's left and right in oscillator order.
THUD_VECTOR_CLONES void Note::MixOscillators(const BlockSetup& b, Chunk& c, int count) {
  Voicing voicing[kNumOscillators];
  int rendered[kNumOscillators];
  int n = 0;
  for (int k = 0; k < kNumOscillators; ++k) {
    if (!b.osc[k].render) continue;
    PrepareOscillator(b, k, c, count, voicing[k]);
    rendered[n++] = k;
  }
  FourPoleLowpass lp[kNumOscillators];
  for (int j = 0; j < n; ++j)
    lp[j] = lowpass[rendered[j]];

  for (int i = 0; i < count; ++i) {
    double left = 0.0;
    double right = 0.0;
    for (int j = 0; j < n; ++j) {
      const int k = rendered[j];
      const BlockSetup::Oscillator& o = b.osc[k];
      const Voicing& v = voicing[k];
      const double y = v.input[i];
      double out;
      if (!o.highpass) {
        out = lp[j].Run(y, v.q[i], v.feedback[i]) * v.volume[i];
      } else {
        const HighPassCoefficients<double> hc{v.b0[i], -2.0 * v.b0[i], v.b0[i], v.a1[i], v.a2[i]};
        if (!o.lowpass) {
          out = highpass[k].Run(y, hc) * v.volume[i];
        } else {
          const double t = o.filterType;
          const double l = lp[j].Run(y, v.q[i], v.feedback[i]);
          const double h = highpass[k].Run(y, hc);
          out = ((1.0 - t) * l + t * h) * v.volume[i];
        }
      }
      if (!std::isfinite(out)) {
        lp[j].Reset();
        highpass[k].Reset();
        out = 0.0;
      }
      const double pan = v.pan[i];
      if (pan < kPanCentre) {
        left += out;
        right += kPanSlope * pan * out;
      } else {
        right += out;
        left += (kPanSlope - kPanSlope * pan) * out;
      }
    }
    c.left[i] = left;
    c.right[i] = right;
  }

  for (int j = 0; j < n; ++j) {
    const int k = rendered[j];
    if (b.osc[k].lowpass && count > 0) {
      lp[j].cutoff = voicing[k].q[count - 1];
      lp[j].resonance = FourPoleLowpass::Resonance(b.osc[k].rezo);
      lp[j].feedback = voicing[k].feedback[count - 1];
    }
    lowpass[k] = lp[j];
  }
}

} // namespace Grindwerk
