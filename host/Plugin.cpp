/*
 * Loads a VST plug-in module from a path, creates one instance through its entry point, and wraps
 * the dispatcher calls a host makes over the instance's life. Load checks the file, opens the
 * module, resolves the entry point, calls it with the host callback and validates the returned
 * descriptor before binding the host context to it; every failure throws HostError. The destructor
 * suspends a resumed instance, closes it and unloads the module. DefaultPluginPath finds the
 * default plug-in beside the executable or in its parent directory.
 */
#include "host/Plugin.h"

#include "host/HostError.h"
#include "host/HostPlatform.h"

#include <cinttypes>
#include <cstdio>
#include <vector>

#ifndef THUD_DEFAULT_PLUGIN
#define THUD_DEFAULT_PLUGIN "Thudmaker.so"
#endif

namespace thudhost {

namespace {

using EntryPoint = vst::AEffect* (*)(vst::HostCallback);

bool IsRegularFile(const std::string& path) {
  return StatPath(path).regular;
}

// The part of path before its last separator: "a/b.so" gives "a", "/b.so" gives "/" so the root
// survives, and a bare "b.so" gives "." so the result can still be joined with a separator.
std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of(kPathSeparators);
  if (slash == std::string::npos) return ".";
  if (slash == 0) return path.substr(0, 1);
  return path.substr(0, slash);
}

} // namespace

std::unique_ptr<Plugin> Plugin::Load(const std::string& path) {
  if (path.empty()) throw HostError("empty plug-in path");
  if (!IsRegularFile(path)) throw HostError("cannot load plug-in '" + path + "': no such file");

  // Held by a unique_ptr from here on, so a throw below runs the destructor and unloads a module
  // already opened; effect stays null until every check has passed, so no close is dispatched to
  // an unchecked descriptor.
  std::unique_ptr<Plugin> plugin(new Plugin());
  plugin->path = path;
  plugin->host = std::make_unique<HostContext>();
  plugin->host->SetPosition(0, false);

  std::string error;
  plugin->module = LoadModule(path, error);
  if (!plugin->module) throw HostError("cannot load plug-in '" + path + "': " + error);

  void* symbol = ModuleSymbol(plugin->module, "VSTPluginMain");
  // A module without VSTPluginMain is tried through "main" before it is refused.
  if (!symbol) symbol = ModuleSymbol(plugin->module, "main");
  if (!symbol)
    throw HostError("'" + path + "' is not a VST plug-in: no entry point VSTPluginMain or main");

  EntryPoint entry = reinterpret_cast<EntryPoint>(symbol);
  // The pending context is set only for the entry call itself, while no descriptor exists yet for
  // BindContext to bind to.
  SetPendingContext(plugin->host.get());
  vst::AEffect* effect = entry(&HostCallbackEntry);
  SetPendingContext(nullptr);
  if (!effect) throw HostError("plug-in '" + path + "' failed to create an instance");
  if (effect->magic != vst::kEffectMagic) {
    char hex[16];
    // The magic as eight upper-case hex digits, so the message shows the exact bits received.
    std::snprintf(hex, sizeof hex, "0x%08" PRIX32, uint32_t(effect->magic));
    throw HostError("'" + path + "' returned a descriptor with a wrong magic " + hex);
  }
  if (!effect->dispatcher) throw HostError("plug-in '" + path + "' has no dispatcher");
  plugin->effect = effect;
  BindContext(effect, plugin->host.get());
  return plugin;
}

Plugin::~Plugin() {
  if (effect) {
    // A resumed instance is switched off (mains 0) before it is closed.
    if (resumed) Suspend();
    // The descriptor is invalid after close; it is not touched again.
    effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
    effect = nullptr;
  }
  UnloadModule(module);
}

intptr_t Plugin::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::string Plugin::DispatchText(int32_t opcode, int32_t index, intptr_t value) {
  // Zero-filled and with its last byte forced back to NUL after the call, so even a plug-in that
  // fills all 1024 bytes yields a terminated text.
  std::vector<char> buffer(1024, '\0');
  Dispatch(opcode, index, value, buffer.data());
  buffer.back() = '\0';
  return std::string(buffer.data());
}

void Plugin::Open() {
  Dispatch(vst::effOpen);
}

void Plugin::Configure(double sampleRate, int32_t blockSize) {
  host->sampleRate = sampleRate;
  host->blockSize = blockSize;
  host->SetPosition(0, false);
  // The sample rate travels as a float in the opt argument, the block size in the value argument.
  Dispatch(vst::effSetSampleRate, 0, 0, nullptr, float(sampleRate));
  Dispatch(vst::effSetBlockSize, 0, blockSize);
}

void Plugin::Resume() {
  Dispatch(vst::effMainsChanged, 0, 1);
  resumed = true;
}

void Plugin::Suspend() {
  Dispatch(vst::effMainsChanged, 0, 0);
  resumed = false;
}

std::string DefaultPluginPath() {
  const std::string self = ExecutablePath();
  if (self.empty()) throw HostError("cannot locate the executable; use --plugin PATH");
  const std::string dir = DirectoryOf(self);
  // With the default name and an executable at /opt/x/bin/host, beside is /opt/x/bin/Thudmaker.so
  // and parent is /opt/x/Thudmaker.so; beside wins when both exist.
  const std::string beside = dir + kPathSeparator + THUD_DEFAULT_PLUGIN;
  const std::string parent = DirectoryOf(dir) + kPathSeparator + THUD_DEFAULT_PLUGIN;
  if (IsRegularFile(beside)) return beside;
  if (IsRegularFile(parent)) return parent;
  throw HostError(std::string("no ") + THUD_DEFAULT_PLUGIN + " found in " + dir + " or " +
                  DirectoryOf(dir) + "; use --plugin PATH");
}

} // namespace thudhost
