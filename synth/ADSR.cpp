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

void ADSR::Step(int n) {
  totalCount += n;
  const double decayS = decaySmoother.Step(decay);
  const double sustainS = sustainSmoother.Step(sustain);
  const double releaseS = releaseSmoother.Step(release);

  switch (stage) {
  case kAttack: {
    attackCount += n;
    const double length = attack * timeScale * sampleRate;
    // A zero-length stage is complete at once (and 0 / 0 is avoided).
    output = length > 0.0 ? std::clamp(attackCount / length, 0.0, 1.0) : 1.0;
    level = output;
    if (attackCount >= static_cast<long long>(length)) stage = kDecay;
    break;
  }
  case kDecay: {
    decayCount += n;
    const double length = timeScale * decayS * sampleRate;
    double v = length > 0.0 ? 1.0 - (decayCount / length) * (1.0 - sustainS) : sustainS;
    v = std::min(v, 1.0);
    v = std::max(v, sustainS);
    output = level = v;
    if (decayCount >= static_cast<long long>(length)) stage = kSustain;
    break;
  }
  case kSustain:
    sustainCount += n;
    output = level = sustainS;
    break;
  case kRelease: {
    releaseCount += n;
    const double length = timeScale * releaseS * sampleRate;
    const double fall = length > 0.0 ? 1.0 - releaseCount / length : 0.0;
    output = std::clamp(fall * level, 0.0, 1.0);
    if (releaseCount >= static_cast<long long>(length)) {
      stage = kIdle;
      output = 0.0; // the line ends at 0, also when its length is fractional
    }
    break;
  }
  default:
    output = 0.0;
    level = 0.0;
    break;
  }
}

void ADSR::RenderCurve(double* values) {
  const double releasePoint = decay * timeScale + attack * timeScale + kDisplaySustain;
  const long long total = static_cast<long long>((release * timeScale + releasePoint) * sampleRate);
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
