// One voice, all three oscillators, unison 2, filters, LFOs, FM and the bass
// layer, rendered at 44100 Hz in blocks of 512 frames. The reported
// "realtime" counter is seconds of audio per second of CPU.
#include "synth/Note.h"
#include "synth/ParamIds.h"
#include "synth/PitchEnvelope.h"
#include "synth/VoiceContext.h"
#include "synth/WaveformProvider.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace Grindwerk;

namespace {

constexpr double kRate = 44100.0;
constexpr int kBlock = 512;

void RenderVoice(benchmark::State& state) {
  // Built once per process inside a static initializer and never freed, so repeated runs reuse the
  // same tables.
  static WaveformProvider* provider = [] {
    auto* p = new WaveformProvider();
    p->SetBasePath("/nonexistent");
    p->BuildTables();
    return p;
  }();
  // All parameters start at 0 before each field is set. The context keeps only a raw pointer into
  // this vector, so the vector must outlive `voice`.
  std::vector<double> settings(kNumParams, 0.0);
  for (int osc = 0; osc < kNumOscillators; ++osc) {
    settings[OscParam(osc, kOscOn)] = 1.0;
    // Waveform values 1/35, 11/35 and 24/35 for the three oscillators.
    settings[OscParam(osc, kOscWaveform)] = (osc == 0 ? 1.0 : osc == 1 ? 11.0 : 24.0) / 35;
    settings[OscParam(osc, kOscTune)] = 0.5;
    settings[OscParam(osc, kOscVolume)] = 0.8;
    settings[OscParam(osc, kOscSaturation)] = 0.3;
    // The three oscillators are panned to 0.3, 0.5 and 0.7.
    settings[OscParam(osc, kOscPan)] = 0.3 + 0.2 * osc;
    settings[OscParam(osc, kOscPitch)] = 0.5;
    settings[OscParam(osc, kOscFilterType)] = 0.3;
    settings[OscParam(osc, kOscFilterCutoff)] = 0.8;
    settings[OscParam(osc, kOscFilterRezo)] = 0.5;
    settings[OscParam(osc, kOscLfoFreq)] = 0.3;
    settings[OscParam(osc, kOscLfoRing)] = 0.3;
    settings[OscParam(osc, kOscLfoTune)] = 0.3;
    settings[OscParam(osc, kOscLfoFilter)] = 0.3;
  }
  settings[kGlobalTranspose] = 0.5;
  settings[kBassLayerAmount] = 0.5;
  settings[kBassLayerClick] = 0.5;
  settings[kUnisonVoices] = 1.0;
  settings[kFmAmount] = 0.2;

  PitchEnvelope pitch;
  pitch.SetAmount(0.35);
  pitch.SetDuration(0.45);
  pitch.SetPower(0.75);
  VoiceContext context;
  context.settings = settings.data();
  context.pitchEnvelope = &pitch;
  context.provider = provider;
  // Called after the settings, pitch envelope and provider are all in place, since it reads from
  // them.
  context.RecomputeAll();

  Note voice;
  voice.SetContext(&context);
  voice.SetSampleRate(kRate);
  // Buffers hold 512 frames, the same count as each rendered block.
  voice.AllocateBuffers(kBlock);
  voice.SetUnisonVoices(1.0);
  voice.SetFmAmount(0.2);
  for (int osc = 0; osc < kNumOscillators; ++osc)
    voice.SetLfoRate(osc, 0.3);
  // A sustain of 1.0 keeps the voice held. The idle check in the loop still restarts it if it ever
  // goes silent.
  voice.VolumeEnvelope().SetSustain(1.0);

  std::vector<double> left(kBlock), right(kBlock), bass(kBlock);
  // Key 40 at velocity 100 is started before the timed loop, so the first timed block is not the
  // note's start.
  voice.Start(40, 100, 0);
  for (auto _ : state) {
    if (voice.IsIdle()) voice.Start(40, 100, 0);
    // Generates 512 samples one by one, then `Render` writes the block into `left`, `right` and
    // `bass`.
    for (int s = 0; s < kBlock; ++s)
      voice.GenerateSample();
    voice.Render(left.data(), right.data(), bass.data(), kBlock);
    benchmark::DoNotOptimize(left.data());
    benchmark::ClobberMemory();
  }
  // For example, 1000 iterations × 512 / 44100 gives about 11.61 s of audio.
  const double audioSeconds = static_cast<double>(state.iterations()) * kBlock / kRate;
  state.counters["realtime"] =
      benchmark::Counter(audioSeconds, benchmark::Counter::kIsRate); // audio s per CPU s
  state.SetItemsProcessed(state.iterations() * kBlock);
}

} // namespace

BENCHMARK(RenderVoice)->Unit(benchmark::kMicrosecond);
