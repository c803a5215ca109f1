#pragma once
// A one-line progress indicator on stderr, redrawn in place with '\r'.
// Printing goes through stdio's existing buffer: nothing is allocated.
#include <cstdint>

namespace thudhost {

class Progress {
public:
  // enabled: draw at all; total and sampleRate give the percentage and the
  // seconds shown.
  Progress(bool enabled, int64_t totalFrames, int sampleRate);
  // Redraws when the whole percentage changed.
  void Update(int64_t doneFrames);
  // Ends the line (only if anything was drawn).
  void Finish();

private:
  bool enabled;
  int64_t total;
  int rate;
  int lastPercent = -1;
};

// Whether a render of this many frames shows progress without --progress:
// stderr is a terminal and the render is longer than a few seconds.
bool WantsProgress(bool forced, int64_t totalFrames, int sampleRate);

} // namespace thudhost
