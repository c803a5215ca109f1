#pragma once
// Resizing a set of sample buffers all or none: every new buffer is allocated
// before any old one is replaced, so a failed allocation leaves the owner with
// its old buffers and sizes. Allocates: never on the audio path.
#include <cstddef>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <vector>

namespace Grindwerk {

// Gives every buffer `length` zeroed samples (contents discarded). False,
// with nothing changed, when the memory cannot be obtained.
inline bool ResizeBuffers(std::initializer_list<std::vector<double>*> buffers, int length) {
  const std::size_t samples = length > 0 ? std::size_t(length) : 0;
  try {
    std::vector<std::vector<double>> fresh;
    fresh.reserve(buffers.size());
    for (std::size_t i = 0; i < buffers.size(); ++i)
      fresh.emplace_back(samples, 0.0);
    std::size_t i = 0;
    for (std::vector<double>* b : buffers)
      b->swap(fresh[i++]);
  } catch (const std::bad_alloc&) {
    return false;
  } catch (const std::length_error&) {
    return false;
  }
  return true;
}

} // namespace Grindwerk
