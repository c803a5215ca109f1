#include "host/Options.h"

#include "host/HostError.h"
#include "host/Numbers.h"

#include <cstring>
#include <limits>

#ifndef THUD_DEFAULT_PLUGIN
#define THUD_DEFAULT_PLUGIN "Thudmaker.so"
#endif

namespace thudhost {

namespace {

enum CommandBit : unsigned {
  kInfo = 1,
  kRender = 2,
  kSaveChunk = 4,
  kLoadChunk = 8,
  kSavePreset = 16,
  kExportBank = 32,
};

unsigned CommandBitOf(const std::string& command) {
  if (command == "info") return kInfo;
  if (command == "render") return kRender;
  if (command == "save-chunk") return kSaveChunk;
  if (command == "load-chunk") return kLoadChunk;
  if (command == "save-preset") return kSavePreset;
  if (command == "export-bank") return kExportBank;
  return 0;
}

// A token that is an option name rather than a value ("-" alone and
// negative numbers are values).
bool LooksLikeOption(const std::string& token) {
  return token.size() > 1 && token[0] == '-' && !ToDouble(token);
}

void SetChunkKind(Options& options, ChunkKind kind) {
  if (options.chunkKind != ChunkKind::Unspecified && options.chunkKind != kind)
    throw HostError("--program and --bank exclude each other");
  options.chunkKind = kind;
}

} // namespace

const char* UsageText() {
  return "usage: thudmaker COMMAND [options]\n"
         "\n"
         "commands:\n"
         "  info [PLUGIN]           print the plug-in's descriptor, parameters and programs\n"
         "  render -o OUT.wav       render notes to a 32-bit float stereo WAV file\n"
         "  save-chunk --program|--bank -o FILE\n"
         "                          save the plug-in state as a chunk file\n"
         "  load-chunk [--program|--bank] FILE\n"
         "                          load a chunk file, print the program name and the answer\n"
         "  save-preset -o FILE     save the plug-in state as a preset text file\n"
         "  export-bank DIR         render every program to DIR/NNN_NAME.wav: one hit for the\n"
         "                          drum sections, a held note for the others (sections start\n"
         "                          at programs named \"#...#\")\n"
         "\n"
         "options of every command:\n"
         "  --plugin PATH           plug-in to load (default: " THUD_DEFAULT_PLUGIN
         " beside this program)\n"
         "  -h, --help              print this text\n"
         "\n"
         "state (info, render, save-chunk, save-preset; applied in this order):\n"
         "  --chunk FILE            load a chunk file first; with --bank or --program to name its\n"
         "                          kind (otherwise a file longer than one program is a bank)\n"
         "  --select N|NAME         select a program by number or by exact name\n"
         "  --preset FILE           load a preset text file: every value it gives is set as a\n"
         "                          parameter, and the current program takes its name\n"
         "  --set NAME=VALUE        set a parameter by name to a normalised value 0..1 "
         "(repeatable)\n"
         "\n"
         "render:\n"
         "  --midi FILE             notes from a Standard MIDI File (all tracks and channels)\n"
         "  --notes FILE            notes from a list: 'note start length velocity' per line,\n"
         "                          seconds, '#' comments (repeatable)\n"
         "  --note N,START,LEN,VEL  one note (repeatable)\n"
         "  --program N|NAME        select a program (as --select); without a value: chunk kind\n"
         "  --rate HZ               sample rate (default 44100)\n"
         "  --block N               block size (default 512)\n"
         "  --block-varying SEED    random block sizes 1..N from a seed (repeatable result)\n"
         "  --tail SECONDS          time rendered after the last note off (default 1)\n"
         "  --max-length SECONDS    refuse renders longer than this (default 3600)\n"
         "  --float64               use the 64-bit process callback\n"
         "  --progress              show progress on stderr (default: only on a terminal)\n"
         "  -o, --output FILE       output WAV file\n"
         "\n"
         "export-bank:\n"
         "  --rate HZ, --block N    as for render\n"
         "  --progress              show progress on stderr (default: only on a terminal)\n";
}

Options ParseOptions(int argc, const char* const* argv) {
  Options options;
  if (argc < 2) throw HostError("no command given (try 'thudmaker --help')");
  const std::string first = argv[1];
  if (first == "-h" || first == "--help" || first == "help") {
    options.command = "help";
    options.help = true;
    return options;
  }
  const unsigned command = CommandBitOf(first);
  if (command == 0) {
    if (LooksLikeOption(first)) throw HostError("unknown option '" + first + "' before a command");
    throw HostError("unknown command '" + first + "' (try 'thudmaker --help')");
  }
  options.command = first;

  for (int i = 2; i < argc; ++i) {
    std::string token = argv[i];
    if (!LooksLikeOption(token)) {
      options.positional.push_back(token);
      continue;
    }
    if (token == "--") {
      for (++i; i < argc; ++i)
        options.positional.push_back(argv[i]);
      break;
    }
    std::optional<std::string> inlineValue;
    const size_t equals = token.find('=');
    if (token.rfind("--", 0) == 0 && equals != std::string::npos) {
      inlineValue = token.substr(equals + 1);
      token.resize(equals);
    }
    auto allow = [&](unsigned mask) {
      if (!(command & mask))
        throw HostError("option '" + token + "' does not apply to '" + options.command + "'");
    };
    auto value = [&]() -> std::string {
      if (inlineValue) return *inlineValue;
      if (i + 1 >= argc) throw HostError("option '" + token + "' needs a value");
      return argv[++i];
    };
    auto noValue = [&]() {
      if (inlineValue) throw HostError("option '" + token + "' takes no value");
    };

    if (token == "-h" || token == "--help") {
      noValue();
      options.help = true;
    } else if (token == "--plugin") {
      options.pluginPath = value();
    } else if (token == "--chunk") {
      allow(kInfo | kRender | kSaveChunk | kSavePreset);
      options.chunkFile = value();
    } else if (token == "--bank") {
      noValue();
      SetChunkKind(options, ChunkKind::Bank);
    } else if (token == "--program") {
      // In render a following value selects a program; elsewhere, and
      // without a value, it names the chunk kind.
      if (command == kRender && (inlineValue || (i + 1 < argc && !LooksLikeOption(argv[i + 1])))) {
        options.program = value();
      } else {
        noValue();
        SetChunkKind(options, ChunkKind::Program);
      }
    } else if (token == "--select") {
      allow(kInfo | kRender | kSaveChunk | kSavePreset);
      options.program = value();
    } else if (token == "--preset") {
      allow(kInfo | kRender | kSaveChunk | kSavePreset);
      if (!options.presetFile.empty()) throw HostError("only one --preset file can be given");
      options.presetFile = value();
    } else if (token == "--set") {
      allow(kInfo | kRender | kSaveChunk | kSavePreset);
      options.settings.push_back(value());
    } else if (token == "-o" || token == "--output") {
      allow(kRender | kSaveChunk | kSavePreset);
      options.output = value();
    } else if (token == "--midi") {
      allow(kRender);
      if (!options.midiFile.empty()) throw HostError("only one --midi file can be given");
      options.midiFile = value();
    } else if (token == "--notes") {
      allow(kRender);
      options.noteFiles.push_back(value());
    } else if (token == "--note") {
      allow(kRender);
      options.noteSpecs.push_back(value());
    } else if (token == "--rate") {
      allow(kRender | kExportBank);
      options.sampleRate = int(ParseInteger(value(), "--rate", 1000, 768000));
    } else if (token == "--block") {
      allow(kRender | kExportBank);
      options.blockSize = int(ParseInteger(value(), "--block", 1, 65536));
    } else if (token == "--block-varying") {
      allow(kRender);
      options.varyingSeed = uint64_t(
          ParseInteger(value(), "--block-varying", 0, std::numeric_limits<int64_t>::max()));
    } else if (token == "--tail") {
      allow(kRender);
      options.tailSeconds = ParseDouble(value(), "--tail", 0.0, 3600.0);
    } else if (token == "--max-length") {
      allow(kRender);
      options.maxSeconds = ParseDouble(value(), "--max-length", 0.001, 1e6);
    } else if (token == "--float64") {
      allow(kRender);
      noValue();
      options.float64 = true;
    } else if (token == "--progress") {
      allow(kRender | kExportBank);
      noValue();
      options.progress = true;
    } else {
      throw HostError("unknown option '" + token + "' (try 'thudmaker --help')");
    }
  }
  return options;
}

} // namespace thudhost
