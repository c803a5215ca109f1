// The instrument as a host plays it, at 44100 Hz in blocks of 512 frames
// through the 32-bit callback: an idle instance, held bass voices, 64 heavy
// voices, and what one instance costs to create (time and heap memory).
// Times are per block of 512 frames (11.6 ms of audio); tools/bench.sh turns
// them into real-time factors and milliseconds of CPU per second of audio.
#include "bench/plugin/BenchPlugin.h"
#include "synth/ParamIds.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <chrono>
#include <vector>

using namespace Grindwerk;
using benchplug::Instance;
using benchplug::Library;

namespace {

constexpr int kGwBassdrum = 1;
constexpr int kFusionBass1 = 87;

const Library& SharedLibrary() {
  static const Library lib;
  return lib;
}

std::vector<int> NoteRange(int first, int count) {
  std::vector<int> notes;
  for (int i = 0; i < count; ++i)
    notes.push_back(first + i);
  return notes;
}

// One hit of "GW Bassdrum", then silence until its tails have died away;
// timed: further blocks of silence. "nonzero" counts output samples that are
// not exactly 0 in the timed blocks.
void IdleInstance(benchmark::State& state) {
  Instance plug(SharedLibrary());
  if (!plug.Ok()) return state.SkipWithError("cannot load the plug-in");
  plug.Program(kGwBassdrum);
  plug.Notes({36}, 127);
  plug.Blocks(0.3);
  plug.Notes({36}, 0);
  plug.Blocks(4.0);
  long long nonzero = 0;
  for (auto _ : state) {
    plug.Block();
    for (int i = 0; i < plug.BlockSize(); ++i)
      nonzero += plug.Left()[i] != 0.0f;
  }
  state.counters["nonzero"] = double(nonzero);
}
BENCHMARK(IdleInstance)->Unit(benchmark::kMicrosecond);

// 16 held notes of "Fusion Bass 1".
void FusionBassVoices(benchmark::State& state) {
  Instance plug(SharedLibrary());
  if (!plug.Ok()) return state.SkipWithError("cannot load the plug-in");
  plug.Program(kFusionBass1);
  plug.Notes(NoteRange(36, int(state.range(0))), 100);
  plug.Blocks(0.2);
  for (auto _ : state)
    plug.Block();
}
BENCHMARK(FusionBassVoices)->Arg(16)->Unit(benchmark::kMicrosecond);

// 64 held voices of "Fusion Bass 1" made heavy: its oscillators in unison 2,
// saturated, their low-pass cutoffs swept by the filter envelope and the LFO
// (variant 0); and the heaviest voice there is: all three oscillators so,
// each with both of its filters blended (variant 1).
void HeavyVoices(benchmark::State& state) {
  Instance plug(SharedLibrary());
  if (!plug.Ok()) return state.SkipWithError("cannot load the plug-in");
  plug.Program(kFusionBass1);
  const bool everything = state.range(1) != 0;
  const float waveforms[kNumOscillators] = {1.0f / 35, 11.0f / 35, 0.0f};
  for (int k = 0; k < kNumOscillators; ++k) {
    if (everything) {
      plug.Set(OscParam(k, kOscOn), 1.0f);
      plug.Set(OscParam(k, kOscWaveform), waveforms[k]);
      plug.Set(OscParam(k, kOscVolume), 0.6f);
      plug.Set(OscParam(k, kOscPan), 0.3f + 0.2f * float(k));
      plug.Set(OscParam(k, kOscFilterType), 0.5f);
      plug.Set(OscParam(k, kOscFilterRezo), 0.4f);
    }
    plug.Set(OscParam(k, kOscSaturation), 0.5f);
    plug.Set(OscParam(k, kOscFilterCutoff), 0.7f);
    plug.Set(OscParam(k, kOscLfoFreq), 0.3f);
    plug.Set(OscParam(k, kOscLfoFilter), 0.5f);
  }
  plug.Set(kFilterEnvDecay, 0.8f);
  plug.Set(kFilterEnvSustain, 0.5f);
  plug.Set(kUnisonVoices, 1.0f);
  plug.Notes(NoteRange(24, int(state.range(0))), 100);
  plug.Blocks(0.2);
  for (auto _ : state)
    plug.Block();
}
BENCHMARK(HeavyVoices)->Args({64, 0})->Args({64, 1})->Unit(benchmark::kMicrosecond);

// Creating an instance (the entry point's work) once one exists already.
void Construct(benchmark::State& state) {
  const Library& lib = SharedLibrary();
  { Instance first(lib); }
  for (auto _ : state) {
    vst::AEffect* e = lib.Create();
    state.PauseTiming();
    if (e) e->dispatcher(e, vst::effClose, 0, 0, nullptr, 0);
    state.ResumeTiming();
  }
}
BENCHMARK(Construct)->Unit(benchmark::kMillisecond);

// Bytes the heap has handed out, from the arena and as separate mappings.
size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// Heap in use after loading the library, after creating and opening the
// first instance (with whatever the process shares between instances) and
// after a second one; and how long the first creation took. Meaningful as
// the first benchmark of a process (tools/bench.sh runs it alone).
void InstanceMemory(benchmark::State& state) {
  for (auto _ : state) {
    const size_t before = HeapInUse();
    Library lib;
    if (!lib.Loaded()) return state.SkipWithError("cannot load the plug-in");
    const size_t loaded = HeapInUse();
    const auto start = std::chrono::steady_clock::now();
    vst::AEffect* created = lib.Create();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    Instance first(created);
    const size_t withFirst = HeapInUse();
    Instance second(lib);
    const size_t withSecond = HeapInUse();
    state.counters["library_bytes"] = double(loaded - before);
    state.counters["first_instance_bytes"] = double(withFirst - loaded);
    state.counters["instance_bytes"] = double(withSecond - withFirst);
    state.counters["first_construct_ms"] = took.count();
  }
}
BENCHMARK(InstanceMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
