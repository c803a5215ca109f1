#pragma once
// Names matched the way people type them: letter case ignored (ASCII), and
// close matches (a typing error or two, or a part of the name) for error
// messages. Pure functions; any thread; allocates.
#include <string>
#include <string_view>
#include <vector>

namespace thudhost {

bool SameIgnoringCase(std::string_view a, std::string_view b);

// The candidates close to `wanted`, closest first, each once, at most `limit`:
// those that contain it or are contained in it (3 letters or more), and those
// within one edit per three letters of `wanted` (at least one). Letter case
// is ignored.
std::vector<std::string> CloseMatches(std::string_view wanted,
                                      const std::vector<std::string>& candidates, size_t limit = 6);

// "a, b, c".
std::string JoinedList(const std::vector<std::string>& items);

} // namespace thudhost
