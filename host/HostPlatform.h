#pragma once
// What the command-line host needs from the operating system: file-system
// queries and folders by UTF-8 path, its own executable, the terminal, and
// loading plug-in modules (dlopen on Linux, LoadLibraryW on Windows). One
// implementation per platform (HostPlatformPosix.cpp, HostPlatformWin.cpp).
// Any thread; no state of its own.
#include <cstdint>
#include <string>

namespace thudhost {

// Characters that end a folder name in a path, and the one to join with.
#ifdef _WIN32
constexpr const char* kPathSeparators = "/\\";
constexpr char kPathSeparator = '\\';
#else
constexpr const char* kPathSeparators = "/";
constexpr char kPathSeparator = '/';
#endif

// What is at a path.
struct PathInfo {
  bool exists = false;
  bool regular = false;   // a regular file
  bool directory = false; // a folder
  int64_t size = 0;       // bytes, for a regular file
  int error = 0;          // errno value when it does not exist
};
PathInfo StatPath(const std::string& path);

// Creates one folder; 0, or the errno value of the failure.
int CreateFolder(const std::string& path);

// Full path of the running executable (UTF-8); empty when unknown.
std::string ExecutablePath();

// True when standard error goes to a terminal.
bool StderrIsTerminal();

// Resident memory of this process in bytes (the working set on Windows); 0
// when unknown.
long long ResidentBytes();

// A plug-in module: loaded, searched for a symbol, unloaded. LoadModule
// returns null and a one-line reason on failure.
void* LoadModule(const std::string& path, std::string& error);
void* ModuleSymbol(void* module, const char* name);
void UnloadModule(void* module);

// Called first in main: on Windows the arguments become UTF-8 (from the wide
// command line) and standard output and error write bytes unchanged (no
// line-ending translation), so texts and files match the Linux host's.
void PrepareProcess(int& argc, char**& argv);

} // namespace thudhost
