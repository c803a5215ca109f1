/*
 * Loads the plug-in library, gets an AEffect from its entry point with Host::Callback as the host
 * callback, and drives it through dispatcher opcodes and the parameter and process function
 * pointers. The callback receives no host pointer, so it reaches host state through the static
 * Host::Current, which a test must set before creating a Plugin. With it null, calls return 0 and
 * nothing is recorded. A Library must outlive every Plugin made from it, because a Plugin's
 * destructor dispatches effClose into the library's code.
 */
#pragma once
// Loads the built plug-in the way a host does (dlopen + VSTPluginMain) and
// records what the plug-in asks of the host. Header-only, for tests.
#include "frame/VstAbi.h"

#include <dlfcn.h>

#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace testhost {

// One recorded callback; the ptr argument is not kept, only the scalar arguments.
struct HostCall {
  int32_t opcode;
  int32_t index;
  intptr_t value;
  float opt;
};

// Host-side state shared by every instance created through one Host.
struct Host {
  std::mutex mutex;
  std::vector<HostCall> calls;
  std::string product = "thudmaker test host";
  int vendorVersion = 10502;
  vst::VstTimeInfo time{};
  bool giveTime = true;
  int processLevel = 0;

  // A function-local static gives a single pointer for the whole program even though the header is
  // included from many files.
  static Host*& Current() {
    static Host* current = nullptr;
    return current;
  }

  static intptr_t Callback(vst::AEffect*, int32_t opcode, int32_t index, intptr_t value, void* ptr,
                           float opt) {
    Host* h = Current();
    if (!h) return 0;
    std::lock_guard<std::mutex> lock(h->mutex);
    h->calls.push_back({opcode, index, value, opt});
    switch (opcode) {
    case vst::audioMasterVersion:
      return 2400;
    case vst::audioMasterGetProductString:
      // Copies at most 63 characters of product into the plug-in's buffer.
      if (ptr) std::strncpy(static_cast<char*>(ptr), h->product.c_str(), 63);
      return 1;
    case vst::audioMasterGetVendorVersion:
      return h->vendorVersion;
    case vst::audioMasterGetTime:
      // Hands out the address of time itself, so changes a test makes to it are seen by later
      // reads; giveTime false lets tests exercise the no-time path.
      return h->giveTime ? reinterpret_cast<intptr_t>(&h->time) : 0;
    case vst::audioMasterGetCurrentProcessLevel:
      return h->processLevel;
    default:
      return 0;
    }
  }

  // Copies the matches under the lock, so the result stays stable while the plug-in keeps calling
  // back.
  std::vector<HostCall> CallsWith(int32_t opcode) {
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<HostCall> out;
    for (auto& c : calls)
      if (c.opcode == opcode) out.push_back(c);
    return out;
  }
};

class Library {
public:
  explicit Library(const char* path = THUD_PLUGIN_PATH) {
    // RTLD_NOW resolves every symbol at load, so an unresolved one fails here rather than at first
    // call.
    handle = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    if (!handle) throw std::runtime_error(std::string("dlopen failed: ") + dlerror());
  }
  ~Library() {
    if (handle) dlclose(handle);
  }
  Library(const Library&) = delete;
  Library& operator=(const Library&) = delete;
  using Entry = vst::AEffect* (*)(vst::HostCallback);
  // Null when the name is not exported; Plugin checks for that.
  Entry Symbol(const char* name) const { return reinterpret_cast<Entry>(dlsym(handle, name)); }

private:
  void* handle = nullptr;
};

// One plug-in instance; closed (opcode 1) on destruction.
class Plugin {
public:
  explicit Plugin(Library& lib, const char* entry = "VSTPluginMain") {
    auto fn = lib.Symbol(entry);
    if (!fn) throw std::runtime_error("no entry point");
    aeffect = fn(&Host::Callback);
    if (!aeffect) throw std::runtime_error("entry returned null");
  }
  ~Plugin() {
    // effClose is sent whether or not Start ran.
    if (aeffect) Dispatch(vst::effClose);
  }
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  vst::AEffect* effect() { return aeffect; }
  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                    float opt = 0.0f) {
    return aeffect->dispatcher(aeffect, opcode, index, value, ptr, opt);
  }
  // open, sample rate, block size, resume: what a host does before playing.
  void Start(float rate = 44100.0f, int block = 512) {
    Dispatch(vst::effOpen);
    Dispatch(vst::effSetSampleRate, 0, 0, nullptr, rate);
    Dispatch(vst::effSetBlockSize, 0, block);
    Dispatch(vst::effMainsChanged, 0, 1);
  }
  float Get(int index) { return aeffect->getParameter(aeffect, index); }
  void Set(int index, float v) { aeffect->setParameter(aeffect, index, v); }
  std::string Text(int32_t opcode, int index) {
    // The zeroed 256-byte buffer keeps the result terminated for whatever the plug-in writes
    // within it.
    char buf[256] = {};
    Dispatch(opcode, index, 0, buf);
    return buf;
  }
  std::vector<uint8_t> GetChunk(bool bank) {
    void* data = nullptr;
    // Index 0 asks for the bank, 1 for the program; the plug-in returns the size and points data
    // at its own buffer, which is copied out here.
    intptr_t size = Dispatch(vst::effGetChunk, bank ? 0 : 1, 0, &data);
    if (size <= 0 || !data) return {};
    const uint8_t* p = static_cast<const uint8_t*>(data);
    return std::vector<uint8_t>(p, p + size);
  }
  // Taking bytes by value keeps data() valid for the whole dispatch.
  intptr_t SetChunk(bool bank, std::vector<uint8_t> bytes) {
    return Dispatch(vst::effSetChunk, bank ? 0 : 1, intptr_t(bytes.size()), bytes.data());
  }
  // Sends MIDI events (offset, status, data1, data2) for the next block.
  void SendMidi(const std::vector<std::array<int, 4>>& msgs);
  // Renders frames of stereo audio through the float replacing callback.
  void Render(std::vector<float>& left, std::vector<float>& right, int frames) {
    left.assign(size_t(frames), 0.0f);
    right.assign(size_t(frames), 0.0f);
    float* outs[2] = {left.data(), right.data()};
    // Null inputs: only the two output channels are given.
    aeffect->processReplacing(aeffect, nullptr, outs, frames);
  }

private:
  vst::AEffect* aeffect = nullptr;
};

} // namespace testhost

#include <array>
inline void testhost::Plugin::SendMidi(const std::vector<std::array<int, 4>>& msgs) {
  std::vector<vst::VstMidiEvent> events(msgs.size());
  // Raw bytes hold the VstEvents header plus one pointer slot per event; both vectors live until
  // Dispatch returns.
  std::vector<char> storage(sizeof(vst::VstEvents) + sizeof(void*) * msgs.size());
  auto* list = reinterpret_cast<vst::VstEvents*>(storage.data());
  list->numEvents = int32_t(msgs.size());
  for (size_t i = 0; i < msgs.size(); ++i) {
    vst::VstMidiEvent& e = events[i];
    e = {};
    e.type = vst::kVstMidiType;
    e.byteSize = sizeof(vst::VstMidiEvent);
    // The offset counts frames from the start of the next block.
    e.deltaFrames = msgs[i][0];
    e.midiData[0] = char(msgs[i][1]);
    e.midiData[1] = char(msgs[i][2]);
    e.midiData[2] = char(msgs[i][3]);
    vst::EventPointers(list)[i] = reinterpret_cast<vst::VstEvent*>(&e);
  }
  Dispatch(vst::effProcessEvents, 0, 0, list);
}
