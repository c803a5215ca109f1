/*
 * Sets up a plug-in's state from files and command-line options and saves it back: raw chunk files
 * through the chunk opcodes, preset text files through ZidEVorodProgram records, program selection
 * by number or name, and NAME=VALUE settings resolved through ParameterTexts. ApplyStateOptions
 * runs these in a fixed order, chunk, program, preset file, settings, each acting on the state the
 * previous ones left. Before a chunk is handed over, LoadChunkFile takes the plug-in's current
 * program chunk as the reference for ChunkFindings, and LoadPresetFile captures the current state
 * to build the preset layout when reporting. Failures surface as HostError.
 */
#include "host/PluginState.h"

#include "host/ChunkCheck.h"
#include "host/HostError.h"
#include "host/Numbers.h"
#include "host/ParameterTexts.h"
#include "host/PresetCheck.h"
#include "host/Warn.h"
#include "presets/ZidEVorodProgram.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace thudhost {

namespace {

// 64 << 20 is 67,108,864 bytes (64 MiB); the cap is checked against the size stat reports, before
// any byte is read.
constexpr int64_t kMaxChunkFileBytes = 64 << 20;

// Bank goes to the plug-in as index 0; Program, and also Unspecified, as index 1.
int32_t ChunkIndex(ChunkKind kind) {
  return kind == ChunkKind::Bank ? 0 : 1;
}

} // namespace

std::vector<char> ReadFileBytes(const std::string& path, const std::string& what,
                                bool emptyAllowed) {
  // Stat first, so a missing path, a directory or a device is refused with a clear message before
  // anything is opened.
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    throw HostError("cannot read " + what + " '" + path + "': " + std::strerror(errno));
  if (!S_ISREG(info.st_mode))
    throw HostError("cannot read " + what + " '" + path + "': not a regular file");
  if (info.st_size > kMaxChunkFileBytes) throw HostError(what + " '" + path + "' is too large");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw HostError("cannot read " + what + " '" + path + "': " + std::strerror(errno));
  // Reads to the end of the stream; the extra parentheses keep the declaration from being parsed
  // as a function.
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) throw HostError("cannot read " + what + " '" + path + "'");
  if (bytes.empty() && !emptyAllowed) throw HostError(what + " '" + path + "' is empty");
  return bytes;
}

void WriteFileBytes(const std::string& path, const std::vector<char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw HostError("cannot write '" + path + "': " + std::strerror(errno));
  out.write(bytes.data(), std::streamsize(bytes.size()));
  // Closing before the check catches an error while flushing the buffered bytes, not only on open.
  out.close();
  if (!out) throw HostError("cannot write '" + path + "'");
}

ChunkKind GuessChunkKind(const std::vector<char>& bytes, int32_t numParams) {
  // A header of 8 bytes plus 8 per parameter: with 20 parameters one program is 168 bytes, so 169
  // bytes or more is taken as a bank and 168 or fewer as a program; a negative count counts as 0.
  const size_t oneProgram = 8 + 8 * size_t(numParams > 0 ? numParams : 0);
  return bytes.size() > oneProgram ? ChunkKind::Bank : ChunkKind::Program;
}

bool LoadChunk(Plugin& plugin, std::vector<char>& bytes, ChunkKind kind) {
  // Only a return of exactly 1 counts as accepted.
  return plugin.Dispatch(vst::effSetChunk, ChunkIndex(kind), intptr_t(bytes.size()),
                         bytes.data()) == 1;
}

std::vector<char> SaveChunk(Plugin& plugin, ChunkKind kind) {
  void* data = nullptr;
  // The plug-in writes a pointer into data and returns the size; the bytes are copied at once into
  // a vector the caller owns.
  const intptr_t size = plugin.Dispatch(vst::effGetChunk, ChunkIndex(kind), 0, &data);
  if (size <= 0 || !data) throw HostError("the plug-in gave no state chunk");
  const char* begin = static_cast<const char*>(data);
  return std::vector<char>(begin, begin + size);
}

int32_t FindProgram(Plugin& plugin, const std::string& numberOrName) {
  const int32_t count = plugin.NumPrograms();
  // A text that reads as an integer is always taken as a number, even if a program bears that
  // name: with 8 programs "3" gives index 3 and "8" is refused as out of range 0..7.
  if (std::optional<int64_t> number = ToInteger(numberOrName)) {
    if (*number < 0 || *number >= count)
      throw HostError("program " + numberOrName + " out of range 0.." + std::to_string(count - 1));
    return int32_t(*number);
  }
  // Names are compared exactly, letter case included, and the first match wins; each comparison
  // asks the plug-in for that program's name.
  for (int32_t i = 0; i < count; ++i)
    if (plugin.ProgramName(i) == numberOrName) return i;
  throw HostError("no program named '" + numberOrName + "'");
}

namespace {

// The normalised value of a --set value text: a plain number 0..1 as it
// stands; with the instrument's registry also a choice name, "On"/"Off" for
// a switch, or a physical quantity with a unit the parameter has
// ("Cutoff=120Hz", "Pitch Duration=250ms", "Bass=-6dB", "Osc1 Tune=+0.5st").
float ParseSettingValue(const ParameterTexts& parameters, int32_t index, const std::string& text) {
  // Whitespace around the value is trimmed, so "Cutoff = 120Hz" reads like "Cutoff=120Hz".
  return float(parameters.ReadValue(index, std::string(Trim(text))));
}

} // namespace

