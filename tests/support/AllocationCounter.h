// Counts calls of the global operator new made by the test executable while
// counting is switched on (the replacement lives in AllocationCounter.cpp).
#pragma once

#include <cstddef>

namespace testsupport {

void StartCountingAllocations();
// Stops counting and returns the number of allocations since the start.
std::size_t StopCountingAllocations();

} // namespace testsupport
