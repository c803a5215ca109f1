#include "synth/Note.h"

#include "synth/MathConstants.h"
#include "synth/NoteConstants.h"
#include "synth/PitchEnvelope.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Grindwerk {

using namespace VoiceConstants;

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

} // namespace Grindwerk
