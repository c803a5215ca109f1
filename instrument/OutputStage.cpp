#include "instrument/OutputStage.h"

#include "synth/SoftSaturation.h"

#include <algorithm>
#include <cmath>

namespace {
// Balance: each side keeps full level up to the centre and falls linearly to
// 0 at its far end (gain per unit of pan beyond the centre).
constexpr double kPanSlope = 2.0;

inline double SaturateSample(double x, double drive) {
  return drive == 0.0 ? x : Grindwerk::SoftSaturate(x, drive);
}
} // namespace

void OutputStage::Saturate(double* left, double* right, int n, double amount) {
  for (int i = 0; i < n; ++i) {
    double h = saturation.Step(amount) * kSaturationDrive;
    left[i] = SaturateSample(left[i], h);
    right[i] = SaturateSample(right[i], h);
  }
}

// Each stage runs with constant gains once its smoothers have settled (a step
// would leave them as they are), with a step per sample otherwise.

void OutputStage::DryWet(double* left, double* right, const double* dryLeft, const double* dryRight,
                         int n, double wet) {
  if (mix.Settled(wet)) {
    const double w = mix.state;
    for (int i = 0; i < n; ++i) {
      left[i] = dryLeft[i] * (1.0 - w) + left[i] * w;
      right[i] = dryRight[i] * (1.0 - w) + right[i] * w;
    }
    return;
  }
  for (int i = 0; i < n; ++i) {
    double w = mix.Step(wet);
    left[i] = dryLeft[i] * (1.0 - w) + left[i] * w;
    right[i] = dryRight[i] * (1.0 - w) + right[i] * w;
  }
}

void OutputStage::MixBassLayer(double* left, double* right, const double* bassBus, int n,
                               double amount, bool solo) {
  if (bass.Settled(amount)) {
    const double b = bass.state;
    if (b == 0.0 && !solo) return; // adds 0 (the bus holds finite samples)
    for (int i = 0; i < n; ++i) {
      double c = bassBus[i] * b;
      if (solo) {
        left[i] = right[i] = c;
      } else {
        left[i] += c;
        right[i] += c;
      }
    }
    return;
  }
  for (int i = 0; i < n; ++i) {
    double c = bassBus[i] * bass.Step(amount);
    if (solo) {
      left[i] = right[i] = c;
    } else {
      left[i] += c;
      right[i] += c;
    }
  }
}

void OutputStage::BalanceAndLevel(double* left, double* right, int n, double volume, double pan) {
  if (level.Settled(volume) && balance.Settled(pan)) {
    const double v = level.state;
    const double p = balance.state;
    double gainLeft, gainRight;
    if (p < kPanCentre) {
      gainLeft = v;
      gainRight = kPanSlope * p * v;
    } else {
      gainLeft = (1.0 - kPanSlope * (p - kPanCentre)) * v;
      gainRight = v;
    }
    for (int i = 0; i < n; ++i) {
      left[i] *= gainLeft;
      right[i] *= gainRight;
    }
    return;
  }
  for (int i = 0; i < n; ++i) {
    double v = level.Step(volume);
    double p = balance.Step(pan);
    if (p < kPanCentre) {
      left[i] *= v;
      right[i] *= kPanSlope * p * v;
    } else {
      left[i] *= (1.0 - kPanSlope * (p - kPanCentre)) * v;
      right[i] *= v;
    }
  }
}

void OutputStage::ClipAndMeter(double* left, double* right, int n, bool limit) {
  const double c = limit ? kClipLimited : kClipOpen;
  for (int i = 0; i < n; ++i) {
    // NaN never reaches the host: a sample that lost its value becomes silence.
    double l = std::isnan(left[i]) ? 0.0 : std::clamp(left[i], -c, c);
    double r = std::isnan(right[i]) ? 0.0 : std::clamp(right[i], -c, c);
    left[i] = l;
    right[i] = r;
    peakLeft = std::max(peakLeft, std::fabs(l));
    peakRight = std::max(peakRight, std::fabs(r));
  }
}

void OutputStage::EndBlock() {
  if (resetPeaks) {
    peakLeft = peakRight = 0.0;
    resetPeaks = false;
  }
}
