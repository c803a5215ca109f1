#include "host/Progress.h"

#include <cinttypes>
#include <cstdio>
#include <unistd.h>

namespace thudhost {

Progress::Progress(bool enabled, int64_t totalFrames, int sampleRate)
    : mEnabled(enabled && totalFrames > 0), mTotal(totalFrames), mRate(sampleRate) {}

void Progress::Update(int64_t doneFrames) {
  if (!mEnabled) return;
  const int percent = int(doneFrames * 100 / mTotal);
  if (percent == mLastPercent) return;
  mLastPercent = percent;
  // Seconds in tenths with integer arithmetic (no locale in the output).
  const int64_t doneTenths = doneFrames * 10 / mRate;
  const int64_t totalTenths = mTotal * 10 / mRate;
  std::fprintf(stderr, "\rrendering %3d%% (%" PRId64 ".%" PRId64 " s of %" PRId64 ".%" PRId64 " s)",
               percent, doneTenths / 10, doneTenths % 10, totalTenths / 10, totalTenths % 10);
  std::fflush(stderr);
}

void Progress::Finish() {
  if (!mEnabled || mLastPercent < 0) return;
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

bool WantsProgress(bool forced, int64_t totalFrames, int sampleRate) {
  if (forced) return true;
  return ::isatty(STDERR_FILENO) && totalFrames > int64_t(sampleRate) * 5;
}

} // namespace thudhost
