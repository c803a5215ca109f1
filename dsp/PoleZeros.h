#pragma once

#include "dsp/Cascade.h"
#include "dsp/PoleZeroPair.h"

namespace Dsp {

// The digital roots of a filter, one entry per stage. Fixed size.
struct PoleZeros {
  int count = 0;
  PoleZeroPair entries[Cascade::kMaxStages];
};

} // namespace Dsp
