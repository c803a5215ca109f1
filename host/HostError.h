#pragma once
// The one error type of the command-line host. Its text is printed after
// "thudmaker: " as a single line on stderr, and the process exits non-zero.
#include <stdexcept>
#include <string>

namespace thudhost {

class HostError : public std::runtime_error {
public:
  explicit HostError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace thudhost
