// Where a voice stands in time. Frames count from 0 at the start of the
// current block: the clock holds the frame at which the voice's note started
// in this block (0 in later blocks), how many samples the generation pass has
// written since, the samples since note start and a pending note-off. Plain
// value type for the audio thread.
#pragma once

namespace Grindwerk {

class VoiceClock {
public:
  // Frame past every frame of a block: a note-off due there is due now.
  static constexpr int kEndOfBlock = 0x7FFFFFFF;

  // A new note: everything back to 0, no note-off pending.
  void Reset() { *this = VoiceClock(); }
  // The note starts at `frame` of the current block (negative means 0).
  void SetStartFrame(int frame) { startFrame = frame > 0 ? frame : 0; }
  int StartFrame() const { return startFrame; }

  // Frame of the current block that the next generated sample belongs to.
  int WriteFrame() const { return startFrame + written; }
  // Samples generated since note start.
  unsigned Elapsed() const { return elapsed; }
  // One sample generated. The count within the block wraps at `bufferLength`
  // (a generation pass longer than the buffers starts over at the start frame).
  void Tick(int bufferLength) {
    ++elapsed;
    if (++written >= bufferLength) written = 0;
  }
  // Keeps the write position inside buffers of `bufferLength` samples.
  void Fit(int bufferLength) {
    if (written >= bufferLength) written = 0;
  }

  // Closes a block of n frames: returns the first frame that belongs to the
  // note (at most n); the next block is generated and rendered from frame 0.
  int EndBlock(int n) {
    const int first = startFrame < n ? startFrame : n;
    startFrame = 0;
    written = 0;
    return first;
  }

  // Note-off at `frame` of the current block (negative means 0); of several,
  // the earliest counts.
  void RequestRelease(int frame) {
    const int at = frame > 0 ? frame : 0;
    if (releaseFrame < 0 || at < releaseFrame) releaseFrame = at;
  }
  // True once, when a requested note-off is due at `frame`; the request is
  // then cleared.
  bool TakeDueRelease(int frame) {
    if (releaseFrame < 0 || frame < releaseFrame) return false;
    releaseFrame = -1;
    return true;
  }

private:
  int startFrame = 0;
  int written = 0;
  unsigned elapsed = 0;
  int releaseFrame = -1; // -1: no note-off pending
};

} // namespace Grindwerk
