#pragma once
// Reading data files that must be regular files. Opening never waits: a FIFO,
// a device or a directory named like a data file is refused as a file that
// cannot be opened. Any thread; allocates only the bytes read.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace Grindwerk {

// Reads at most `maxBytes` bytes from the start of the regular file at `path`
// into `bytes`. False (bytes empty) when the path cannot be opened or is not
// a regular file.
bool ReadRegularFile(const std::string& path, std::size_t maxBytes,
                     std::vector<unsigned char>& bytes);

// The regular file at `path` opened for reading in binary mode; null when it
// cannot be opened or is not a regular file. The caller closes it.
std::FILE* OpenRegularFile(const char* path);

} // namespace Grindwerk
