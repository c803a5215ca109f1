/*
 * Draws a one-line percentage and seconds readout on stderr. It redraws only when the whole
 * percentage changes, and ends the line once drawing is over.
 */
#include "host/Progress.h"

#include "host/HostPlatform.h"

#include <cinttypes>
#include <cstdio>

namespace thudhost {

// A zero or negative total turns drawing off, which also keeps Update from dividing by zero.
Progress::Progress(bool on, int64_t totalFrames, int sampleRate)
    : enabled(on && totalFrames > 0), total(totalFrames), rate(sampleRate) {}

void Progress::Update(int64_t doneFrames) {
  if (!enabled) return;
  // For 44100 of 88200 frames this is 50. While the percentage stays the same, Update returns
  // before printing.
  const int percent = int(doneFrames * 100 / total);
  if (percent == lastPercent) return;
  lastPercent = percent;
  // Seconds in tenths with integer arithmetic (no locale in the output).
  const int64_t doneTenths = doneFrames * 10 / rate;
  const int64_t totalTenths = total * 10 / rate;
  std::fprintf(stderr, "\rrendering %3d%% (%" PRId64 ".%" PRId64 " s of %" PRId64 ".%" PRId64 " s)",
               percent, doneTenths / 10, doneTenths % 10, totalTenths / 10, totalTenths % 10);
  std::fflush(stderr);
}

void Progress::Finish() {
  // lastPercent still at -1 means Update never drew, so no newline is owed.
  if (!enabled || lastPercent < 0) return;
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

bool WantsProgress(bool forced, int64_t totalFrames, int sampleRate) {
  if (forced) return true;
  // Without forcing, more than five seconds is needed, e.g. over 220500 frames at 44100 Hz.
  return StderrIsTerminal() && totalFrames > int64_t(sampleRate) * 5;
}

} // namespace thudhost
