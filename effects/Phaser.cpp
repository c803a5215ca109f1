#include "effects/Phaser.h"

#include <cmath>

namespace Grindwerk {

namespace {
constexpr double kTwoPi = 2.0 * 3.141592653589793;
constexpr double kMaxRateHz = 10.0;
} // namespace

void Phaser::SetRate(double v) {
  lfoIncrement = v / sampleRate * kTwoPi * kMaxRateHz;
  // Keep the LFO phase in range for any input.
  if (!(lfoIncrement >= 0.0)) lfoIncrement = 0.0;
  if (lfoIncrement >= kTwoPi) lfoIncrement = std::fmod(lfoIncrement, kTwoPi);
}

void Phaser::Process(double* left, double* right, int n) {
  if (amount == 0.0 || IsFadedOut()) return;
  double* const channels[2] = {left, right};
  for (int i = 0; i < n; ++i) {
    const double s = std::sin(lfoPhase);
    lfoPhase += lfoIncrement;
    if (lfoPhase >= kTwoPi) lfoPhase -= kTwoPi;

    const double d = minCoefficient + (s + 1.0) * 0.5 * (maxCoefficient - minCoefficient);
    const double c = (1.0 - d) / (1.0 + d);
    const double depth = amountSmoother.Step(amount) * mix;
    for (int ch = 0; ch < 2; ++ch) {
      const double x = channels[ch][i];
      double u = lastOutput[ch] * feedback + x;
      for (AllPassStage& stage : stages[ch]) {
        stage.coefficient = c;
        const double y = stage.state - c * u;
        stage.state = c * y + u;
        u = y;
      }
      lastOutput[ch] = u;
      channels[ch][i] = x + depth * lastOutput[ch];
    }
    AdvanceMix();
  }
}

} // namespace Grindwerk
