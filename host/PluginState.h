#pragma once
// The plug-in state a command sets up before its work: state chunks
// (dispatcher opcodes 23/24), program selection (29 names, 2 selects) and
// parameters by name (8 names, set through setParameter).
#include "host/Options.h"
#include "host/Plugin.h"

#include "presets/ZidEVorodProgram.h"

#include <string>
#include <vector>

namespace thudhost {

// The whole file. Throws HostError when it cannot be read, is not a regular
// file, is too large, or is empty (unless emptyAllowed).
std::vector<char> ReadFileBytes(const std::string& path, const std::string& what,
                                bool emptyAllowed = false);
void WriteFileBytes(const std::string& path, const std::vector<char>& bytes);

// The kind of a chunk file when the command line does not say: a file
// longer than a header plus one double per parameter holds a bank.
ChunkKind GuessChunkKind(const std::vector<char>& bytes, int32_t numParams);

// Gives the chunk to the plug-in; true when it accepted it.
bool LoadChunk(Plugin& plugin, std::vector<char>& bytes, ChunkKind kind);
// Asks the plug-in for its current state. Throws HostError when it gives none.
std::vector<char> SaveChunk(Plugin& plugin, ChunkKind kind);

// The program index for a number or an exact name. Throws HostError.
int32_t FindProgram(Plugin& plugin, const std::string& numberOrName);

struct ParameterSetting {
  int32_t index = -1;
  float value = 0.0f;
};
// Resolves "NAME=VALUE": NAME is a display name or preset-file key in any
// letter case; VALUE a number 0..1, a choice name, "On"/"Off" or a quantity
// with its unit (see ParameterTexts::ReadValue). Throws HostError
// "--set 'NAME=VALUE': ..." for a malformed setting, an unknown name (with
// close matches), a unit that does not fit or a value out of range.
ParameterSetting ResolveSetting(Plugin& plugin, const std::string& setting);

struct ChunkLoad {
  ChunkKind kind = ChunkKind::Unspecified; // the kind the chunk was given as
  bool accepted = false;                   // the plug-in's answer
  std::string rejection;                   // what was wrong with a chunk not accepted
};
// Reads a chunk file and gives it to the plug-in as `kind` (guessed from the
// size when Unspecified). An accepted chunk that is damaged or foreign (no
// header, values out of range, extra bytes) is warned about when report is
// set. Throws HostError when the file cannot be read.
ChunkLoad LoadChunkFile(Plugin& plugin, const std::string& path, ChunkKind kind, bool report);
// "the plug-in did not accept the chunk 'PATH' (why)".
std::string RejectionMessage(const std::string& path, const ChunkLoad& load);

// The plug-in's parameter values (getParameter) and current program name as
// a program record.
ZidEVorodProgram CaptureRecord(Plugin& plugin);

// Loads a preset text file into the plug-in the way its editor does: every
// value the record holds is set with setParameter (index order), then the
// current program takes the record's name (opcode 4). report: warn about
// lines ignored, values read as 0 or clamped and keys missing. Throws
// HostError when the file cannot be read.
void LoadPresetFile(Plugin& plugin, const std::string& path, bool report = true);
// Writes the plug-in's parameter values (getParameter) and current program
// name as a preset text file. Throws HostError when it cannot be written.
void SavePresetFile(Plugin& plugin, const std::string& path);

// Applies the state options in order: chunk (an unaccepted chunk is an
// error), program, preset file, parameter settings. report: print the
// warnings about the chunk and preset files (once per command, not per
// instance).
void ApplyStateOptions(Plugin& plugin, const Options& options, bool report = true);

} // namespace thudhost
