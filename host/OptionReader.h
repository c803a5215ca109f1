#pragma once
// One command's arguments read option by option: "--name=value" and
// "--name value" alike. Main thread of the command-line host; allocates.
#include "host/HostError.h"

#include <string>

namespace thudhost {

class OptionReader {
public:
  // Reads argv[first..argc-1].
  OptionReader(int argc, const char* const* argv, int first)
      : count(argc), args(argv), next(first) {}

  // Moves to the next argument; false when none is left.
  bool Next() {
    if (next >= count) return false;
    token = args[next++];
    hasInline = false;
    const size_t equals = token.find('=');
    if (token.rfind("--", 0) == 0 && equals != std::string::npos) {
      inlineValue = token.substr(equals + 1);
      token.resize(equals);
      hasInline = true;
    }
    return true;
  }
  // The current argument (an option without its "=value").
  const std::string& Token() const { return token; }
  // The current option's value: after its "=", else the next argument.
  // Throws HostError when there is none.
  std::string Value() {
    if (hasInline) return inlineValue;
    if (next >= count) throw HostError("option '" + token + "' needs a value");
    return args[next++];
  }

private:
  int count;
  const char* const* args;
  int next;
  std::string token, inlineValue;
  bool hasInline = false;
};

} // namespace thudhost
