#pragma once
// The plug-in loaded as a host loads it (dlopen + VSTPluginMain) for the
// benchmarks, with the calls a host makes to play it. The file is the
// THUD_BENCH_PLUGIN environment variable when set (so that one benchmark
// binary can measure two builds), else the plug-in of this build.
// One thread; header-only.
#include "frame/VstAbi.h"

#include <dlfcn.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace benchplug {

inline const char* PluginPath() {
  const char* path = std::getenv("THUD_BENCH_PLUGIN");
  return path && *path ? path : THUD_PLUGIN_PATH;
}

inline intptr_t Host(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  return opcode == vst::audioMasterVersion ? 2400 : 0;
}

using Entry = vst::AEffect* (*)(vst::HostCallback);

// The loaded library; closed on destruction.
class Library {
public:
  Library() : handle(dlopen(PluginPath(), RTLD_NOW | RTLD_LOCAL)) {
    if (handle) entry = reinterpret_cast<Entry>(dlsym(handle, "VSTPluginMain"));
  }
  ~Library() {
    if (handle) dlclose(handle);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  bool Loaded() const { return entry != nullptr; }
  // A new instance, not yet opened.
  vst::AEffect* Create() const { return entry ? entry(&Host) : nullptr; }

private:
  void* handle;
  Entry entry = nullptr;
};

// One instance, opened and resumed at `rate` Hz with blocks of `block` frames.
class Instance {
public:
  Instance(const Library& lib, double rate = 44100.0, int block = 512)
      : Instance(lib.Create(), rate, block) {}
  // Takes over an instance just created.
  Instance(vst::AEffect* created, double rate = 44100.0, int block = 512)
      : effect(created), blockSize(block), left(size_t(block)), right(size_t(block)) {
    if (!effect) return;
    Dispatch(vst::effOpen, 0, 0, nullptr, 0);
    Dispatch(vst::effSetSampleRate, 0, 0, nullptr, float(rate));
    Dispatch(vst::effSetBlockSize, 0, block, nullptr, 0);
    Dispatch(vst::effMainsChanged, 0, 1, nullptr, 0);
  }
  ~Instance() {
    if (effect) Dispatch(vst::effClose, 0, 0, nullptr, 0);
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  bool Ok() const { return effect != nullptr; }
  intptr_t Dispatch(int32_t op, int32_t index, intptr_t value, void* ptr, float opt) {
    return effect->dispatcher(effect, op, index, value, ptr, opt);
  }
  void Program(int index) { Dispatch(vst::effSetProgram, 0, index, nullptr, 0); }
  void Set(int index, float value) { effect->setParameter(effect, index, value); }

  // Note-on (velocity > 0) or note-off messages at frame 0 of the next block.
  void Notes(const std::vector<int>& notes, int velocity) {
    std::vector<vst::VstMidiEvent> events(notes.size());
    std::vector<char> bytes(sizeof(vst::VstEvents) + sizeof(void*) * notes.size());
    auto* list = reinterpret_cast<vst::VstEvents*>(bytes.data());
    auto** slots =
        reinterpret_cast<vst::VstEvent**>(bytes.data() + offsetof(vst::VstEvents, events));
    list->numEvents = int32_t(notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
      vst::VstMidiEvent& e = events[i];
      std::memset(&e, 0, sizeof e);
      e.type = vst::kVstMidiType;
      e.byteSize = sizeof e;
      e.midiData[0] = char(velocity > 0 ? 0x90 : 0x80);
      e.midiData[1] = char(notes[i]);
      e.midiData[2] = char(velocity);
      slots[i] = reinterpret_cast<vst::VstEvent*>(&e);
    }
    Dispatch(vst::effProcessEvents, 0, 0, list, 0);
  }

  // One block through the 32-bit callback, as most hosts call it.
  void Block() {
    float* outs[2] = {left.data(), right.data()};
    effect->processReplacing(effect, nullptr, outs, blockSize);
  }
  void Blocks(double seconds, double rate = 44100.0) {
    const long long blocks = static_cast<long long>(seconds * rate / blockSize) + 1;
    for (long long b = 0; b < blocks; ++b)
      Block();
  }
  const float* Left() const { return left.data(); }
  int BlockSize() const { return blockSize; }

private:
  vst::AEffect* effect;
  int blockSize;
  std::vector<float> left, right;
};

} // namespace benchplug
