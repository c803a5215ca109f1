// thudmaker edit on Windows: the live editor window is a Linux feature of the
// command-line host (libX11 and ALSA); on Windows a host application shows the
// editor of Thudmaker.dll, and `thudmaker snapshot` draws its pages.
#include "host/Commands.h"

#include <cstdio>

namespace thudhost {

int RunEdit(int, const char* const*) {
  std::fprintf(stderr, "thudmaker: edit is not available in the Windows build; open "
                       "Thudmaker.dll in a host, or use 'thudmaker snapshot' for pictures of "
                       "the editor\n");
  return 2;
}

} // namespace thudhost
