// The whole instrument loaded as a host loads it: blocks of 512 frames at
// 44100 Hz with N voices held, effects on. items/s divided by 44100 is the
// real-time factor (seconds of audio per CPU second).
#include "bench/plugin/BenchPlugin.h"
#include "frame/VstAbi.h"

#include <benchmark/benchmark.h>
#include <dlfcn.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {
// Answers only the version query, with 2400; every other host request gets 0.
intptr_t Host(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == vst::audioMasterVersion ? 2400 : 0;
}

void HeldVoices(benchmark::State& state) {
  // The library is loaded separately for each argument and closed at the end of the run.
  void* lib = dlopen(benchplug::PluginPath(), RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    state.SkipWithError("cannot load the plug-in");
    return;
  }
  auto entry = reinterpret_cast<vst::AEffect* (*)(vst::HostCallback)>(dlsym(lib, "VSTPluginMain"));
  vst::AEffect* e = entry(&Host);
  auto dispatch = [&](int32_t op, int32_t index, intptr_t value, void* ptr, float opt) {
    return e->dispatcher(e, op, index, value, ptr, opt);
  };
  // Open, sample rate, block size, then resume, in the order a host uses before it starts
  // processing.
  dispatch(vst::effOpen, 0, 0, nullptr, 0);
  dispatch(vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
  dispatch(vst::effSetBlockSize, 0, 512, nullptr, 0);
  dispatch(vst::effMainsChanged, 0, 1, nullptr, 0);
  // Long, sustaining voices: slow envelope, unison on, filter and effects active.
  const struct {
    int index;
    float value;
  } settings[] = {{45, 0.3f}, {46, 1.0f}, {47, 1.0f}, {49, 1.0f}, {64, 0.0f},
                  {69, 1.0f}, {87, 0.7f}, {77, 0.3f}, {93, 0.2f}, {96, 0.5f}};
  // Raw parameter indices, applied before any note is sent, so the voices start with these values.
  for (auto& s : settings)
    e->setParameter(e, s.index, s.value);
  const int voices = int(state.range(0));
  std::vector<vst::VstMidiEvent> notes(static_cast<size_t>(voices));
  // A header plus one pointer per voice. `slots` starts at the header's `events` field, so entries
  // beyond its declared length land in the extra bytes reserved here.
  std::vector<char> listBytes(sizeof(vst::VstEvents) + sizeof(void*) * size_t(voices));
  auto* list = reinterpret_cast<vst::VstEvents*>(listBytes.data());
  auto** slots =
      reinterpret_cast<vst::VstEvent**>(listBytes.data() + offsetof(vst::VstEvents, events));
  list->numEvents = voices;
  for (int i = 0; i < voices; ++i) {
    vst::VstMidiEvent& n = notes[size_t(i)];
    std::memset(&n, 0, sizeof(n));
    n.type = vst::kVstMidiType;
    n.byteSize = sizeof(n);
    n.midiData[0] = char(0x90);
    // Keys 36 + i % 64: 64 voices use keys 36 to 99, each one distinct.
    n.midiData[1] = char(36 + i % 64);
    n.midiData[2] = 100;
    slots[i] = reinterpret_cast<vst::VstEvent*>(&n);
  }
  dispatch(vst::effProcessEvents, 0, 0, list, 0);
  // Output buffers of 512 frames, matching the block size sent above. They are reused every
  // iteration, and no inputs are passed.
  std::vector<float> l(512), r(512);
  float* outs[2] = {l.data(), r.data()};
  for (auto _ : state) {
    e->processReplacing(e, nullptr, outs, 512);
    benchmark::DoNotOptimize(l.data());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * 512);
  // A rate counter of audio seconds per second measured. For example, 10,000 iterations amount to
  // about 116 s of audio.
  state.counters["realtime_x"] =
      benchmark::Counter(double(state.iterations()) * 512 / 44100.0, benchmark::Counter::kIsRate);
  // The instance is closed before `dlclose`, while the library's code is still loaded.
  dispatch(vst::effClose, 0, 0, nullptr, 0);
  dlclose(lib);
}
} // namespace

BENCHMARK(HeldVoices)->Arg(1)->Arg(8)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);
