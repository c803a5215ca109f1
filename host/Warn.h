#pragma once
// Warnings: one "thudmaker: warning: ..." line each on stderr. The command
// goes on; the exit status is not changed. Main thread.
#include <string>

namespace thudhost {

void Warn(const std::string& message);

} // namespace thudhost
