#include "synth/Note.h"

#include "synth/PitchEnvelope.h"
#include "synth/WaveformProvider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Grindwerk {

namespace {
constexpr double kTwoPi = 6.28318530717958647692;
constexpr double kSemitone = 0.05946309435899999; // 1.059463094359 - 1
constexpr double kPitchFactor = 1.059463094359;   // fixed factor on every voice
constexpr double kRingScale = 0.99777;
constexpr double kMinSaturationGain = 0.1287001287001287; // 1 / 7.77
constexpr double kAtanOne = 0.78539816339744830962;
} // namespace

Note::Note() {
  for (int k = 0; k < kNumOscillators; ++k) {
    modulationLfo[k] = Modulator(0.5, 20.0, 0.1);
    tuneLfo[k] = Modulator(0.5, 20.0, 0.1);
  }
}

void Note::SetSampleRate(double sr) {
  sampleRate = sr;
  volumeEnvelope.SetSampleRate(sr);
  filterEnvelope.SetSampleRate(sr);
  for (int k = 0; k < kNumOscillators; ++k) {
    modulationLfo[k].SetSampleRate(sr);
    tuneLfo[k].SetSampleRate(sr);
    highpass[k].SetSampleRate(sr);
  }
  fmModulator.SetSampleRate(sr);
  clickDelay = static_cast<int>(0.001 * sr);
  clickLength = static_cast<int>(0.2 * sr);
  ClearFilters();
}

void Note::AllocateBuffers(int length) {
  if (length < 0) length = 0;
  for (auto& buffer : buffers)
    buffer.assign(static_cast<size_t>(length), 0.0);
  bufferLength = length;
  if (bufferIndex >= bufferLength) bufferIndex = 0;
}

void Note::ClearFilters() {
  for (int k = 0; k < kNumOscillators; ++k) {
    lowpass[k].Reset();
    highpass[k].Reset();
  }
}

bool Note::Start(int noteNumber, int noteVelocity, int offset) {
  if (!IsIdle()) return false;
  StartNote(noteNumber);
  ResetForNote(noteVelocity);
  SetStartOffset(offset);
  return true;
}

void Note::StartNote(int noteNumber) {
  if (!IsIdle()) return;
  note = noteNumber;
  const double* settings = context ? context->settings : nullptr;
  if (settings && settings[kKickDrumMode] != 0.0)
    frequency = 44.0;
  else
    frequency = std::pow(2.0, (noteNumber - 69) / 12.0) * 440.0 * 2.0;
  UpdateFrequencies();
}

void Note::UpdateFrequencies() {
  const double transpose = context ? context->transposeRatio : 1.0;
  baseFrequency = frequency * transpose;
  fmModulator.SetFrequency(baseFrequency);
}

void Note::ResetForNote(double noteVelocity) {
  volumeEnvelope.Start();
  filterEnvelope.Start();
  startOffset = 0;
  samplesSinceStart = 0;
  bufferIndex = 0;
  envelopeValue = 0.0;
  releaseOffset = -1;
  for (auto& phases : oscPhase)
    for (double& p : phases)
      p = 0.0;
  bassPhase = 0.0;
  clickPhase = 0.0;
  for (auto& buffer : buffers)
    std::fill(buffer.begin(), buffer.end(), 0.0);
  for (int k = 0; k < kNumOscillators; ++k) {
    modulationLfo[k].phase = 0.0;
    tuneLfo[k].phase = 0.0;
  }
  // The FM phase carries over; folding it keeps its precision over long
  // sessions without changing its value.
  fmModulator.phase = std::fmod(fmModulator.phase, kTwoPi);
  if (!std::isfinite(fmModulator.phase)) fmModulator.phase = 0.0;
  ClearFilters();
  velocity = noteVelocity;
  velocityGain = noteVelocity / 127.0;
}

void Note::ReleaseAt(int offset) {
  const int at = offset > 0 ? offset : 0;
  if (releaseOffset < 0 || at < releaseOffset) releaseOffset = at;
}

void Note::Release() {
  releaseOffset = -1;
  volumeEnvelope.Release();
  filterEnvelope.Release();
}

