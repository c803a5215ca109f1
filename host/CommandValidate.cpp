// thudmaker validate [PLUGIN] [--seed N] [--seconds S]: runs the validation
// phases against a plug-in file, prints what each did and a verdict. Exit 0
// when every check passed, 1 with the first failure.
#include "host/Commands.h"
#include "host/HostError.h"
#include "host/Validator.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace thudhost {

namespace {

// A crash inside the plug-in ends the run with a verdict instead of a bare
// signal. Sanitizer builds keep their own reports.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define THUD_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define THUD_SANITIZED 1
#endif
#endif

#ifndef THUD_SANITIZED
void OnCrash(int signal) {
  const char text[] = "\nFAIL: the plug-in crashed (signal ";
  ssize_t ignored = ::write(STDOUT_FILENO, text, sizeof text - 1);
  char number[8];
  int length = 0;
  for (int s = signal; s > 0 && length < 4; s /= 10)
    number[length++] = char('0' + s % 10);
  for (int i = length - 1; i >= 0; --i)
    ignored = ::write(STDOUT_FILENO, &number[i], 1);
  ignored = ::write(STDOUT_FILENO, ") during ", 9);
  const char* phase = ValidationRun::CurrentPhase();
  ignored = ::write(STDOUT_FILENO, phase, std::strlen(phase));
  ignored = ::write(STDOUT_FILENO, "\n", 1);
  (void)ignored;
  ::_exit(1);
}
#endif

void CatchCrashes() {
#ifndef THUD_SANITIZED
  for (int signal : {SIGSEGV, SIGFPE, SIGILL, SIGABRT})
    std::signal(signal, OnCrash);
#ifdef SIGBUS // not on Windows
  std::signal(SIGBUS, OnCrash);
#endif
#endif
}

} // namespace

int RunValidate(const Options& options) {
  CheckPositional(options, 1);
  if (!options.positional.empty() && !options.pluginPath.empty())
    throw HostError("give the plug-in either as an argument or with --plugin, not both");
  const std::string path =
      options.positional.empty() ? PluginPathOf(options) : options.positional.front();
  std::printf("validating %s (seed %llu, %.0f s budget)\n", path.c_str(),
              (unsigned long long)options.seed, options.seconds);
  std::fflush(stdout);
  CatchCrashes();

  ValidationRun run(path, options.seed, options.seconds);
  const ValidationReport report = run.Run([](const PhaseResult& phase) {
    std::printf("  %-22s %10lld calls %13lld samples %8.2f s\n", phase.name.c_str(), phase.calls,
                phase.samples, phase.seconds);
    if (!phase.note.empty()) std::printf("    %s\n", phase.note.c_str());
    std::fflush(stdout);
  });
  std::printf("calls made: %lld, samples checked: %lld, seconds: %.2f\n", report.calls,
              report.samples, report.seconds);
  if (!report.passed) {
    std::printf("FAIL: %s\n", report.failure.c_str());
    return 1;
  }
  std::printf("PASS\n");
  return 0;
}

} // namespace thudhost
