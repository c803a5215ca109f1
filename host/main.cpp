// thudmaker: a command-line host that loads a VST 2.4 plug-in file, shows
// what it offers, renders notes through it and moves its state in and out.
#include "host/Commands.h"
#include "host/HostError.h"
#include "host/HostPlatform.h"
#include "host/Options.h"

#include <cstdio>
#include <exception>
#include <new>
#include <string>

namespace {

// Replaces newlines and carriage returns with spaces so each error stays one line on standard
// error. Standard output is flushed first, so text already printed comes before the error when
// both streams share a terminal. Returns 1, which main uses as the exit status.
int Fail(const std::string& message) {
  std::string line = message;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  std::fflush(stdout);
  std::fprintf(stderr, "thudmaker: %s\n", line.c_str());
  return 1;
}

// "snapshot" and "edit" are handed the raw arguments before ParseOptions runs, so they parse their
// own arguments. For every other command, help wins over the command name. An unknown name throws
// HostError, which main turns into exit status 1.
int Run(int argc, char** argv) {
  using namespace thudhost;
  if (argc >= 2 && std::string(argv[1]) == "snapshot") return RunSnapshot(argc, argv);
  if (argc >= 2 && std::string(argv[1]) == "edit") return RunEdit(argc, argv);
  const Options options = ParseOptions(argc, argv);
  if (options.help) {
    std::fputs(UsageText(), stdout);
    return 0;
  }
  if (options.command == "info") return RunInfo(options);
  if (options.command == "programs") return RunPrograms(options);
  if (options.command == "render") return RunRender(options);
  if (options.command == "save-chunk") return RunSaveChunk(options);
  if (options.command == "load-chunk") return RunLoadChunk(options);
  if (options.command == "save-preset") return RunSavePreset(options);
  if (options.command == "export-bank") return RunExportBank(options);
  if (options.command == "validate") return RunValidate(options);
  throw HostError("unknown command '" + options.command + "'");
}

} // namespace

// PrepareProcess runs outside the try block, so an exception from it is not caught here.
int main(int argc, char** argv) {
  thudhost::PrepareProcess(argc, argv);
  try {
    return Run(argc, argv);
  } catch (const thudhost::HostError& error) {
    return Fail(error.what());
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  } catch (const std::exception& error) {
    return Fail(std::string("unexpected error: ") + error.what());
  }
}
