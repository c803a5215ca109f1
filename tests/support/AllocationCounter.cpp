/*
 * Replaces the global operator new and delete for the test executable with versions built on
 * malloc and free, so that every allocation passes through Allocate. While gCounting is set,
 * Allocate adds one to gCount and the requested size to gBytes. StartCountingAllocations zeroes
 * both before switching counting on. FailAllocation arms a countdown that ShouldFail decrements
 * only for requests of at least gFailMinBytes. The request that takes it from 1 to 0 throws
 * std::bad_alloc and sets gFailed, which TakeAllocationFailure clears after disarming.
 */
#include "support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<bool> gCounting{false};
std::atomic<std::size_t> gCount{0};
std::atomic<std::size_t> gBytes{0};
// Armed failure: allocations of at least gFailMinBytes still to pass before
// the failing one (0: not armed).
std::atomic<std::size_t> gFailCountdown{0};
std::atomic<std::size_t> gFailMinBytes{0};
std::atomic<bool> gFailed{false};

bool ShouldFail(std::size_t size) {
  if (gFailCountdown.load(std::memory_order_relaxed) == 0) return false;
  if (size < gFailMinBytes.load(std::memory_order_relaxed)) return false;
  // fetch_sub returns the previous value, so with nth 3 the qualifying requests see 3, 2 and then
  // 1, and only the third fails. The countdown then sits at 0 and the check above stops further
  // failures.
  if (gFailCountdown.fetch_sub(1) != 1) return false;
  gFailed.store(true);
  return true;
}

void* Allocate(std::size_t size) {
  if (gCounting.load(std::memory_order_relaxed)) {
    gCount.fetch_add(1, std::memory_order_relaxed);
    gBytes.fetch_add(size, std::memory_order_relaxed);
  }
  if (ShouldFail(size)) throw std::bad_alloc();
  // malloc(0) may return null, which would be taken as exhaustion; asking for one byte keeps a
  // zero-size new valid.
  if (size == 0) size = 1;
  if (void* p = std::malloc(size)) return p;
  throw std::bad_alloc();
}
} // namespace

namespace testsupport {
void StartCountingAllocations() {
  gCount.store(0);
  gBytes.store(0);
  gCounting.store(true);
}
std::size_t StopCountingAllocations() {
  gCounting.store(false);
  return gCount.load();
}
std::size_t CountedBytes() {
  return gBytes.load();
}
void FailAllocation(std::size_t nth, std::size_t minBytes) {
  gFailed.store(false);
  gFailMinBytes.store(minBytes);
  gFailCountdown.store(nth);
}
bool TakeAllocationFailure() {
  gFailCountdown.store(0);
  return gFailed.exchange(false);
}
} // namespace testsupport

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
// The nothrow forms share the same counting and armed failure, turning the throw into a null
// return.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}
