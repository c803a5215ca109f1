// thudmaker info: everything a host can learn about a plug-in.
#include "host/Commands.h"
#include "host/HostError.h"
#include "host/ParameterTexts.h"
#include "host/PluginState.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <string>
#include <vector>

namespace thudhost {

namespace {

// Reads the id as four bytes, most significant first (shifts 24, 16, 8, 0), so the characters come
// out in the order they are written in a four-character id; any byte outside printable ASCII
// 32..126 becomes '.', so the result always has four characters, e.g. 0x41420043 gives "AB.C".
std::string FourChars(int32_t id) {
  std::string text;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = char((uint32_t(id) >> shift) & 0xFF);
    text += (c >= 32 && c < 127) ? c : '.';
  }
  return text;
}

// Names each set bit from bit 0 upward, separated by spaces. Only the first 13 table slots are
// given; the rest are null by aggregate initialization, as are slots 6 and 7, so such bits print
// as "bit6", "bit20" and so on. Flags 0x111 (bits 0, 4, 8) give "hasEditor canReplacing isSynth";
// zero gives "none".
std::string DecodeFlags(int32_t flags) {
  static const char* const kNames[32] = {
      "hasEditor",         "hasClip",       "hasVu",      "canMono",
      "canReplacing",      "programChunks", nullptr,      nullptr,
      "isSynth",           "noSoundInStop", "extIsAsync", "extHasBuffer",
      "canDoubleReplacing"};
  std::string text;
  for (int bit = 0; bit < 32; ++bit) {
    if (!(uint32_t(flags) & (1u << bit))) continue;
    if (!text.empty()) text += ' ';
    text += kNames[bit] ? kNames[bit] : "bit" + std::to_string(bit);
  }
  return text.empty() ? "none" : text;
}

// Pads on the right only; text already at or past the width comes back whole, not cut, so one long
// entry shifts the rest of its own row.
std::string Padded(const std::string& text, size_t width) {
  return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

// Looks the reported category up by index in the twelve names; a negative or too-large value gives
// "?" instead of reading outside the array.
const char* CategoryName(intptr_t category) {
  static const char* const kNames[] = {"unknown",     "effect",          "synth",   "analysis",
                                       "mastering",   "spacializer",     "room fx", "surround fx",
                                       "restoration", "offline process", "shell",   "generator"};
  if (category < 0 || category >= intptr_t(sizeof kNames / sizeof kNames[0])) return "?";
  return kNames[category];
}

// One row per parameter: index, name, the plug-in's display of the 0..1
// value, and with the instrument's registry what the value means ("(22040.0
// Hz)", "Sawtooth", "On"); otherwise the plug-in's label. The name and value
// columns are as wide as their longest entry.
void PrintParameters(Plugin& plugin) {
  const ParameterTexts parameters(plugin);
  struct Row {
    std::string name, display, meaning;
  };
  std::vector<Row> rows;
  // Starting widths of 4 and 5 are the minimum column widths, used even when every name and
  // display is shorter.
  size_t nameWidth = 4, displayWidth = 5;
  for (int32_t i = 0; i < parameters.Count(); ++i) {
    // The plug-in's label is the fallback meaning, kept only when the registry is absent.
    std::string meaning = plugin.ParamLabel(i);
    if (parameters.Registered()) {
      // The raw value is read through the effect's getParameter pointer; when the plug-in leaves
      // that pointer null, 0.0 is used so Reading still gets a value.
      const double value =
          plugin.Effect().getParameter ? plugin.Effect().getParameter(&plugin.Effect(), i) : 0.0;
      meaning = parameters.Reading(i, value);
      // Only readings with a unit get parentheses, giving "(22040.0 Hz)" next to a bare choice
      // such as "Sawtooth".
      if (parameters.HasUnit(i)) meaning = "(" + meaning + ")";
    }
    rows.push_back({parameters.Name(i), plugin.ParamDisplay(i), meaning});
    nameWidth = std::max(nameWidth, rows.back().name.size());
    displayWidth = std::max(displayWidth, rows.back().display.size());
  }
  std::printf(parameters.Registered()
                  ? "\nparameters (index, name, value, physical value or choice):\n"
                  : "\nparameters (index, name, display, label):\n");
  for (size_t i = 0; i < rows.size(); ++i) {
    char index[32];
    // The printed index is the row position, which equals the parameter index because rows are
    // pushed in order from 0.
    std::snprintf(index, sizeof index, "  %3zu  ", i);
    const std::string line = index + Padded(rows[i].name, nameWidth) + "  " +
                             Padded(rows[i].display, displayWidth) + "  " + rows[i].meaning;
    // Trailing spaces are trimmed, since an empty meaning would otherwise leave the display
    // column's padding at the end of the line.
    std::printf("%s\n", line.substr(0, line.find_last_not_of(' ') + 1).c_str());
  }
}

} // namespace

// The plug-in path comes from the single positional argument or from --plugin, never both. It is
// opened at 44100 Hz with 512-frame blocks, and the state options are applied first, so the
// current program, parameter values and readings reflect the chosen program or preset.
int RunInfo(const Options& options) {
  CheckPositional(options, 1);
  if (!options.positional.empty() && !options.pluginPath.empty())
    throw HostError("give the plug-in either as an argument or with --plugin, not both");
  const std::string path =
      options.positional.empty() ? PluginPathOf(options) : options.positional.front();
  std::unique_ptr<Plugin> plugin = OpenPlugin(path, 44100.0, 512);
  ApplyStateOptions(*plugin, options);
  const vst::AEffect& e = plugin->Effect();

  std::printf("plug-in:         %s\n", plugin->Path().c_str());
  std::printf("effect name:     %s\n", plugin->DispatchText(vst::effGetEffectName).c_str());
  std::printf("vendor:          %s\n", plugin->DispatchText(vst::effGetVendorString).c_str());
  std::printf("product:         %s\n", plugin->DispatchText(vst::effGetProductString).c_str());
  // Each dispatcher answer here and below is printed as the raw return value, without
  // interpretation.
  std::printf("vendor version:  %" PRIdPTR "\n", plugin->Dispatch(vst::effGetVendorVersion));
  std::printf("magic:           0x%08" PRIX32 " '%s'\n", uint32_t(e.magic),
              FourChars(e.magic).c_str());
  std::printf("unique id:       0x%08" PRIX32 " '%s'\n", uint32_t(e.uniqueID),
              FourChars(e.uniqueID).c_str());
  std::printf("version:         %" PRId32 "\n", e.version);
  std::printf("VST version:     %" PRIdPTR "\n", plugin->Dispatch(vst::effGetVstVersion));
  const intptr_t category = plugin->Dispatch(vst::effGetPlugCategory);
  std::printf("category:        %" PRIdPTR " (%s)\n", category, CategoryName(category));
  std::printf("parameters:      %" PRId32 "\n", e.numParams);
  std::printf("programs:        %" PRId32 "\n", e.numPrograms);
  std::printf("inputs:          %" PRId32 "\n", e.numInputs);
  std::printf("outputs:         %" PRId32 "\n", e.numOutputs);
  std::printf("flags:           0x%04" PRIX32 " (%s)\n", uint32_t(e.flags),
              DecodeFlags(e.flags).c_str());
  std::printf("initial delay:   %" PRId32 "\n", e.initialDelay);
  // effGetProgram returns the index; the name is fetched separately through CurrentProgramName.
  const intptr_t current = plugin->Dispatch(vst::effGetProgram);
  std::printf("current program: %" PRIdPTR " (%s)\n", current,
              plugin->CurrentProgramName().c_str());

  std::printf("\ncan do:\n");
  static const char* const kCanDo[] = {
      "sendVstEvents",      "sendVstMidiEvent", "receiveVstEvents", "receiveVstMidiEvent",
      "receiveVstTimeInfo", "offline",          "midiProgramNames", "bypass"};
  // Each query is sent by name and its answer printed as returned; what 1, 0 or -1 mean is left to
  // the reader.
  for (const char* text : kCanDo) {
    std::string query = text; // the plug-in receives a writable text
    const intptr_t answer = plugin->Dispatch(vst::effCanDo, 0, 0, query.data());
    std::printf("  %-20s %" PRIdPTR "\n", text, answer);
  }

  PrintParameters(*plugin);

  std::printf("\nprograms:\n");
  // Bounded by numPrograms from the effect struct, so a plug-in with zero programs prints only the
  // heading.
  for (int32_t i = 0; i < e.numPrograms; ++i)
    std::printf("  %3" PRId32 "  %s\n", i, plugin->ProgramName(i).c_str());
  // Flushed so all of the output is written before the command returns.
  std::fflush(stdout);
  return 0;
}

} // namespace thudhost
