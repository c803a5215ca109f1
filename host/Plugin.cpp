#include "host/Plugin.h"

#include "host/HostError.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <sys/stat.h>
#include <vector>

#ifndef THUD_DEFAULT_PLUGIN
#define THUD_DEFAULT_PLUGIN "Thudmaker.so"
#endif

namespace thudhost {

namespace {

using EntryPoint = vst::AEffect* (*)(vst::HostCallback);

// dlerror() texts are one line; keep only the first line all the same.
std::string LastDlError() {
  const char* error = dlerror();
  std::string text = error ? error : "unknown error";
  const size_t newline = text.find('\n');
  if (newline != std::string::npos) text.resize(newline);
  return text;
}

bool IsRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

} // namespace

std::unique_ptr<Plugin> Plugin::Load(const std::string& path) {
  if (path.empty()) throw HostError("empty plug-in path");
  // dlopen searches the library path for names without a slash; a file name
  // given on the command line means the file in the current directory.
  const std::string openPath = path.find('/') == std::string::npos ? "./" + path : path;
  if (!IsRegularFile(openPath)) throw HostError("cannot load plug-in '" + path + "': no such file");

  std::unique_ptr<Plugin> plugin(new Plugin());
  plugin->path = path;
  plugin->host = std::make_unique<HostContext>();
  plugin->host->SetPosition(0, false);

  dlerror();
  plugin->module = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!plugin->module) throw HostError("cannot load plug-in '" + path + "': " + LastDlError());

  void* symbol = dlsym(plugin->module, "VSTPluginMain");
  if (!symbol) symbol = dlsym(plugin->module, "main");
  if (!symbol)
    throw HostError("'" + path + "' is not a VST plug-in: no entry point VSTPluginMain or main");

  EntryPoint entry = reinterpret_cast<EntryPoint>(symbol);
  SetPendingContext(plugin->host.get());
  vst::AEffect* effect = entry(&HostCallbackEntry);
  SetPendingContext(nullptr);
  if (!effect) throw HostError("plug-in '" + path + "' failed to create an instance");
  if (effect->magic != vst::kEffectMagic) {
    char hex[16];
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
    if (resumed) Suspend();
    // The descriptor is invalid after close; it is not touched again.
    effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
    effect = nullptr;
  }
  if (module) dlclose(module);
}

intptr_t Plugin::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::string Plugin::DispatchText(int32_t opcode, int32_t index, intptr_t value) {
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
  std::vector<char> exe(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  if (length <= 0) throw HostError("cannot locate the executable; use --plugin PATH");
  const std::string self(exe.data(), size_t(length));
  const std::string dir = DirectoryOf(self);
  const std::string beside = dir + "/" + THUD_DEFAULT_PLUGIN;
  const std::string parent = DirectoryOf(dir) + "/" + THUD_DEFAULT_PLUGIN;
  if (IsRegularFile(beside)) return beside;
  if (IsRegularFile(parent)) return parent;
  throw HostError(std::string("no ") + THUD_DEFAULT_PLUGIN + " found in " + dir + " or " +
                  DirectoryOf(dir) + "; use --plugin PATH");
}

} // namespace thudhost
