// thudmaker save-chunk / load-chunk: the plug-in's state as a file.
#include "host/Commands.h"
#include "host/HostError.h"
#include "host/PluginState.h"

#include <cstdio>

namespace thudhost {

int RunSaveChunk(const Options& options) {
  CheckPositional(options, 0);
  if (options.chunkKind == ChunkKind::Unspecified)
    throw HostError("save-chunk needs the chunk kind: --kind bank or --kind program");
  if (options.output.empty()) throw HostError("save-chunk needs an output file: -o FILE");
  std::unique_ptr<Plugin> plugin = OpenPlugin(PluginPathOf(options), 44100.0, 512);
  // --kind names the chunk saved; a --chunk given here is read with its
  // own kind guessed from its size.
  Options state = options;
  state.chunkKind = ChunkKind::Unspecified;
  ApplyStateOptions(*plugin, state);
  const std::vector<char> bytes = SaveChunk(*plugin, options.chunkKind);
  WriteFileBytes(options.output, bytes);
  std::printf("wrote %s: %s chunk, %zu bytes\n", options.output.c_str(),
              options.chunkKind == ChunkKind::Bank ? "bank" : "program", bytes.size());
  return 0;
}

int RunLoadChunk(const Options& options) {
  CheckPositional(options, 1);
  if (options.positional.empty()) throw HostError("load-chunk needs a chunk file");
  const std::string& path = options.positional.front();
  ReadFileBytes(path, "chunk file"); // a missing file is reported before loading the plug-in
  std::unique_ptr<Plugin> plugin = OpenPlugin(PluginPathOf(options), 44100.0, 512);
  const ChunkLoad load = LoadChunkFile(*plugin, path, options.chunkKind, true);
  std::printf("kind:     %s\n", load.kind == ChunkKind::Bank ? "bank" : "program");
  std::printf("program:  %s\n", plugin->CurrentProgramName().c_str());
  std::printf("accepted: %s\n", load.accepted ? "yes" : "no");
  std::fflush(stdout);
  if (!load.accepted) throw HostError(RejectionMessage(path, load));
  return 0;
}

} // namespace thudhost
