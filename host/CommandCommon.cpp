/*
 * Helpers shared by the commands: choosing the plug-in path, loading and preparing a plug-in, and
 * refusing surplus positional arguments.
 */
#include "host/Commands.h"
#include "host/HostError.h"

namespace thudhost {

std::string PluginPathOf(const Options& options) {
  return options.pluginPath.empty() ? DefaultPluginPath() : options.pluginPath;
}

// Opens the plug-in before giving it its sample rate and block size.
std::unique_ptr<Plugin> OpenPlugin(const std::string& path, double sampleRate, int32_t blockSize) {
  std::unique_ptr<Plugin> plugin = Plugin::Load(path);
  plugin->Open();
  plugin->Configure(sampleRate, blockSize);
  return plugin;
}

void CheckPositional(const Options& options, size_t allowed) {
  if (options.positional.size() > allowed)
    throw HostError("unexpected argument '" + options.positional[allowed] + "'");
}

} // namespace thudhost
