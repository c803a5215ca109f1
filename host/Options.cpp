/*
 * Turns argv into an Options record. argv[1] must be a help form or a command word, which maps to
 * one CommandBit. Each later argument is either a positional value or an option found in
 * kOptionTable. Each entry there names the commands that accept the option, whether it takes a
 * value, and a function that parses the value and stores it in Options. Options apply in
 * command-line order, so a scalar option given twice keeps its last value while list options
 * accumulate. Checks that involve several options run after the loop.
 */
#include "host/Options.h"

#include "host/HostError.h"
#include "host/Numbers.h"

#include <limits>

namespace thudhost {

namespace {

// Each command owns one bit, so an option's accepted commands form a mask; kEvery, 255, is all
// eight bits.
enum CommandBit : unsigned {
  kInfo = 1,
  kRender = 2,
  kSaveChunk = 4,
  kLoadChunk = 8,
  kSavePreset = 16,
  kExportBank = 32,
  kPrograms = 64,
  kValidate = 128,
  kEvery = 255,
  // The commands that set up a plug-in state before their work.
  kStateCommands = kInfo | kRender | kSaveChunk | kSavePreset,
  // The commands that write WAV files.
  kWriteWav = kRender | kExportBank,
};

struct CommandName {
  const char* name;
  unsigned bit;
};

const CommandName kCommands[] = {
    {"info", kInfo},
    {"programs", kPrograms},
    {"render", kRender},
    {"save-chunk", kSaveChunk},
    {"load-chunk", kLoadChunk},
    {"save-preset", kSavePreset},
    {"export-bank", kExportBank},
    {"validate", kValidate},
};

unsigned CommandBitOf(const std::string& command) {
  for (const CommandName& c : kCommands)
    if (command == c.name) return c.bit;
  // 0 means no such command; ParseCommand refuses it before any mask test.
  return 0;
}

// A token that is an option name rather than a value ("-" alone and
// negative numbers are values).
bool LooksLikeOption(const std::string& token) {
  // "-" alone is one character, and "-3" or "-0.5" parse as finite numbers, so all are values.
  // "--" and "-inf" count as options.
  return token.size() > 1 && token[0] == '-' && !ToDouble(token);
}

ChunkKind ParseChunkKind(const std::string& text) {
  if (text == "bank") return ChunkKind::Bank;
  if (text == "program") return ChunkKind::Program;
  throw HostError("--kind: '" + text + "' is neither 'bank' nor 'program'");
}

SampleFormat ParseFormat(const std::string& text) {
  if (text == "float" || text == "32f") return SampleFormat::Float32;
  if (text == "24") return SampleFormat::Pcm24;
  if (text == "16") return SampleFormat::Pcm16;
  throw HostError("--format: '" + text + "' is not one of float, 24, 16");
}

int ParseRate(const std::string& text) {
  const int64_t rate = ParseInteger(text, "--rate", 1, kMaxSampleRate);
  // A rate that passes the wide range check but lies below kMinSampleRate, such as 8000, gets this
  // longer explanation.
  if (rate < kMinSampleRate)
    throw HostError("--rate " + text + " is below " + std::to_string(kMinSampleRate) +
                    " Hz, the lowest rate the plug-in renders correctly (its equalizer's 4400 Hz "
                    "shelf must lie below half the sample rate)");
  return int(rate);
}

// "CH=PROGRAM", CH a MIDI channel 1..16.
ChannelProgram ParseChannelProgram(const std::string& text) {
  const size_t equals = text.find('=');
  // The text is split at the first '=', so the program part may itself contain '='. "10=" and "=1"
  // are refused, while "10=1" gives channel 10 and program "1".
  if (equals == std::string::npos || equals == 0 || equals + 1 == text.size())
    throw HostError("--channel-program '" + text + "': expected CHANNEL=PROGRAM, e.g. 10=1");
  ChannelProgram mapping;
  mapping.channel = int(
      ParseInteger(std::string_view(text).substr(0, equals), "--channel-program channel", 1, 16));
  mapping.program = text.substr(equals + 1);
  return mapping;
}

// One option: its names, the commands that take it, whether it takes a
// value, and what it does with the value ("" for flags).
struct OptionSpec {
  const char* name;
  const char* alias; // short form or synonym, nullptr when none
  unsigned commands;
  bool takesValue;
  // Captureless lambdas in the table convert to this pointer. Flags receive an empty value string.
  void (*apply)(Options& options, const std::string& value);
};

const OptionSpec kOptionTable[] = {
    // Every command.
    {"--help", "-h", kEvery, false, [](Options& o, const std::string&) { o.help = true; }},
    {"--plugin", nullptr, kEvery, true, [](Options& o, const std::string& v) { o.pluginPath = v; }},
    // Plug-in state.
    {"--chunk", nullptr, kStateCommands, true,
     [](Options& o, const std::string& v) { o.chunkFile = v; }},
    {"--kind", nullptr, kStateCommands | kLoadChunk, true,
     [](Options& o, const std::string& v) { o.chunkKind = ParseChunkKind(v); }},
    {"--program", "--select", kStateCommands, true,
     [](Options& o, const std::string& v) { o.program = v; }},
    {"--preset", nullptr, kStateCommands, true,
     [](Options& o, const std::string& v) {
       // Unlike --set or --notes, a second --preset is an error rather than an addition.
       if (!o.presetFile.empty()) throw HostError("only one --preset file can be given");
       o.presetFile = v;
     }},
    {"--set", nullptr, kStateCommands, true,
     [](Options& o, const std::string& v) { o.settings.push_back(v); }},
    // Render input.
    {"--midi", nullptr, kRender, true,
     [](Options& o, const std::string& v) {
       if (!o.midiFile.empty()) throw HostError("only one --midi file can be given");
       o.midiFile = v;
     }},
    {"--notes", nullptr, kRender, true,
     [](Options& o, const std::string& v) { o.noteFiles.push_back(v); }},
    {"--note", nullptr, kRender, true,
     [](Options& o, const std::string& v) { o.noteSpecs.push_back(v); }},
    {"--bpm", nullptr, kRender, true,
     [](Options& o, const std::string& v) { o.bpm = ParseDouble(v, "--bpm", 20.0, 999.0); }},
    {"--channel-program", nullptr, kRender, true,
     [](Options& o, const std::string& v) {
       const ChannelProgram mapping = ParseChannelProgram(v);
       // Each channel can be mapped only once. A repeat is refused rather than replacing the
       // earlier program.
       for (const ChannelProgram& earlier : o.channelPrograms)
         if (earlier.channel == mapping.channel)
           throw HostError("--channel-program: channel " + std::to_string(mapping.channel) +
                           " is mapped twice");
       o.channelPrograms.push_back(mapping);
     }},
    // Rendering.
    {"--rate", nullptr, kWriteWav, true,
     [](Options& o, const std::string& v) { o.sampleRate = ParseRate(v); }},
    {"--block", nullptr, kWriteWav, true,
     [](Options& o, const std::string& v) {
       o.blockSize = int(ParseInteger(v, "--block", 1, 65536));
     }},
    {"--block-varying", nullptr, kRender, true,
     [](Options& o, const std::string& v) {
       // ParseInteger reads signed values, so the upper bound is int64_t's maximum before the
       // value is stored unsigned.
       o.varyingSeed =
           uint64_t(ParseInteger(v, "--block-varying", 0, std::numeric_limits<int64_t>::max()));
     }},
    {"--tail", nullptr, kRender, true,
     [](Options& o, const std::string& v) {
       o.tailSeconds = ParseDouble(v, "--tail", 0.0, 3600.0);
     }},
    {"--max-length", nullptr, kRender, true,
     [](Options& o, const std::string& v) {
       // The lower bound keeps the longest accepted render positive.
       o.maxSeconds = ParseDouble(v, "--max-length", 0.001, 1e6);
     }},
    {"--float64", nullptr, kRender, false,
     [](Options& o, const std::string&) { o.float64 = true; }},
    {"--progress", nullptr, kWriteWav, false,
     [](Options& o, const std::string&) { o.progress = true; }},
    // Validation.
    {"--seed", nullptr, kValidate, true,
     [](Options& o, const std::string& v) {
       o.seed = uint64_t(ParseInteger(v, "--seed", 0, std::numeric_limits<int64_t>::max()));
     }},
    {"--seconds", nullptr, kValidate, true,
     [](Options& o, const std::string& v) {
       o.seconds = ParseDouble(v, "--seconds", 1.0, 86400.0);
     }},
    // Output file.
    {"--output", "-o", kRender | kSaveChunk | kSavePreset, true,
     [](Options& o, const std::string& v) { o.output = v; }},
    {"--format", nullptr, kWriteWav, true,
     [](Options& o, const std::string& v) { o.format = ParseFormat(v); }},
    {"--dither", nullptr, kWriteWav, false,
     [](Options& o, const std::string&) { o.dither = true; }},
    {"--normalize", nullptr, kWriteWav, true,
     [](Options& o, const std::string& v) {
       o.normalizeDb = ParseDouble(v, "--normalize", -100.0, 0.0);
     }},
};

const OptionSpec* FindOption(const std::string& token) {
  for (const OptionSpec& spec : kOptionTable)
    if (token == spec.name || (spec.alias && token == spec.alias)) return &spec;
  return nullptr;
}

// Options that changed meaning: a clear word instead of a wrong guess.
void RejectRetiredOption(const std::string& token) {
  // This runs before the table lookup so that '--bank' gets this message instead of 'unknown
  // option'.
  if (token == "--bank")
    throw HostError("option '--bank' is gone: give the chunk kind with '--kind bank'");
}

// The command word: argv[1].
unsigned ParseCommand(const std::string& first, Options& options) {
  const unsigned command = CommandBitOf(first);
  if (command == 0) {
    // An option placed before the command word, e.g. "--rate 48000 render", gets its own message.
    if (LooksLikeOption(first)) throw HostError("unknown option '" + first + "' before a command");
    throw HostError("unknown command '" + first + "' (try 'thudmaker --help')");
  }
  options.command = first;
  return command;
}

// The value of an option: "--name=value", or the next argument when that is
// not itself an option.
std::string TakeValue(const std::string& token, const std::optional<std::string>& inlineValue,
                      int argc, const char* const* argv, int& i) {
  // An inline value wins even when empty: "--output=" yields an empty string.
  if (inlineValue) return *inlineValue;
  // A next argument that looks like an option is not taken as the value. So "--output --rate"
  // fails here, while "--bpm -5" passes "-5" on to the range check.
  if (i + 1 >= argc || LooksLikeOption(argv[i + 1])) {
    if (token == "--program" || token == "--select")
      throw HostError("option '" + token +
                      "' needs a program number or name (the chunk kind is given with "
                      "'--kind program')");
    throw HostError("option '" + token + "' needs a value");
  }
  // Advancing i makes the main loop skip the consumed value.
  return argv[++i];
}

} // namespace

Options ParseOptions(int argc, const char* const* argv) {
  Options options;
  if (argc < 2) throw HostError("no command given (try 'thudmaker --help')");
  const std::string first = argv[1];
  // Help is recognised as a command word only here; a later --help goes through the table and just
  // sets help.
  if (first == "-h" || first == "--help" || first == "help") {
    options.command = "help";
    options.help = true;
    return options;
  }
  const unsigned command = ParseCommand(first, options);

  for (int i = 2; i < argc; ++i) {
    std::string token = argv[i];
    // Words that are not options are kept in order as positional arguments.
    if (!LooksLikeOption(token)) {
      options.positional.push_back(token);
      continue;
    }
    // After "--" every argument is positional, even one that starts with '-'.
    if (token == "--") {
      for (++i; i < argc; ++i)
        options.positional.push_back(argv[i]);
      break;
    }
    std::optional<std::string> inlineValue;
    const size_t equals = token.find('=');
    // Only tokens starting with "--" are split at '='. "-o=x" stays whole and is reported as an
    // unknown option.
    if (token.rfind("--", 0) == 0 && equals != std::string::npos) {
      inlineValue = token.substr(equals + 1);
      token.resize(equals);
    }
    RejectRetiredOption(token);
    const OptionSpec* spec = FindOption(token);
    if (!spec) throw HostError("unknown option '" + token + "' (try 'thudmaker --help')");
    // The command has exactly one bit set, so the AND is non-zero only when the option lists this
    // command.
    if (!(command & spec->commands))
      throw HostError("option '" + token + "' does not apply to '" + options.command + "'");
    if (spec->takesValue) {
      spec->apply(options, TakeValue(token, inlineValue, argc, argv, i));
    } else {
      // Flags refuse an "=value" part, e.g. "--dither=1".
      if (inlineValue) throw HostError("option '" + token + "' takes no value");
      spec->apply(options, "");
    }
  }
  // This check runs after the loop, so the order of --dither and --format does not matter. The
  // default format is Float32, so --dither also needs an explicit --format 24 or 16.
  if (options.dither && options.format == SampleFormat::Float32)
    throw HostError("--dither applies to --format 24 or 16 only");
  return options;
}

} // namespace thudhost
