#pragma once
// The output stage after the effect chain: soft saturation, dry/wet, the bass
// layer, balance and level, the clip limit and the peak meter. Runs on the
// audio thread under the plug-in lock; allocates nothing.
#include "synth/OnePoleSmoother.h"

class OutputStage {
public:
  // Glide of every control of the stage (ratios per sample).
  static constexpr double kSmoothA = 0.99;
  static constexpr double kSmoothB = 0x1.47AE147AE1480p-7; // 0.01 as the stage has always used
  static constexpr double kSaturationDrive = 4.44;         // drive per unit of "Output saturation"
  static constexpr double kClipLimited = 0.99;             // full scale, "Limit output" on
  static constexpr double kClipOpen = 3.16227;             // full scale (+10 dB), limit off
  static constexpr double kPanCentre = 0.5;                // "Output pan" of equal levels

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

  // True when none of the stage's smoothers would move on another block with
  // these targets (saturation counts only while it is on).
  bool Settled(double bassAmount, double pan, double saturationAmount, double volume,
               double wet) const {
    return bass.Settled(bassAmount) && balance.Settled(pan) &&
           (!(saturationAmount > 0.0) || saturation.Settled(saturationAmount)) &&
           level.Settled(volume) && mix.Settled(wet);
  }

  void RequestPeakReset() { resetPeaks = true; }
  // Applies a pending peak reset; called at the end of each block.
  void EndBlock();
  double PeakLeft() const { return peakLeft; }
  double PeakRight() const { return peakRight; }
  double LevelState() const { return level.state; }

private:
  using Smoother = Grindwerk::OnePoleSmoother;
  Smoother bass{kSmoothA, kSmoothB};
  Smoother balance{kSmoothA, kSmoothB};
  Smoother saturation{kSmoothA, kSmoothB};
  Smoother level{kSmoothA, kSmoothB};
  Smoother mix{kSmoothA, kSmoothB};
  double peakLeft = 0.0;
  double peakRight = 0.0;
  bool resetPeaks = false;
};
