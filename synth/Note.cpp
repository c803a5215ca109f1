#include "synth/Note.h"

#include "synth/GrowBuffers.h"
#include "synth/MathConstants.h"
#include "synth/PitchEnvelope.h"
#include "synth/SoftSaturation.h"
#include "synth/WaveformProvider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Grindwerk {

namespace {
// Pitch.
constexpr int kReferenceNote = 69;           // MIDI note of the reference pitch
constexpr double kReferenceHz = 440.0;       // Hz
constexpr double kSemitonesPerOctave = 12.0; // semitones
constexpr double kVoiceOctave = 2.0;         // ratio: a voice sounds an octave up (69 -> 880 Hz)
constexpr double kKickDrumHz = 44.0;         // Hz of every key in kick/drum transpose mode
// Ratio applied to every voice's oscillators and bass layer (one semitone up).
constexpr double kPitchFactor = kSemitoneRatio;
constexpr double kFmSemitones = 12.0; // semitones of FM swing per unit of modulator output

// Click: a chirp starting 1 ms after the note, fading over 200 ms.
constexpr double kClickDelaySeconds = 0.001; // seconds
constexpr double kClickLengthSeconds = 0.2;  // seconds
constexpr double kClickCurve = 20.0;         // exponent of the fade and of the chirp's slowing
constexpr double kClickLevel = 0.5;          // ratio

// "Oscillator <k> On/Off" counts as on above this value.
constexpr double kSwitchOn = 0.5;

// Per-oscillator mix.
constexpr double kRingScale = 0.99777; // ratio, level after the ring modulation
// Balance: the nearer side at full level, the other one rising linearly from
// 0 at the far end to full level at the centre.
constexpr double kPanCentre = 0.5; // balance of equal levels
constexpr double kPanSlope = 2.0;  // gain per unit of balance on the quieter side
constexpr double kMaxVelocity = 127.0;

// LFOs: amount, fastest rate (Hz) and initial rate of the ring/filter and tune LFOs.
constexpr double kLfoAmount = 0.5;
constexpr double kLfoMaxRateHz = 20.0;
constexpr double kLfoInitialRate = 0.1;
} // namespace

