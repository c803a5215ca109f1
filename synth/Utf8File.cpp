#include "synth/Utf8File.h"

namespace Grindwerk {

std::filesystem::path PathFromUtf8(const std::string& utf8) {
  // u8path: UTF-8 on every system; on Windows it becomes the UTF-16 path.
  return std::filesystem::u8path(utf8);
}

std::string Utf8FromPath(const std::filesystem::path& path) {
  return path.u8string();
}

std::FILE* OpenUtf8File(const char* path, const char* mode) {
  if (!path || !mode) return nullptr;
#ifdef _WIN32
  std::wstring wideMode;
  for (const char* m = mode; *m; ++m)
    wideMode.push_back(wchar_t(*m));
  try {
    return ::_wfopen(PathFromUtf8(path).c_str(), wideMode.c_str());
  } catch (...) { // a text that is not UTF-8
    return nullptr;
  }
#else
  return std::fopen(path, mode);
#endif
}

} // namespace Grindwerk
