// Counts calls of the global operator new made by the test executable while
// counting is switched on, and the bytes they ask for; can make one chosen
// allocation fail (the replacement lives in AllocationCounter.cpp).
#pragma once

#include <cstddef>

namespace testsupport {

void StartCountingAllocations();
// Stops counting and returns the number of allocations since the start.
std::size_t StopCountingAllocations();
// Bytes asked for since the last StartCountingAllocations (while counting).
std::size_t CountedBytes();

// From now on, the nth allocation (1-based) of at least minBytes throws
// std::bad_alloc; smaller allocations are not counted for it.
void FailAllocation(std::size_t nth, std::size_t minBytes);
// True when the armed failure happened; disarms it either way.
bool TakeAllocationFailure();

} // namespace testsupport
