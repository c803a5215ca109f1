#pragma once
// What the plug-in makes of a chunk file, told before it is loaded: a chunk
// without the header the plug-in writes is read as a bare program state from
// byte 0; state values outside 0..1 are clamped; bytes after one program's
// state are ignored. The header and sizes compared against come from a
// chunk the same plug-in gives. Main thread.
#include "host/Options.h"

#include <string>
#include <vector>

namespace thudhost {

// What to tell about loading `bytes` as `kind`, given a program chunk the
// plug-in wrote itself and its parameter count: one text per finding, without
// the file name. Empty when the chunk looks like one of the plug-in's own.
std::vector<std::string> ChunkFindings(const std::vector<char>& bytes, ChunkKind kind,
                                       const std::vector<char>& ownProgramChunk, int32_t numParams);

} // namespace thudhost
