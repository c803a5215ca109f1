#include "host/HostPlatform.h"

#include <cstdio>

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace thudhost {

PathInfo StatPath(const std::string& path) {
  PathInfo info;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    info.error = errno;
    return info;
  }
  info.exists = true;
  info.regular = S_ISREG(st.st_mode);
  info.directory = S_ISDIR(st.st_mode);
  info.size = int64_t(st.st_size);
  return info;
}

int CreateFolder(const std::string& path) {
  return ::mkdir(path.c_str(), 0777) == 0 ? 0 : errno;
}

std::string ExecutablePath() {
  std::vector<char> exe(4096, '\0');
  const ssize_t length = ::readlink("/proc/self/exe", exe.data(), exe.size() - 1);
  return length > 0 ? std::string(exe.data(), size_t(length)) : std::string();
}

bool StderrIsTerminal() {
  return ::isatty(STDERR_FILENO) != 0;
}

long long ResidentBytes() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long long pages = 0, resident = 0;
  const int got = std::fscanf(f, "%lld %lld", &pages, &resident);
  std::fclose(f);
  return got == 2 ? resident * ::sysconf(_SC_PAGESIZE) : 0;
}

void* LoadModule(const std::string& path, std::string& error) {
  // dlopen searches the library path for names without a slash; a file name
  // given on the command line means the file in the current directory.
  const std::string openPath = path.find('/') == std::string::npos ? "./" + path : path;
  dlerror();
  void* module = dlopen(openPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!module) {
    // dlerror() texts are one line; keep only the first line all the same.
    const char* text = dlerror();
    error = text ? text : "unknown error";
    const size_t newline = error.find('\n');
    if (newline != std::string::npos) error.resize(newline);
  }
  return module;
}

void* ModuleSymbol(void* module, const char* name) {
  return module ? dlsym(module, name) : nullptr;
}

void UnloadModule(void* module) {
  if (module) dlclose(module);
}

void PrepareProcess(int&, char**&) {}

} // namespace thudhost