void Note::SetLfoRate(int osc, double v) {
  if (osc < 0 || osc >= kNumOscillators) return;
  modulationLfo[osc].SetRate(v);
  tuneLfo[osc].SetRate(v);
}

void Note::SetUnisonVoices(double v) {
  int count = (v >= 0.5) ? 2 : 1; // floor(v + 0.5) + 1 for v in 0..1, NaN -> 1
  unisonCount = static_cast<short>(std::min(count, kMaxUnison));
}

bool Note::NoteName(int n, char* text, std::size_t size) {
  static const char* const kPatterns[12] = {"C%d",  "C#%d", "D%d",  "D#%d", "E%d",  "F%d",
                                            "F#%d", "G%d",  "G#%d", "A%d",  "A#%d", "B%d"};
  if (text && size > 0) text[0] = '\0';
  if (n < 0 || n > 127 || text == nullptr || size == 0) return false;
  std::snprintf(text, size, kPatterns[n % 12], n / 12);
  return true;
}

void Note::GenerateSample() {
  if (bypassed || context == nullptr || context->settings == nullptr ||
      context->provider == nullptr)
    return;
  const double* s = context->settings;
  const WaveformProvider& waves = *context->provider;

  // Write position in this block; nothing is written outside the buffers.
  const int w = bufferIndex + (startOffset > 0 ? startOffset : 0);
  const bool inside = w >= 0 && w < bufferLength;

  // 1. Oscillators. An oscillator that is on but at volume 0 writes silence,
  //    so its fading render never replays samples of an earlier block.
  for (int k = 0; k < kNumOscillators; ++k) {
    double y = 0.0;
    if (s[OscParam(k, kOscVolume)] > 0.0 && s[OscParam(k, kOscOn)] > 0.5) {
      const int index = WaveformProvider::WaveformIndex(s[OscParam(k, kOscWaveform)]);
      const bool invert = s[OscParam(k, kOscInvertWaveform)] != 0.0;
      double sum = 0.0;
      for (int u = 0; u < unisonCount; ++u) {
        const double v = waves.ValueAt(oscPhase[k][u], index);
        sum += invert ? WaveformProvider::Invert(v) : v;
      }
      y = sum / unisonCount;
    }
    if (inside) buffers[k][w] = y;
  }

  // 2. Bass layer and click (0 outside the click window and when both are off).
  double bass = 0.0;
  double click = 0.0;
  const double clickAmount = s[kBassLayerClick];
  if (s[kBassLayerAmount] > 0.0 || clickAmount > 0.0) {
    bass = std::sin(kTwoPi * bassPhase);
    const long long m = samplesSinceStart;
    if (clickAmount > 0.0 && m > clickDelay &&
        m < static_cast<long long>(clickDelay) + clickLength) {
      const double d = std::pow(1.0 - static_cast<double>(m - clickDelay) / clickLength, 20.0);
      click = clickAmount * std::sin(clickPhase) * 0.5 * d;
      clickPhase += std::pow(d, 20.0);
    }
  }
  if (inside) {
    buffers[kBassBuffer][w] = bass;
    buffers[kClickBuffer][w] = click;
  }

  // 3. Counters.
  ++samplesSinceStart;
  if (++bufferIndex >= bufferLength) bufferIndex = 0;

  // 4. Pitch envelope.
  const PitchEnvelope* pitch = context->pitchEnvelope;
  double x = pitch ? pitch->RatioAt(samplesSinceStart / sampleRate) : 1.0;
  x *= kPitchFactor;

  // 5. Phases.
  const double fm = 1.0 + 12.0 * kSemitone * fmModulator.Value();
  const double unisonDivisor = 1.0 + kSemitone * detune;
  for (int k = 0; k < kNumOscillators; ++k) {
    const double m = tuneLfo[k].Value() * s[OscParam(k, kOscLfoTune)];
    const double lfoRatio = m >= 0.0 ? 1.0 + kSemitone * m : 1.0 / (1.0 - kSemitone * m);
    const double increment =
        context->pitchRatio[k] * baseFrequency * context->tuneRatio[k] * lfoRatio * fm / sampleRate;
    oscPhase[k][0] += increment * x;
    oscPhase[k][1] = oscPhase[k][0] / unisonDivisor;
  }
  bassPhase += baseFrequency / sampleRate * x;
  for (auto& lfo : tuneLfo)
    lfo.Advance();
  fmModulator.Advance();
}

