#pragma once
// Parameter values the host sets while audio runs, waiting for the audio
// callback: per parameter the latest normalised value and a dirty bit.
// Lock-free and allocation-free after construction: any thread stores or
// peeks; the thread holding the plug-in lock takes the waiting values and
// applies them through the one write path.
#include <atomic>
#include <cstdint>
#include <memory>

class PendingParameters {
public:
  explicit PendingParameters(int count);

  int Count() const { return count; }
  // Any thread: `normalized` becomes the waiting value of `index` (ignored
  // outside 0..Count()-1).
  void Store(int index, double normalized);
  // Any thread: true, with the value, when a value of `index` waits.
  bool Peek(int index, double* normalized) const;
  // True when any value waits.
  bool Any() const;
  // Forgets the waiting value of `index` (a newer write supersedes it).
  void Discard(int index);
  // Takes every waiting value, in index order, calling apply(index, value).
  template <class Apply> void Take(Apply apply);

private:
  static constexpr int kBitsPerWord = 64;
  int Words() const { return (count + kBitsPerWord - 1) / kBitsPerWord; }

  int count;
  std::unique_ptr<std::atomic<double>[]> values;
  std::unique_ptr<std::atomic<uint64_t>[]> dirty;
};

template <class Apply> void PendingParameters::Take(Apply apply) {
  for (int w = 0; w < Words(); ++w) {
    uint64_t bits = dirty[w].exchange(0);
    while (bits) {
      const int bit = __builtin_ctzll(bits);
      bits &= bits - 1;
      const int index = w * kBitsPerWord + bit;
      apply(index, values[index].load());
    }
  }
}
