#pragma once
// Notices when the instrument has fallen silent: blocks in which no voice
// sounded and every effect unit and the output stage had settled, whose
// output stayed below -120 dB apart from the filters' alternating
// anti-denormal residue (which itself stays below -100 dB), for a quarter of
// a second. Audio thread, under the plug-in lock; no allocation.

class IdleWatch {
public:
  static constexpr double kQuietSeconds = 0.25; // longer than a period of the lowest cutoffs
  static constexpr double kQuietLevel = 1e-6;   // -120 dB: the output without its residue
  static constexpr double kResidueLevel = 1e-5; // -100 dB: every output sample
  // Silence run through the chain on waking, so that its filters settle.
  static constexpr double kRerunSeconds = 0.1;

  // Hz; the quiet has to last kQuietSeconds.
  void SetSampleRate(double rate);

  // After a processed block of n frames: `calm` when no voice sounded and
  // nothing was gliding or fading; the output decides whether it was quiet.
  void Observe(const double* left, const double* right, int n, bool calm);
  // True once the quiet has lasted long enough.
  bool Quiet() const { return quietFrames >= window; }
  // Starts counting again (after the chain was skipped or woken).
  void Restart() { quietFrames = 0; }

private:
  long long window = 11025; // frames
  long long quietFrames = 0;
  double lastLeft = 0.0; // the previous block's last output samples
  double lastRight = 0.0;
};