ParameterSetting ResolveSetting(Plugin& plugin, const std::string& setting) {
  // The last '=' splits, so a name containing '=' stays whole: "A=B=0.5" gives name "A=B" and
  // value "0.5"; a leading '=' means no name and is refused.
  const size_t equals = setting.rfind('=');
  if (equals == std::string::npos || equals == 0)
    throw HostError("--set '" + setting + "': expected NAME=VALUE");
  const std::string name(Trim(std::string_view(setting).substr(0, equals)));
  // Any HostError from Find or ReadValue is rethrown prefixed with the whole setting text.
  try {
    // Built anew for each setting, so each call asks the plug-in for all its parameter names
    // again.
    const ParameterTexts parameters(plugin);
    ParameterSetting result;
    result.index = parameters.Find(name);
    result.value = ParseSettingValue(parameters, result.index, setting.substr(equals + 1));
    return result;
  } catch (const HostError& e) {
    throw HostError("--set '" + setting + "': " + e.what());
  }
}

ZidEVorodProgram CaptureRecord(Plugin& plugin) {
  ZidEVorodProgram record;
  record.name = plugin.CurrentProgramName();
  // Only the first min(NumParams, kNumValues) values are captured; the rest keep the record's
  // defaults, as do all of them when getParameter is null.
  const int32_t count = std::min<int32_t>(plugin.NumParams(), ZidEVorodProgram::kNumValues);
  if (plugin.Effect().getParameter)
    for (int32_t i = 0; i < count; ++i)
      record.values[i] = double(plugin.Effect().getParameter(&plugin.Effect(), i));
  return record;
}

void LoadPresetFile(Plugin& plugin, const std::string& path, bool report) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    throw HostError("cannot read preset file '" + path + "': " + std::strerror(errno));
  if (!S_ISREG(info.st_mode))
    throw HostError("cannot read preset file '" + path + "': not a regular file");
  ZidEVorodProgram record;
  // Parsed before the report so the scan can quote the values the reader actually loaded.
  if (!record.ReadFromFile(path.c_str())) throw HostError("cannot read preset file '" + path + "'");
  if (report) {
    // The same file through the reader's rules, keyed by what the writer
    // makes of the plug-in's current state.
    std::vector<char> bytes = ReadFileBytes(path, "preset file", true);
    // The layout comes from writing the plug-in's current state, so keys and zero texts match what
    // this plug-in would save.
    const PresetLayout layout = LayoutFromWriter(CaptureRecord(plugin));
    const PresetScan scan = ScanPresetText(std::string(bytes.begin(), bytes.end()), layout, record);
    for (const std::string& line : PresetWarnings(path, scan))
      Warn(line);
  }
  // Values go in index order, the same cap as CaptureRecord applies, and nothing is set when
  // setParameter is null.
  const int32_t count = std::min<int32_t>(plugin.NumParams(), ZidEVorodProgram::kNumValues);
  if (plugin.Effect().setParameter)
    for (int32_t i = 0; i < count; ++i)
      plugin.Effect().setParameter(&plugin.Effect(), i, float(record.Value(i)));
  // Copied because the dispatcher takes a writable pointer and record.name is not handed out for
  // writing.
  std::string name = record.name; // the plug-in receives a writable text
  plugin.Dispatch(vst::effSetProgramName, 0, 0, name.data());
}

void SavePresetFile(Plugin& plugin, const std::string& path) {
  const ZidEVorodProgram record = CaptureRecord(plugin);
  if (!record.WriteToFile(path.c_str()))
    throw HostError("cannot write '" + path + "': " + std::strerror(errno));
}

ChunkLoad LoadChunkFile(Plugin& plugin, const std::string& path, ChunkKind kind, bool report) {
  std::vector<char> bytes = ReadFileBytes(path, "chunk file");
  ChunkLoad load;
  // Guessed from the size only when the command line left the kind Unspecified.
  load.kind = kind == ChunkKind::Unspecified ? GuessChunkKind(bytes, plugin.NumParams()) : kind;
  const std::vector<std::string> findings =
      ChunkFindings(bytes, load.kind, SaveChunk(plugin, ChunkKind::Program), plugin.NumParams());
  load.accepted = LoadChunk(plugin, bytes, load.kind);
  // On rejection the findings become the reason, joined as "A; B"; on acceptance they are only
  // warnings, and only when report is set.
  if (!load.accepted) {
    for (const std::string& finding : findings)
      load.rejection += (load.rejection.empty() ? "" : "; ") + finding;
  } else if (report) {
    for (const std::string& finding : findings)
      Warn("chunk '" + path + "': " + finding);
  }
  return load;
}

std::string RejectionMessage(const std::string& path, const ChunkLoad& load) {
  // For example "the plug-in did not accept the chunk 'x.bin' (A; B)", with no parentheses when
  // there were no findings.
  return "the plug-in did not accept the chunk '" + path + "'" +
         (load.rejection.empty() ? "" : " (" + load.rejection + ")");
}

void ApplyStateOptions(Plugin& plugin, const Options& options, bool report) {
  if (!options.chunkFile.empty()) {
    const ChunkLoad load = LoadChunkFile(plugin, options.chunkFile, options.chunkKind, report);
    if (!load.accepted) throw HostError(RejectionMessage(options.chunkFile, load));
  }
  if (options.program)
    plugin.Dispatch(vst::effSetProgram, 0, FindProgram(plugin, *options.program));
  if (!options.presetFile.empty()) LoadPresetFile(plugin, options.presetFile, report);
  // Resolve every setting before applying any, so a bad one changes nothing.
  std::vector<ParameterSetting> settings;
  for (const std::string& text : options.settings)
    settings.push_back(ResolveSetting(plugin, text));
  // With a null setParameter every resolved setting is skipped without a message.
  for (const ParameterSetting& setting : settings)
    if (plugin.Effect().setParameter)
      plugin.Effect().setParameter(&plugin.Effect(), setting.index, setting.value);
}

} // namespace thudhost
