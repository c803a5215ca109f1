/*
 * Finds the folder of the loaded plug-in file on Windows by looking up the module that holds this
 * function, reading its wide file name, cutting it at the last separator and converting that
 * folder to UTF-8.
 */
#include "instrument/ModulePath.h"

#include "synth/Utf8File.h"

#include <windows.h>

#include <vector>

std::string ModuleFolder() {
  HMODULE module = nullptr;
  if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                              GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                          reinterpret_cast<LPCWSTR>(&ModuleFolder), &module))
    return "";
  // Long paths may exceed MAX_PATH: grow until the name fits.
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    const DWORD n = GetModuleFileNameW(module, name.data(), DWORD(name.size()));
    if (n == 0) return "";
    // A result equal to the buffer size means the name was cut short, so only a shorter one is
    // taken.
    if (n < name.size()) {
      name.resize(n);
      break;
    }
    // From MAX_PATH the buffer doubles; once it has reached 32768 characters and still falls
    // short, the lookup gives up.
    if (name.size() >= 32768) return "";
    name.resize(name.size() * 2);
  }
  const std::wstring path(name.begin(), name.end());
  const size_t slash = path.find_last_of(L"\\/");
  if (slash == std::wstring::npos) return ".";
  return Grindwerk::Utf8FromPath(std::filesystem::path(path.substr(0, slash)));
}
