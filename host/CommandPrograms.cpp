// thudmaker programs: program numbers and names, grouped by section.
#include "host/Commands.h"
#include "host/Sections.h"

#include <cinttypes>
#include <cstdio>

namespace thudhost {

// Prints a heading before each section-named program. Index 0 also gets "(no section)" when it is
// not a section, so every program row falls under a heading. A blank line separates each later
// group.
int RunPrograms(const Options& options) {
  CheckPositional(options, 0);
  std::unique_ptr<Plugin> plugin = OpenPlugin(PluginPathOf(options), 44100.0, 512);
  const int32_t count = plugin->NumPrograms();
  for (int32_t i = 0; i < count; ++i) {
    const std::string name = plugin->ProgramName(i);
    if (IsSectionName(name) || i == 0) {
      if (i > 0) std::printf("\n");
      std::printf("%s\n", IsSectionName(name) ? SectionTitle(name).c_str() : "(no section)");
    }
    std::printf("  %3" PRId32 "  %s\n", i, name.c_str());
  }
  std::fflush(stdout);
  return 0;
}

} // namespace thudhost
