// Parameter-change dispatch and reset of the instrument.
#include "instrument/Thudmaker.h"

#include <cmath>
#include <mutex>

using namespace Grindwerk;

namespace {
using EnvelopeSetter = void (ADSR::*)(double);
// Attack, decay, sustain, release, duration: the same order in both envelopes.
constexpr EnvelopeSetter kEnvelopeSetters[5] = {
    &ADSR::SetAttack, &ADSR::SetDecay, &ADSR::SetSustain, &ADSR::SetRelease, &ADSR::SetDuration};
constexpr double kFallbackRate = 44100.0; // for units while the host gives no rate

bool IsVolumeEnvelope(int index) {
  return index >= kVolumeEnvAttack && index <= kVolumeEnvDuration;
}
bool IsFilterEnvelope(int index) {
  return index >= kFilterEnvAttack && index <= kFilterEnvDuration;
}

// The oscillator whose "LFO freq." parameter this is, or -1.
int LfoOscillator(int index) {
  for (int osc = 0; osc < kNumOscillators; ++osc)
    if (index == OscParam(osc, kOscLfoFreq)) return osc;
  return -1;
}
} // namespace

void Thudmaker::ParameterChanged(int index) {
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  const IParam* p = GetParam(index);
  if (!p) return;
  const double v = p->Value();
  settings[size_t(index)] = v;
  // Voice parameters (0..71), then effect and output parameters (72..104).
  // The editor's value read-outs follow these once an editor surface exists.
  if (index < kEqBass)
    VoiceParameterChanged(index, v);
  else
    EffectParameterChanged(index, v);
  UpdateEditor(index);
}

void Thudmaker::VoiceParameterChanged(int index, double v) {
  voiceContext.ParameterChanged(index);
  if (int osc = LfoOscillator(index); osc >= 0) {
    for (Note& n : voices)
      n.SetLfoRate(osc, v);
    return;
  }
  if (IsVolumeEnvelope(index) || IsFilterEnvelope(index)) {
    const bool volume = IsVolumeEnvelope(index);
    const EnvelopeSetter set =
        kEnvelopeSetters[index - (volume ? kVolumeEnvAttack : kFilterEnvAttack)];
    for (Note& n : voices)
      ((volume ? n.volumeEnvelope : n.filterEnvelope).*set)(v);
    ((volume ? volumeDisplayEnvelope : filterDisplayEnvelope).*set)(v);
    return;
  }
  switch (index) {
  case kGlobalTranspose:
    for (Note& n : voices)
      n.UpdateFrequencies();
    break;
  case kPitchEnvOn:
    pitchEnvelope.SetOn(v);
    break;
  case kPitchAmount:
    pitchEnvelope.SetAmount(v);
    break;
  case kPitchDuration:
    pitchEnvelope.SetDuration(v);
    break;
  case kPitchPower:
    pitchEnvelope.SetPower(v);
    break;
  case kPitchDown:
    pitchEnvelope.SetDown(v);
    break;
  case kUnisonVoices:
    for (Note& n : voices)
      n.SetUnisonVoices(v);
    break;
  case kUnisonDetune:
    for (Note& n : voices)
      n.SetDetune(v);
    break;
  case kFmAmount:
    for (Note& n : voices)
      n.SetFmAmount(v);
    break;
  default:
    break;
  }
}

void Thudmaker::EffectParameterChanged(int index, double v) {
  effects.ParameterChanged(index, v);
  if (index == kLimitOutput) output.RequestPeakReset();
}

void Thudmaker::ResetProcessing() {
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  const int block = GetBlockSize();
  double rate = GetSampleRate();
  if (!(rate > 0.0) || !std::isfinite(rate)) rate = kFallbackRate;
  for (std::vector<double>* b : {&mixLeft, &mixRight, &bassLayer, &bassScratch})
    b->assign(size_t(block), 0.0);
  pitchEnvelope.SetSampleRate(rate);
  for (Note& n : voices) {
    n.SetSampleRate(rate);
    if (n.BufferLength() < block) n.AllocateBuffers(block);
  }
  effects.Reset(rate, block);
}
