#pragma once
// The subcommands. Each returns the process exit code and throws HostError
// for anything that stops it.
#include "host/Options.h"
#include "host/Plugin.h"

#include <memory>

namespace thudhost {

int RunInfo(const Options& options);
int RunPrograms(const Options& options);
int RunRender(const Options& options);
int RunSaveChunk(const Options& options);
int RunLoadChunk(const Options& options);
int RunSavePreset(const Options& options);
int RunExportBank(const Options& options);
int RunValidate(const Options& options);
// Parses its own options (argv[1] is "snapshot").
int RunSnapshot(int argc, const char* const* argv);
// The editor in a window of its own, played live (argv[1] is "edit").
int RunEdit(int argc, const char* const* argv);

// Loads the plug-in named by the options (or the default), opens it and
// sets the sample rate and block size.
std::unique_ptr<Plugin> OpenPlugin(const std::string& path, double sampleRate, int32_t blockSize);

// The plug-in path from --plugin, else the default.
std::string PluginPathOf(const Options& options);

// Rejects positional arguments beyond the allowed count.
void CheckPositional(const Options& options, size_t allowed);

} // namespace thudhost
