#pragma once
// The command line of thudmaker: a command followed by options.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace thudhost {

enum class ChunkKind { Unspecified, Program, Bank };

struct Options {
  std::string command; // "info", "render", "save-chunk", "load-chunk", "save-preset",
                       // "export-bank" or "help"
  bool help = false;
  std::string pluginPath; // empty: the default plug-in

  // Plug-in state, applied in this order: chunk, program, preset, parameters.
  std::string chunkFile;
  ChunkKind chunkKind = ChunkKind::Unspecified;
  std::optional<std::string> program; // number or exact name
  std::string presetFile;             // preset text file ("key = value;" lines)
  std::vector<std::string> settings;  // "Name=value", value normalised 0..1

  // Render input and output.
  std::string midiFile;
  std::vector<std::string> noteFiles;
  std::vector<std::string> noteSpecs;
  int sampleRate = 44100;
  int blockSize = 512;
  std::optional<uint64_t> varyingSeed; // random block sizes 1..blockSize
  double tailSeconds = 1.0;
  double maxSeconds = 3600.0; // longest render accepted (guards against runaway inputs)
  bool float64 = false;
  bool progress = false;
  std::string output;

  std::vector<std::string> positional;
};

// Parses argv. Throws HostError for an unknown command or option, a missing
// or malformed value, or an option the command does not take.
Options ParseOptions(int argc, const char* const* argv);

// The text printed by --help.
const char* UsageText();

} // namespace thudhost
