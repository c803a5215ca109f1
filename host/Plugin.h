#pragma once
// A loaded plug-in instance: the module opened with dlopen, the effect
// descriptor its entry point returned, and the host state it calls back
// into. Closing (dispatcher close, then unloading the module) happens in the
// destructor.
#include "frame/VstAbi.h"
#include "host/HostCallback.h"

#include <memory>
#include <string>

namespace thudhost {

class Plugin {
public:
  // Loads the module at path and creates one instance through
  // "VSTPluginMain" (or "main"). Throws HostError when the file cannot be
  // loaded, has no entry point, the entry point returns null or the
  // descriptor's magic is wrong.
  static std::unique_ptr<Plugin> Load(const std::string& path);
  ~Plugin();
  Plugin(const Plugin&) = delete;
  Plugin& operator=(const Plugin&) = delete;

  vst::AEffect& Effect() { return *effect; }
  const vst::AEffect& Effect() const { return *effect; }
  HostContext& Host() { return *host; }
  const std::string& Path() const { return path; }

  intptr_t Dispatch(int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                    float opt = 0.0f);
  // Dispatches an opcode that writes a text into ptr; the buffer is large
  // and zero-filled, so a plug-in that writes past the customary lengths
  // still ends up with a terminated text.
  std::string DispatchText(int32_t opcode, int32_t index = 0, intptr_t value = 0);

  // Lifecycle in the order a host uses it.
  void Open();                                          // opcode 0
  void Configure(double sampleRate, int32_t blockSize); // opcodes 10 and 11
  void Resume();                                        // opcode 12 with 1
  void Suspend();                                       // opcode 12 with 0

  int32_t NumParams() const { return effect->numParams; }
  int32_t NumPrograms() const { return effect->numPrograms; }
  std::string ParamName(int32_t index) { return DispatchText(vst::effGetParamName, index); }
  std::string ParamDisplay(int32_t index) { return DispatchText(vst::effGetParamDisplay, index); }
  std::string ParamLabel(int32_t index) { return DispatchText(vst::effGetParamLabel, index); }
  std::string ProgramName(int32_t index) {
    return DispatchText(vst::effGetProgramNameIndexed, index);
  }
  std::string CurrentProgramName() { return DispatchText(vst::effGetProgramName); }

private:
  Plugin() = default;

  std::string path;
  void* module = nullptr;
  vst::AEffect* effect = nullptr;
  std::unique_ptr<HostContext> host;
  bool resumed = false;
};

// The default plug-in: THUD_DEFAULT_PLUGIN next to the running executable,
// else in its parent directory. Throws HostError when neither exists.
std::string DefaultPluginPath();

} // namespace thudhost
