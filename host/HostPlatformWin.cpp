/*
 * Windows versions of the platform functions. Each UTF-8 path is widened through
 * Grindwerk::PathFromUtf8 and passed to the wide Win32 or CRT call, and wide text coming back is
 * turned into UTF-8. A path that fails conversion becomes empty, and each caller reports that as
 * ENOENT or as an unusable path instead of calling the system.
 */
#include "host/HostPlatform.h"

#include "synth/Utf8File.h"

#include <windows.h>

#include <psapi.h>

#include <fcntl.h>
#include <io.h>
#include <shellapi.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace thudhost {

namespace {

// Any conversion failure yields an empty string, the same as an empty input, and callers treat
// both alike.
std::wstring WidePath(const std::string& path) {
  try {
    return Grindwerk::PathFromUtf8(path).wstring();
  } catch (...) { // not UTF-8
    return std::wstring();
  }
}

std::string Utf8(const std::wstring& text) {
  return Grindwerk::Utf8FromPath(std::filesystem::path(text));
}

} // namespace

PathInfo StatPath(const std::string& path) {
  PathInfo info;
  struct _stat64 st {};
  const std::wstring wide = WidePath(path);
  if (wide.empty() || ::_wstat64(wide.c_str(), &st) != 0) {
    // errno is read only when _wstat64 itself failed; a failed conversion reports ENOENT.
    info.error = wide.empty() ? ENOENT : errno;
    return info;
  }
  info.exists = true;
  info.regular = (st.st_mode & _S_IFMT) == _S_IFREG;
  info.directory = (st.st_mode & _S_IFMT) == _S_IFDIR;
  info.size = int64_t(st.st_size);
  return info;
}

int CreateFolder(const std::string& path) {
  const std::wstring wide = WidePath(path);
  if (wide.empty()) return ENOENT;
  return ::_wmkdir(wide.c_str()) == 0 ? 0 : errno;
}

std::string ExecutablePath() {
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    // A truncated name comes back with n equal to the buffer size, so only n below the size means
    // the whole name fit.
    const DWORD n = GetModuleFileNameW(nullptr, name.data(), DWORD(name.size()));
    if (n == 0) return std::string();
    if (n < name.size()) return Utf8(std::wstring(name.data(), n));
    if (name.size() >= 32768) return std::string();
    // Doubles from MAX_PATH (260 → 520 → …) and gives up past 32768 characters.
    name.resize(name.size() * 2);
  }
}

bool StderrIsTerminal() {
  return ::_isatty(::_fileno(stderr)) != 0;
}

long long ResidentBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  if (!::GetProcessMemoryInfo(::GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<long long>(counters.WorkingSetSize);
}

void* LoadModule(const std::string& path, std::string& error) {
  const std::wstring wide = WidePath(path);
  wchar_t full[32768] = L"";
  // A plain file name means the file in the current folder, never one found
  // on the system's search path.
  if (wide.empty() || GetFullPathNameW(wide.c_str(), 32768, full, nullptr) == 0) {
    error = "not a usable path";
    return nullptr;
  }
  // With a full path, this flag makes the module's own dependencies be searched for in its folder
  // first.
  HMODULE module = LoadLibraryExW(full, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!module) {
    const DWORD code = GetLastError();
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<LPWSTR>(&text), 0, nullptr);
    // The system allocates the text for FORMAT_MESSAGE_ALLOCATE_BUFFER, so it is released with
    // LocalFree; with no text, the code number stands in.
    error = text ? Utf8(text) : "error " + std::to_string(code);
    if (text) LocalFree(text);
    // System messages end in CR LF; trailing breaks and spaces go first, then only the first line
    // is kept, and an empty result falls back to the code.
    while (!error.empty() && (error.back() == '\n' || error.back() == '\r' || error.back() == ' '))
      error.pop_back();
    const size_t newline = error.find_first_of("\r\n");
    if (newline != std::string::npos) error.resize(newline);
    if (error.empty()) error = "error " + std::to_string(code);
  }
  return module;
}

void* ModuleSymbol(void* module, const char* name) {
  if (!module) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

void UnloadModule(void* module) {
  if (module) FreeLibrary(static_cast<HMODULE>(module));
}

void PrepareProcess(int& argc, char**& argv) {
  ::_setmode(::_fileno(stdout), _O_BINARY);
  ::_setmode(::_fileno(stderr), _O_BINARY);
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  // On failure argc and argv stay as the runtime built them.
  if (!wide) return;
  // Kept for the life of the process, as argv is.
  static std::vector<std::string> texts;
  static std::vector<char*> pointers;
  texts.clear();
  for (int i = 0; i < count; ++i)
    texts.push_back(Utf8(wide[i]));
  // The wide array is one block from the system, freed once its strings are copied.
  LocalFree(wide);
  // Pointers are taken only after every string is in place, because growing texts can move the
  // strings' buffers.
  pointers.clear();
  for (std::string& t : texts)
    pointers.push_back(t.data());
  // A null entry ends argv, as a C argv is ended.
  pointers.push_back(nullptr);
  argc = count;
  argv = pointers.data();
}

} // namespace thudhost
