#pragma once
// Files named by UTF-8 paths, the form every path takes inside the instrument
// and its host (preset files, waveform files, renders). On Windows the path is
// converted to UTF-16 and opened with the wide-character services, so names
// outside the system code page work too. Any thread; no state.
#include <cstdio>
#include <filesystem>
#include <string>

namespace Grindwerk {

// The file-system path of a UTF-8 text (for the standard streams and
// std::filesystem).
std::filesystem::path PathFromUtf8(const std::string& utf8);

// The UTF-8 text of a file-system path.
std::string Utf8FromPath(const std::filesystem::path& path);

// std::fopen with a UTF-8 path; null on failure or for a null argument.
std::FILE* OpenUtf8File(const char* path, const char* mode);

} // namespace Grindwerk
