#include "frame/PendingParameters.h"

#include <algorithm>

PendingParameters::PendingParameters(int n)
    : count(std::max(n, 0)), values(new std::atomic<double>[size_t(count)]),
      dirty(new std::atomic<uint64_t>[size_t(Words())]) {
  for (int i = 0; i < count; ++i)
    values[i].store(0.0);
  for (int w = 0; w < Words(); ++w)
    dirty[w].store(0);
}

// Sequentially consistent throughout: a store that races with the switch
// from deferred to direct application is either taken by the switching
// thread or sees the switch itself (see IPlugBase::SetParameterFromHost).
void PendingParameters::Store(int index, double normalized) {
  if (index < 0 || index >= count) return;
  values[index].store(normalized);
  dirty[index / kBitsPerWord].fetch_or(uint64_t(1) << (index % kBitsPerWord));
}

bool PendingParameters::Peek(int index, double* normalized) const {
  if (index < 0 || index >= count) return false;
  if (!(dirty[index / kBitsPerWord].load() & (uint64_t(1) << (index % kBitsPerWord)))) return false;
  if (normalized) *normalized = values[index].load();
  return true;
}

bool PendingParameters::Any() const {
  for (int w = 0; w < Words(); ++w)
    if (dirty[w].load()) return true;
  return false;
}

void PendingParameters::Discard(int index) {
  if (index < 0 || index >= count) return;
  dirty[index / kBitsPerWord].fetch_and(~(uint64_t(1) << (index % kBitsPerWord)));
}
