/*
 * Asks the dynamic loader which file holds this very function and returns that file's folder; a
 * bare name gives ".".
 */
#include "instrument/ModulePath.h"

#include <dlfcn.h>

std::string ModuleFolder() {
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&ModuleFolder), &info) || !info.dli_fname) return "";
  std::string path = info.dli_fname;
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}
