#pragma once
// The digital poles and zeros of a design, one entry per stage, for inspection.
// Fixed-size value type: no allocation; any thread.

#include "dsp/Cascade.h"
#include "dsp/PoleZeroPair.h"

namespace Dsp {

// The digital roots of a filter, one entry per stage. Fixed size.
struct PoleZeros {
  int count = 0;
  PoleZeroPair entries[Cascade::kMaxStages];
};

} // namespace Dsp
