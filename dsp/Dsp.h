#pragma once

// The filter library in one include: the Filter interface, the plain and
// smoothed design wrappers, both state forms and every design.

#include "dsp/ButterworthBands.h"
#include "dsp/ButterworthShelves.h"
#include "dsp/ChebyshevIDesigns.h"
#include "dsp/DirectFormI.h"
#include "dsp/DirectFormII.h"
#include "dsp/Filter.h"
#include "dsp/FilterDesign.h"
#include "dsp/RBJDesigns.h"
#include "dsp/SmoothedFilterDesign.h"
