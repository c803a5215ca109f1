#pragma once
// Program sections: a program whose name is enclosed in '#' ("#BASS SECTION#")
// opens a section that runs to the next such program. Pure functions.
#include <string>

namespace thudhost {

inline bool IsSectionName(const std::string& name) {
  return name.size() >= 2 && name.front() == '#' && name.back() == '#';
}

// The section's title: the name without its '#' marks.
inline std::string SectionTitle(const std::string& name) {
  return IsSectionName(name) ? name.substr(1, name.size() - 2) : name;
}

} // namespace thudhost
