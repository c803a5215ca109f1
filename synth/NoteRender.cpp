// The voice's block render: chunks of frames generated (phases, oscillator,
// bass and click values) and rendered (envelopes, filters, mix), each step in
// its own loop over the chunk.
#include "synth/BlockMath.h"
#include "synth/Note.h"
#include "synth/NoteConstants.h"
#include "synth/PitchEnvelope.h"
#include "synth/SoftSaturation.h"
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

    std::fill(c.left, c.left + rendered, 0.0);
    std::fill(c.right, c.right + rendered, 0.0);
    for (int k = 0; k < kNumOscillators; ++k)
      if (b.osc[k].render) MixOscillator(b, k, c, rendered);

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

void Note::GenerateChunk(const BlockSetup& b, Chunk& c, int count) {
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
    for (int i = 0; i < count; ++i)
      c.bass[i] = BlockMath::SinCycles(c.bassPhase[i]);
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
void Note::AdvancePitch(const BlockSetup& b, Chunk& c, int count) {
  const PitchEnvelope* pitch = context->pitchEnvelope;
  const unsigned elapsed = clock.Elapsed();
  for (int i = 0; i < count; ++i) {
    // The ratio at the samples elapsed after this frame.
    const unsigned t = elapsed + static_cast<unsigned>(i) + 1u;
    c.pitch[i] = (pitch ? pitch->RatioAt(t / sampleRate) : 1.0) * kPitchFactor;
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
  } else {
    double phase = fmModulator.phase;
    for (int i = 0; i < count; ++i)
      phase += fmModulator.increment;
    fmModulator.phase = phase;
  }

  for (int k = 0; k < kNumOscillators; ++k) {
    const BlockSetup::Oscillator& o = b.osc[k];
    Modulator& lfo = tuneLfo[k];
    double p0 = oscPhase[k][0];
    double p1 = oscPhase[k][1];
    if (!o.tuneLfo && !b.fm) {
      // Ratio and FM factor exactly 1: a constant increment.
      const double increment = o.increment;
      for (int i = 0; i < count; ++i) {
        c.phase[k][0][i] = p0;
        c.phase[k][1][i] = p1;
        p0 += increment * c.pitch[i];
        p1 = p0 / b.unisonDivisor;
      }
      double phase = lfo.phase;
      for (int i = 0; i < count; ++i)
        phase += lfo.increment;
      lfo.phase = phase;
    } else {
      double phase = lfo.phase;
      for (int i = 0; i < count; ++i) {
        double ratio = 1.0;
        if (o.tuneLfo) {
          const double m = lfo.amount * BlockMath::SinRadians(phase) * o.lfoTune;
          ratio = m >= 0.0 ? 1.0 + kSemitoneStep * m : 1.0 / (1.0 - kSemitoneStep * m);
        }
        phase += lfo.increment;
        const double fm = b.fm ? c.fm[i] : 1.0;
        const double increment = o.pitchBase * ratio * fm / sampleRate;
        c.phase[k][0][i] = p0;
        c.phase[k][1][i] = p1;
        p0 += increment * c.pitch[i];
        p1 = p0 / b.unisonDivisor;
      }
      lfo.phase = phase;
    }
    oscPhase[k][0] = p0;
    oscPhase[k][1] = p1;
  }

  // The bass layer follows note, transpose and pitch envelope only.
  double bp = bassPhase;
  for (int i = 0; i < count; ++i) {
    c.bassPhase[i] = bp;
    bp += b.bassIncrement * c.pitch[i];
  }
  bassPhase = bp;
}

namespace {

// One unison copy of a waveform over a chunk, added into sum.
template <class Wave>
void AddCopies(const double* phase, bool invert, int count, double* sum, Wave wave) {
  if (invert) {
    for (int i = 0; i < count; ++i)
      sum[i] += WaveformProvider::Invert(wave(phase[i]));
  } else {
    for (int i = 0; i < count; ++i)
      sum[i] += wave(phase[i]);
  }
}

} // namespace

// Oscillator k: the mean of its unison copies, each folded by the inversion.
void Note::GenerateOscillator(const BlockSetup& b, int k, Chunk& c, int count) const {
  const BlockSetup::Oscillator& o = b.osc[k];
  double* sum = c.value[k];
  std::fill(sum, sum + count, 0.0);
  for (int u = 0; u < unisonCount; ++u) {
    const double* phase = c.phase[k][u];
    switch (o.waveform) {
    case WaveformProvider::kSine:
      AddCopies(phase, o.invert, count, sum, [](double p) { return BlockMath::SinCycles(p); });
      break;
    case WaveformProvider::kSawtooth:
    case WaveformProvider::kPulse:
    case WaveformProvider::kQuadPulse:
    case WaveformProvider::kOctPulse:
    case WaveformProvider::kTriangle: {
      const int index = o.waveform;
      AddCopies(phase, o.invert, count, sum, [index](double p) {
        return WaveformProvider::ShapeAt(WaveformProvider::WrappedCycle(p), index);
      });
      break;
    }
    case WaveformProvider::kWavescape:
      AddCopies(phase, o.invert, count, sum,
                [](double p) { return WaveformProvider::WavescapeAt(p); });
      break;
    default: {
      const double* table = context->provider->TableAt(o.waveform);
      AddCopies(phase, o.invert, count, sum,
                [table](double p) { return WaveformProvider::TableValue(table, p); });
      break;
    }
    }
  }
  const double copies = unisonCount;
  for (int i = 0; i < count; ++i)
    sum[i] /= copies;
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

int Note::StepEnvelopes(Chunk& c, int frame, int count) {
  int i = 0;
  for (; i < count; ++i) {
    if (IsIdle()) break;
    ReleaseIfDue(frame + i);
    c.filterEnvelope[i] = filterEnvelope.output;
    c.gain[i] = envelopeValue * velocityGain;
    for (int k = 0; k < kNumOscillators; ++k) {
      c.lfoPhase[k][i] = modulationLfo[k].phase;
      modulationLfo[k].Advance();
    }
    // The volume envelope's new value applies to the next frame.
    volumeEnvelope.Step(1);
    filterEnvelope.Step(1);
    envelopeValue = volumeEnvelope.output;
  }
  return i;
}

// Saturation, cutoff from the filter envelope and the LFO, ring modulation,
// the low-pass/high-pass blend and volume; then balance.
void Note::MixOscillator(const BlockSetup& b, int k, Chunk& c, int count) {
  const BlockSetup::Oscillator& o = b.osc[k];
  // A filter that was not heard is not run; it starts again from rest.
  if (o.lowpass && !lowpassRunning[k]) lowpass[k].Reset();
  if (o.highpass && !highpassRunning[k]) highpass[k].Reset();
  lowpassRunning[k] = o.lowpass;
  highpassRunning[k] = o.highpass;

  OnePoleSmoother volume = volumeSmoother[k];
  OnePoleSmoother balance = balanceSmoother[k];
  OnePoleSmoother saturation = saturationSmoother[k];
  FourPoleLowpass lp = lowpass[k];
  const double lfoAmount = modulationLfo[k].amount;
  const double t = o.filterType;
  for (int i = 0; i < count; ++i) {
    const double vol = volume.StepFinite(o.volume);
    const double pan = balance.StepFinite(o.pan);
    const double sat = saturation.StepFinite(o.saturation);
    const double lfo = o.modulationLfo ? lfoAmount * BlockMath::SinRadians(c.lfoPhase[k][i]) : 0.0;

    double x = c.value[k][i];
    if (sat > 0.0) x = SoftSaturate(x, sat);

    const double e = c.filterEnvelope[i];
    const double envelope = o.invertEnvelope ? (1.0 - e) * o.cutoff : e * o.cutoff;
    const double c1 = (1.0 - o.lfoFilter) * envelope;
    double cut = c1 * (1.0 + lfo * o.lfoFilter);
    cut = cut > 0.0 ? (cut < 1.0 ? cut : 1.0) : 0.0; // NaN -> 0

    const double y = x * (1.0 - o.lfoRing) * (1.0 + lfo * o.lfoRing) * kRingScale;

    double out;
    if (!o.highpass) {
      out = lp.Process(y, cut, o.rezo) * vol;
    } else if (!o.lowpass) {
      out = highpass[k].Process(y, cut, o.rezo) * vol;
    } else {
      const double l = lp.Process(y, cut, o.rezo);
      const double h = highpass[k].Process(y, cut, o.rezo);
      out = ((1.0 - t) * l + t * h) * vol;
    }
    if (!std::isfinite(out)) {
      lp.Reset();
      highpass[k].Reset();
      out = 0.0;
    }

    if (pan < kPanCentre) {
      c.left[i] += out;
      c.right[i] += kPanSlope * pan * out;
    } else {
      c.right[i] += out;
      c.left[i] += (kPanSlope - kPanSlope * pan) * out;
    }
  }
  lowpass[k] = lp;
  volumeSmoother[k] = volume;
  balanceSmoother[k] = balance;
  saturationSmoother[k] = saturation;
}

} // namespace Grindwerk
