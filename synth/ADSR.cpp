/*
 * Draws the display curve by running the envelope itself: Start resets it, then each point records
 * output and advances perPoint samples, forcing the release once the elapsed time passes attack,
 * decay and the displayed sustain.
 */
#include "synth/ADSR.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Grindwerk {

ADSR::ADSR(std::string envelopeName) : name(std::move(envelopeName)) {}

void ADSR::Start() {
  output = 0.0;
  level = 0.0;
  attackCount = decayCount = sustainCount = releaseCount = totalCount = 0;
  stage = kAttack;
}

void ADSR::RenderCurve(double* values) {
  const double releasePoint = decay * timeScale + attack * timeScale + kDisplaySustain;
  const long long total = static_cast<long long>((release * timeScale + releasePoint) * sampleRate);
  // With timeScale 0.2, attack 0.05, decay 0.5 and release 0.1 at 44100 Hz, releasePoint is 0.61
  // s, total 27783 samples and perPoint 239.
  const int perPoint = static_cast<int>(total / kCurvePoints);
  Start();
  for (int i = 0; i < kCurvePoints; ++i) {
    values[i] = output;
    Step(perPoint);
    if (stage < kRelease && (static_cast<double>(i) * perPoint / sampleRate) > releasePoint)
      stage = kRelease;
  }
}

} // namespace Grindwerk
