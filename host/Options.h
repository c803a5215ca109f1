#pragma once
// The command line of thudmaker: a command followed by options. Parsing runs
// once on the main thread before anything is loaded.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace thudhost {

enum class ChunkKind { Unspecified, Program, Bank };

// Sample format of the WAV files written by render and export-bank.
enum class SampleFormat { Float32, Pcm24, Pcm16 };

// "--channel-program CH=PROGRAM": MIDI channel 1..16 played by its own
// instance set to the program (number or exact name).
struct ChannelProgram {
  int channel = 1;
  std::string program;
};

// The lowest sample rate accepted: below it the plug-in's equalizer has a
// shelf corner (4400 Hz) at or above half the sample rate and its output
// turns into a full-scale blast.
constexpr int kMinSampleRate = 8820;
constexpr int kMaxSampleRate = 768000;

struct Options {
  std::string command; // "info", "programs", "render", "save-chunk", "load-chunk",
                       // "save-preset", "export-bank", "validate" or "help"
  bool help = false;
  std::string pluginPath; // empty: the default plug-in

  // Plug-in state, applied in this order: chunk, program, preset, parameters.
  std::string chunkFile;
  ChunkKind chunkKind = ChunkKind::Unspecified; // --kind
  std::optional<std::string> program;           // number or exact name
  std::string presetFile;                       // preset text file ("key = value;" lines)
  std::vector<std::string> settings;            // "Name=value", value normalised 0..1

  // Render input.
  std::string midiFile;
  std::vector<std::string> noteFiles;
  std::vector<std::string> noteSpecs;
  double bpm = 120.0; // tempo of beat and bar times in note lists and --note
  std::vector<ChannelProgram> channelPrograms;

  // Rendering.
  int sampleRate = 44100;
  int blockSize = 512;
  std::optional<uint64_t> varyingSeed; // random block sizes 1..blockSize
  double tailSeconds = 1.0;
  double maxSeconds = 3600.0; // longest render accepted (guards against runaway inputs)
  bool float64 = false;
  bool progress = false;

  // Output file.
  std::string output;
  SampleFormat format = SampleFormat::Float32;
  bool dither = false;               // TPDF dither for the integer formats
  std::optional<double> normalizeDb; // peak-normalize to this level in dBFS

  // Validation.
  uint64_t seed = 1;     // random choices of the run
  double seconds = 30.0; // time budget of the run

  std::vector<std::string> positional;
};

// Parses argv. Throws HostError for an unknown command or option, a missing
// or malformed value, or an option the command does not take.
Options ParseOptions(int argc, const char* const* argv);

// The text printed by --help.
const char* UsageText();

} // namespace thudhost
