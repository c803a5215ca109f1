// Mathematical constants of the engine, as doubles.
#pragma once

namespace Grindwerk {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
static_assert(kPi == 3.141592653589793 && kTwoPi == 6.28318530717958647692);

} // namespace Grindwerk
