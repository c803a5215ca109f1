// thudmaker save-preset: the plug-in's state as a preset text file.
#include "host/Commands.h"
#include "host/HostError.h"
#include "host/PluginState.h"

#include <cstdio>

namespace thudhost {

// Refuses positional arguments and requires -o. The plug-in is opened at 44100 Hz with 512-frame
// blocks, and the state options are applied before SavePresetFile writes its state.
int RunSavePreset(const Options& options) {
  CheckPositional(options, 0);
  if (options.output.empty()) throw HostError("save-preset needs an output file: -o FILE");
  std::unique_ptr<Plugin> plugin = OpenPlugin(PluginPathOf(options), 44100.0, 512);
  ApplyStateOptions(*plugin, options);
  // Read before saving, so the message names the program the options selected.
  const std::string name = plugin->CurrentProgramName();
  SavePresetFile(*plugin, options.output);
  std::printf("wrote %s: preset '%s'\n", options.output.c_str(), name.c_str());
  return 0;
}

} // namespace thudhost