void Note::Render(double* outLeft, double* outRight, double* bassBus, int n) {
  // A note started in this block renders from its start offset: samples
  // before it belong to no note and must not step its envelopes, LFOs,
  // smoothers or filters.
  int first = startOffset > 0 ? startOffset : 0;
  if (first > n) first = n;
  startOffset = 0;
  bufferIndex = 0;

  const double* s = context ? context->settings : nullptr;
  const bool audible = !bypassed && s != nullptr && context->provider != nullptr;
  const double* click = BufferData(kClickBuffer);
  const double* bass = BufferData(kBassBuffer);

  for (int j = first; j < n; ++j) {
    // Once both envelopes have finished the voice is silent from that very
    // sample on (the click included), not from the end of the block.
    if (IsIdle()) break;
    if (releaseOffset >= 0 && j >= releaseOffset) {
      volumeEnvelope.Release();
      filterEnvelope.Release();
      releaseOffset = -1;
    }
    if (audible && j < bufferLength) {
      double left = 0.0;
      double right = 0.0;
      const double e = filterEnvelope.output;
      for (int k = 0; k < kNumOscillators; ++k) {
        if (!(s[OscParam(k, kOscOn)] > 0.5)) continue;
        const double vol = volumeSmoother[k].Step(s[OscParam(k, kOscVolume)]);
        const double pan = balanceSmoother[k].Step(s[OscParam(k, kOscPan)]);
        const double sat = saturationSmoother[k].Step(s[OscParam(k, kOscSaturation)]);
        const double lfo = modulationLfo[k].Value();

        double* buffer = BufferData(k);
        double x = buffer[j];
        if (sat > 0.0) {
          x = std::atan(x) / kAtanOne * std::max(sat, kMinSaturationGain) * 7.77;
          x = std::clamp(x, -1.0, 1.0);
        }

        const double c = s[OscParam(k, kOscFilterCutoff)];
        const double lf = s[OscParam(k, kOscLfoFilter)];
        const double envelope = s[OscInvertFilterEnvParam(k)] > 0.0 ? (1.0 - e) * c : e * c;
        const double c1 = (1.0 - lf) * envelope;
        double cut = c1 * (1.0 + lfo * lf);
        cut = cut > 0.0 ? (cut < 1.0 ? cut : 1.0) : 0.0; // NaN -> 0

        const double r = s[OscParam(k, kOscLfoRing)];
        const double y = x * (1.0 - r) * (1.0 + lfo * r) * kRingScale;

        const double res = s[OscParam(k, kOscFilterRezo)];
        const double lp = lowpass[k].Process(y, cut, res);
        const double hp = highpass[k].Process(y, cut, res);
        const double t = s[OscParam(k, kOscFilterType)];
        double out = ((1.0 - t) * lp + t * hp) * vol;
        if (!std::isfinite(out)) {
          lowpass[k].Reset();
          highpass[k].Reset();
          out = 0.0;
        }
        buffer[j] = out;

        if (pan < 0.5) {
          left += out;
          right += 2.0 * pan * out;
        } else {
          right += out;
          left += (2.0 - 2.0 * pan) * out;
        }
      }
      const double g = envelopeValue * velocityGain;
      left *= g;
      right *= g;
      double clickSample = click[j];
      double bassSample = bass[j] * g;
      // Non-finite parameter values (never sent by a well-behaved host) give
      // silence, never NaN on the buses.
      if (!std::isfinite(left + right + clickSample + bassSample))
        left = right = clickSample = bassSample = 0.0;
      outLeft[j] += clickSample + left;
      outRight[j] += clickSample + right;
      bassBus[j] += bassSample;
    }
    for (auto& lfo : modulationLfo)
      lfo.Advance();
    volumeEnvelope.Step(1);
    filterEnvelope.Step(1);
    envelopeValue = volumeEnvelope.output;
  }
  // A note-off beyond this block still takes effect (never lost).
  if (releaseOffset >= 0) {
    volumeEnvelope.Release();
    filterEnvelope.Release();
    releaseOffset = -1;
  }
  bufferIndex = 0;
}

} // namespace Grindwerk