Note::Note() {
  for (int k = 0; k < kNumOscillators; ++k) {
    modulationLfo[k] = Modulator(kLfoAmount, kLfoMaxRateHz, kLfoInitialRate);
    tuneLfo[k] = Modulator(kLfoAmount, kLfoMaxRateHz, kLfoInitialRate);
    volumeSmoother[k] = balanceSmoother[k] = saturationSmoother[k] =
        OnePoleSmoother{kSmootherPole, kSmootherGain};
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
  clickDelay = static_cast<int>(kClickDelaySeconds * sr);
  clickLength = static_cast<int>(kClickLengthSeconds * sr);
  ClearFilters();
}

bool Note::AllocateBuffers(int length) {
  if (length < 0) length = 0;
  // All five or none: the length changes only once every buffer has it.
  static_assert(kBufferCount == 5, "every buffer is resized");
  if (!ResizeBuffers({&buffers[0], &buffers[1], &buffers[2], &buffers[3], &buffers[4]}, length))
    return false;
  bufferLength = length;
  clock.Fit(bufferLength);
  return true;
}

void Note::ClearFilters() {
  for (int k = 0; k < kNumOscillators; ++k) {
    lowpass[k].Reset();
    highpass[k].Reset();
  }
}

inline bool Note::CanSound() const {
  return !bypassed && context != nullptr && context->settings != nullptr &&
         context->provider != nullptr;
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
    frequency = kKickDrumHz;
  else
    frequency = std::pow(2.0, (noteNumber - kReferenceNote) / kSemitonesPerOctave) * kReferenceHz *
                kVoiceOctave;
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
  clock.Reset();
  envelopeValue = 0.0;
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
  velocityGain = noteVelocity / kMaxVelocity;
}

void Note::Release() {
  clock.RequestRelease(0);
  ReleaseIfDue(0);
}

inline void Note::ReleaseIfDue(int frame) {
  if (!clock.TakeDueRelease(frame)) return;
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

// ---------------------------------------------------------------------------
// Generation pass

void Note::GenerateSample() {
  if (!CanSound()) return;
  const double* s = context->settings;

  // Write position in this block; nothing is written outside the buffers.
  const int w = clock.WriteFrame();
  const bool inside = w >= 0 && w < bufferLength;

  // An oscillator that is on but at volume 0 writes silence, so its fading
  // render never replays samples of an earlier block.
  for (int k = 0; k < kNumOscillators; ++k) {
    const double y = OscillatorSample(k, s, *context->provider);
    if (inside) buffers[k][w] = y;
  }
  double bass = 0.0;
  double click = 0.0;
  BassAndClickSample(s, bass, click);
  if (inside) {
    buffers[kBassBuffer][w] = bass;
    buffers[kClickBuffer][w] = click;
  }

  clock.Tick(bufferLength);
  AdvancePitch(s);
}

inline double Note::OscillatorSample(int k, const double* s, const WaveformProvider& waves) {
  if (!(s[OscParam(k, kOscVolume)] > 0.0 && s[OscParam(k, kOscOn)] > kSwitchOn)) return 0.0;
  const int index = WaveformProvider::WaveformIndex(s[OscParam(k, kOscWaveform)]);
  const bool invert = s[OscParam(k, kOscInvertWaveform)] != 0.0;
  double sum = 0.0;
  for (int u = 0; u < unisonCount; ++u) {
    const double v = waves.ValueAt(oscPhase[k][u], index);
    sum += invert ? WaveformProvider::Invert(v) : v;
  }
  return sum / unisonCount;
}

// The bass layer's sine and the click (0 outside the click window and when
// both are off), at the samples elapsed before this one.
inline void Note::BassAndClickSample(const double* s, double& bass, double& click) {
  const double clickAmount = s[kBassLayerClick];
  if (!(s[kBassLayerAmount] > 0.0 || clickAmount > 0.0)) return;
  bass = std::sin(kTwoPi * bassPhase);
  const long long m = clock.Elapsed();
  if (clickAmount > 0.0 && m > clickDelay && m < static_cast<long long>(clickDelay) + clickLength) {
    const double d = std::pow(1.0 - static_cast<double>(m - clickDelay) / clickLength, kClickCurve);
    click = clickAmount * std::sin(clickPhase) * kClickLevel * d;
    clickPhase += std::pow(d, kClickCurve);
  }
}

// Pitch envelope, tune LFOs and FM into the phase increments; advances the
// tune LFOs and the FM source by one sample.
inline void Note::AdvancePitch(const double* s) {
  const PitchEnvelope* pitch = context->pitchEnvelope;
  double x = pitch ? pitch->RatioAt(clock.Elapsed() / sampleRate) : 1.0;
  x *= kPitchFactor;

  const double fm = 1.0 + kFmSemitones * kSemitoneStep * fmModulator.Value();
  const double unisonDivisor = 1.0 + kSemitoneStep * detune;
  for (int k = 0; k < kNumOscillators; ++k) {
    const double m = tuneLfo[k].Value() * s[OscParam(k, kOscLfoTune)];
    const double lfoRatio = m >= 0.0 ? 1.0 + kSemitoneStep * m : 1.0 / (1.0 - kSemitoneStep * m);
    const double increment =
        context->pitchRatio[k] * baseFrequency * context->tuneRatio[k] * lfoRatio * fm / sampleRate;
    oscPhase[k][0] += increment * x;
    oscPhase[k][1] = oscPhase[k][0] / unisonDivisor;
  }
  // The bass layer follows note, transpose and pitch envelope only.
  bassPhase += baseFrequency / sampleRate * x;
  for (auto& lfo : tuneLfo)
    lfo.Advance();
  fmModulator.Advance();
}

// ---------------------------------------------------------------------------
// Render pass

void Note::Render(double* outLeft, double* outRight, double* bassBus, int n) {
  // A note started in this block renders from its start offset: samples
  // before it belong to no note and must not step its envelopes, LFOs,
  // smoothers or filters.
  const int first = clock.EndBlock(n);
  const bool audible = CanSound();
  const double* s = audible ? context->settings : nullptr;

  for (int j = first; j < n; ++j) {
    // Once both envelopes have finished the voice is silent from that very
    // sample on (the click included), not from the end of the block.
    if (IsIdle()) break;
    ReleaseIfDue(j);
    if (audible && j < bufferLength) RenderFrame(s, j, outLeft, outRight, bassBus);
    StepModulation();
  }
  // A note-off beyond this block still takes effect (never lost).
  ReleaseIfDue(VoiceClock::kEndOfBlock);
}

// Frame j: the oscillators mixed, the volume envelope and velocity applied,
// the click and the bass layer added. Inlined into the render loop.
[[gnu::always_inline]] inline void Note::RenderFrame(const double* s, int j, double* outLeft,
                                                     double* outRight, double* bassBus) {
  double left = 0.0;
  double right = 0.0;
  const double e = filterEnvelope.output;
  for (int k = 0; k < kNumOscillators; ++k)
    if (s[OscParam(k, kOscOn)] > kSwitchOn) MixOscillator(k, s, j, e, left, right);

  const double g = envelopeValue * velocityGain;
  left *= g;
  right *= g;
  double clickSample = buffers[kClickBuffer][j];
  double bassSample = buffers[kBassBuffer][j] * g;
  // Non-finite parameter values (never sent by a well-behaved host) give
  // silence, never NaN on the buses.
  if (!std::isfinite(left + right + clickSample + bassSample))
    left = right = clickSample = bassSample = 0.0;
  outLeft[j] += clickSample + left;
  outRight[j] += clickSample + right;
  bassBus[j] += bassSample;
}

// Saturation, cutoff from the filter envelope `e` and the LFO, ring
// modulation, the low-pass/high-pass blend and volume; then balance. Runs for
// every oscillator on every sample of the render loop: always inlined there,
// so that naming the step costs nothing.
[[gnu::always_inline]] inline void Note::MixOscillator(int k, const double* s, int j, double e,
                                                       double& left, double& right) {
  const double vol = volumeSmoother[k].StepFinite(s[OscParam(k, kOscVolume)]);
  const double pan = balanceSmoother[k].StepFinite(s[OscParam(k, kOscPan)]);
  const double sat = saturationSmoother[k].StepFinite(s[OscParam(k, kOscSaturation)]);
  const double lfo = modulationLfo[k].Value();

  double* buffer = buffers[k].data();
  double x = buffer[j];
  if (sat > 0.0) x = SoftSaturate(x, sat);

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

  if (pan < kPanCentre) {
    left += out;
    right += kPanSlope * pan * out;
  } else {
    right += out;
    left += (kPanSlope - kPanSlope * pan) * out;
  }
}

// The modulation LFOs and both envelopes, one sample; the volume envelope's
// new value applies to the next frame.
inline void Note::StepModulation() {
  for (auto& lfo : modulationLfo)
    lfo.Advance();
  volumeEnvelope.Step(1);
  filterEnvelope.Step(1);
  envelopeValue = volumeEnvelope.output;
}

} // namespace Grindwerk
