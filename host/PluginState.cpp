#include "host/PluginState.h"

#include "host/HostError.h"
#include "host/Numbers.h"
#include "presets/ZidEVorodProgram.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace thudhost {

namespace {

constexpr int64_t kMaxChunkFileBytes = 64 << 20;

int32_t ChunkIndex(ChunkKind kind) {
  return kind == ChunkKind::Bank ? 0 : 1;
}

} // namespace

std::vector<char> ReadFileBytes(const std::string& path, const std::string& what) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    throw HostError("cannot read " + what + " '" + path + "': " + std::strerror(errno));
  if (!S_ISREG(info.st_mode))
    throw HostError("cannot read " + what + " '" + path + "': not a regular file");
  if (info.st_size > kMaxChunkFileBytes) throw HostError(what + " '" + path + "' is too large");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw HostError("cannot read " + what + " '" + path + "': " + std::strerror(errno));
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw HostError("cannot read " + what + " '" + path + "'");
  if (bytes.empty()) throw HostError(what + " '" + path + "' is empty");
  return bytes;
}

void WriteFileBytes(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw HostError("cannot write '" + path + "': " + std::strerror(errno));
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  if (!out) throw HostError("cannot write '" + path + "'");
}

ChunkKind GuessChunkKind(const std::vector<char>& bytes, int32_t numParams) {
  const size_t oneProgram = 8 + 8 * size_t(numParams > 0 ? numParams : 0);
  return bytes.size() > oneProgram ? ChunkKind::Bank : ChunkKind::Program;
}

bool LoadChunk(Plugin& plugin, std::vector<char>& bytes, ChunkKind kind) {
  return plugin.Dispatch(vst::effSetChunk, ChunkIndex(kind), intptr_t(bytes.size()),
                         bytes.data()) == 1;
}

std::vector<char> SaveChunk(Plugin& plugin, ChunkKind kind) {
  void* data = nullptr;
  const intptr_t size = plugin.Dispatch(vst::effGetChunk, ChunkIndex(kind), 0, &data);
  if (size <= 0 || !data) throw HostError("the plug-in gave no state chunk");
  const char* begin = static_cast<const char*>(data);
  return std::vector<char>(begin, begin + size);
}

int32_t FindProgram(Plugin& plugin, const std::string& numberOrName) {
  const int32_t count = plugin.NumPrograms();
  if (std::optional<int64_t> number = ToInteger(numberOrName)) {
    if (*number < 0 || *number >= count)
      throw HostError("program " + numberOrName + " out of range 0.." + std::to_string(count - 1));
    return int32_t(*number);
  }
  for (int32_t i = 0; i < count; ++i)
    if (plugin.ProgramName(i) == numberOrName) return i;
  throw HostError("no program named '" + numberOrName + "'");
}

ParameterSetting ResolveSetting(Plugin& plugin, const std::string& setting) {
  const size_t equals = setting.rfind('=');
  if (equals == std::string::npos || equals == 0)
    throw HostError("--set '" + setting + "': expected NAME=VALUE");
  const std::string name(Trim(std::string_view(setting).substr(0, equals)));
  const std::string valueText = setting.substr(equals + 1);
  ParameterSetting result;
  for (int32_t i = 0; i < plugin.NumParams() && result.index < 0; ++i)
    if (plugin.ParamName(i) == name) result.index = i;
  if (result.index < 0) throw HostError("no parameter named '" + name + "'");
  result.value = float(ParseDouble(valueText, "value of '" + name + "'", 0.0, 1.0));
  return result;
}

void LoadPresetFile(Plugin& plugin, const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    throw HostError("cannot read preset file '" + path + "': " + std::strerror(errno));
  if (!S_ISREG(info.st_mode))
    throw HostError("cannot read preset file '" + path + "': not a regular file");
  ZidEVorodProgram record;
  if (!record.ReadFromFile(path.c_str())) throw HostError("cannot read preset file '" + path + "'");
  const int32_t count = std::min<int32_t>(plugin.NumParams(), ZidEVorodProgram::kNumValues);
  if (plugin.Effect().setParameter)
    for (int32_t i = 0; i < count; ++i)
      plugin.Effect().setParameter(&plugin.Effect(), i, float(record.Value(i)));
  std::string name = record.name; // the plug-in receives a writable text
  plugin.Dispatch(vst::effSetProgramName, 0, 0, name.data());
}

void SavePresetFile(Plugin& plugin, const std::string& path) {
  ZidEVorodProgram record;
  record.name = plugin.CurrentProgramName();
  const int32_t count = std::min<int32_t>(plugin.NumParams(), ZidEVorodProgram::kNumValues);
  if (plugin.Effect().getParameter)
    for (int32_t i = 0; i < count; ++i)
      record.values[i] = double(plugin.Effect().getParameter(&plugin.Effect(), i));
  if (!record.WriteToFile(path.c_str()))
    throw HostError("cannot write '" + path + "': " + std::strerror(errno));
}

void ApplyStateOptions(Plugin& plugin, const Options& options) {
  if (!options.chunkFile.empty()) {
    std::vector<char> bytes = ReadFileBytes(options.chunkFile, "chunk file");
    ChunkKind kind = options.chunkKind;
    if (kind == ChunkKind::Unspecified) kind = GuessChunkKind(bytes, plugin.NumParams());
    if (!LoadChunk(plugin, bytes, kind))
      throw HostError("the plug-in did not accept the chunk '" + options.chunkFile + "'");
  }
  if (options.program)
    plugin.Dispatch(vst::effSetProgram, 0, FindProgram(plugin, *options.program));
  if (!options.presetFile.empty()) LoadPresetFile(plugin, options.presetFile);
  // Resolve every setting before applying any, so a bad one changes nothing.
  std::vector<ParameterSetting> settings;
  for (const std::string& text : options.settings)
    settings.push_back(ResolveSetting(plugin, text));
  for (const ParameterSetting& setting : settings)
    if (plugin.Effect().setParameter)
      plugin.Effect().setParameter(&plugin.Effect(), setting.index, setting.value);
}

} // namespace thudhost
