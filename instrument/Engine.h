#pragma once
// The instrument's sound engine: the parameter values the voices read, the
// waveform tables, the pitch envelope, the 64 voices, the display envelopes,
// the effect chain and the output stage. Parameter changes reach it through
// the setters of instrument/ParameterSetters.h; block processing runs it.
// Threads: used under the plug-in lock only.
#include "effects/EffectChain.h"
#include "instrument/OutputStage.h"
#include "instrument/VoicePool.h"
#include "synth/ADSR.h"
#include "synth/ParamIds.h"
#include "synth/PitchEnvelope.h"
#include "synth/VoiceContext.h"
#include "synth/WaveformProvider.h"

#include <array>

struct Engine {
  // Wires the voice context to `settings`, the pitch envelope and the
  // waveform provider (whose tables are built by the owner).
  Engine() {
    voiceContext.settings = settings.data();
    voiceContext.pitchEnvelope = &pitchEnvelope;
    voiceContext.provider = &provider;
  }
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Last plain value of every parameter, in index order.
  std::array<double, Grindwerk::kNumParams> settings{};
  Grindwerk::WaveformProvider provider;
  Grindwerk::PitchEnvelope pitchEnvelope;
  Grindwerk::VoiceContext voiceContext;
  VoicePool voices{&voiceContext};
  // Receive the envelope settings of the voices; they serve the editor's
  // envelope curves and time texts only.
  Grindwerk::ADSR volumeDisplayEnvelope{"Volume_Envelope"};
  Grindwerk::ADSR filterDisplayEnvelope{"Filter Envelope"};
  EffectChain effects;
  OutputStage output;
  // Counts parameter changes that reached the engine (any thread, under the
  // plug-in lock): block processing notices a change by a new count.
  unsigned long changes = 0;
};
