#pragma once
// The output stage after the effect chain: soft saturation, dry/wet, the bass
// layer, balance and level, the clip limit and the peak meter. Runs on the
// audio thread under the plug-in lock; allocates nothing.

// One-pole smoother: state = a * state + b * target, advanced once per sample.
struct OnePoleSmoother {
  double a;
  double b;
  double state = 0.0;
  double Step(double target) { return state = a * state + b * target; }
};

class OutputStage {
public:
  static constexpr double kSmoothA = 0.99;
  static constexpr double kSmoothB = 0x1.47AE147AE1480p-7; // 0.01 as the stage has always used
  static constexpr double kClipLimited = 0.99;
  static constexpr double kClipOpen = 3.16227; // +10 dB

  // Soft saturation with drive target `amount` (0..1); the caller runs it
  // only while the amount is above 0.
  void Saturate(double* left, double* right, int n, double amount);
  // out = dry * (1 - w) + out * w with w gliding to `wet` (0..1).
  void DryWet(double* left, double* right, const double* dryLeft, const double* dryRight, int n,
              double wet);
  // Adds (or with solo, substitutes) the bass layer scaled by `amount`.
  void MixBassLayer(double* left, double* right, const double* bass, int n, double amount,
                    bool solo);
  // Balance `pan` (0 = left only, 0.5 = centre, 1 = right only) and level.
  void BalanceAndLevel(double* left, double* right, int n, double level, double pan);
  // Clamps to +-0.99 (limit) or +-3.16227, replaces NaN by 0, raises the peaks.
  void ClipAndMeter(double* left, double* right, int n, bool limit);

  void RequestPeakReset() { resetPeaks = true; }
  // Applies a pending peak reset; called at the end of each block.
  void EndBlock();
  double PeakLeft() const { return peakLeft; }
  double PeakRight() const { return peakRight; }
  double LevelState() const { return level.state; }

private:
  OnePoleSmoother bass{kSmoothA, kSmoothB};
  OnePoleSmoother balance{kSmoothA, kSmoothB};
  OnePoleSmoother saturation{kSmoothA, kSmoothB};
  OnePoleSmoother level{kSmoothA, kSmoothB};
  OnePoleSmoother mix{kSmoothA, kSmoothB};
  double peakLeft = 0.0;
  double peakRight = 0.0;
  bool resetPeaks = false;
};
