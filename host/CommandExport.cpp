// thudmaker export-bank: every program of the plug-in rendered to its own
// WAV file, a sample pack of the bank.
#include "host/Commands.h"
#include "host/HostError.h"
#include "host/HostPlatform.h"
#include "host/LevelMeter.h"
#include "host/NoteEvents.h"
#include "host/RenderOutput.h"
#include "host/Renderer.h"
#include "host/Sections.h"
#include "host/Warn.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>

namespace thudhost {

namespace {

// How a program is played: one note, held for `hold` seconds, the file
// `length` seconds long.
struct Playing {
  int note;
  double hold;
  double length;
};

// Sections begin at programs named "#...#"; programs before the first one
// (or of a plug-in without sections) get a held middle C.
Playing PlayingFor(const std::string& section) {
  if (section.find("BASSDRUM") != std::string::npos) return {36, 0.1, 1.0};
  if (section.find("DRUM") != std::string::npos) return {60, 0.1, 1.5};
  if (section.find("BASS") != std::string::npos) return {24, 1.5, 2.0};
  if (section.find("PAD") != std::string::npos) return {48, 3.0, 4.0};
  return {60, 1.5, 2.0};
}

// "NNN_Name.wav": letters, digits and "-._()+" kept, every other run of
// characters becomes one "_".
std::string FileNameFor(int32_t index, const std::string& name) {
  std::string safe;
  for (const char c : name) {
    const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '.' || c == '(' || c == ')' || c == '+';
    if (keep)
      safe += c;
    else if (safe.empty() || safe.back() != '_')
      safe += '_';
  }
  while (!safe.empty() && (safe.front() == '_' || safe.front() == '.'))
    safe.erase(safe.begin());
  while (!safe.empty() && (safe.back() == '_' || safe.back() == '.'))
    safe.pop_back();
  if (safe.empty()) safe = "program";
  if (safe.size() > 96) safe.resize(96);
  char number[16];
  std::snprintf(number, sizeof number, "%03" PRId32 "_", index);
  return number + safe + ".wav";
}

void MakeDirectory(const std::string& dir) {
  const PathInfo info = StatPath(dir);
  if (info.exists) {
    if (!info.directory) throw HostError("'" + dir + "' is not a directory");
    return;
  }
  if (const int error = CreateFolder(dir))
    throw HostError("cannot create directory '" + dir + "': " + std::strerror(error));
}

// "loudest peak -0.4 dBFS (042_Name.wav)": the loudest file of the pack.
std::string FormatSummary(const std::vector<OutputReport>& reports) {
  const OutputReport* loudest = nullptr;
  for (const OutputReport& report : reports)
    if (!loudest || report.peakDb > loudest->peakDb) loudest = &report;
  if (!loudest) return "no files";
  const size_t slash = loudest->path.rfind('/');
  return "loudest peak " + FormatDb(loudest->peakDb) + " dBFS in " +
         loudest->path.substr(slash == std::string::npos ? 0 : slash + 1);
}

} // namespace

int RunExportBank(const Options& options) {
  CheckPositional(options, 1);
  if (options.positional.empty()) throw HostError("export-bank needs an output directory");
  const std::string dir = options.positional.front();
  MakeDirectory(dir);

  const std::string pluginPath = PluginPathOf(options);
  int32_t count = 0;
  std::vector<std::string> names;
  {
    std::unique_ptr<Plugin> plugin = OpenPlugin(pluginPath, options.sampleRate, options.blockSize);
    count = plugin->NumPrograms();
    for (int32_t i = 0; i < count; ++i)
      names.push_back(plugin->ProgramName(i));
  }
  if (count <= 0) throw HostError("the plug-in has no programs");

  const bool showProgress = options.progress || StderrIsTerminal();
  std::string section;
  std::vector<OutputReport> reports;
  for (int32_t i = 0; i < count; ++i) {
    if (IsSectionName(names[size_t(i)])) section = names[size_t(i)];
    const Playing playing = PlayingFor(section);
    const std::string file = FileNameFor(i, names[size_t(i)]);
    if (showProgress) {
      std::fprintf(stderr, "\rexporting %3" PRId32 "/%" PRId32 " %-40.40s", i + 1, count,
                   names[size_t(i)].c_str());
      std::fflush(stderr);
    }

    // A fresh instance per program: no voice of the previous one rings on.
    std::unique_ptr<Plugin> plugin = OpenPlugin(pluginPath, options.sampleRate, options.blockSize);
    plugin->Dispatch(vst::effSetProgram, 0, i);
    plugin->Resume();
    std::vector<TimedMidi> input = {{0.0, 0x90, uint8_t(playing.note), 100},
                                    {playing.hold, 0x80, uint8_t(playing.note), 0}};
    const std::vector<FrameMidi> events = ScheduleEvents(input, options.sampleRate);
    const int64_t frames = RenderLength(events, playing.length - playing.hold, options.sampleRate);
    RenderSettings settings;
    settings.sampleRate = options.sampleRate;
    settings.maxBlock = options.blockSize;
    reports.push_back(RenderToFile({{plugin.get(), events}}, frames, settings,
                                   OutputSettingsOf(options), dir + "/" + file));
  }
  if (showProgress) std::fputc('\n', stderr);
  for (const OutputReport& report : reports)
    WarnAbout(report, report.path);
  std::printf("wrote %" PRId32 " files to %s (%s)\n", count, dir.c_str(),
              FormatSummary(reports).c_str());
  return 0;
}

} // namespace thudhost
