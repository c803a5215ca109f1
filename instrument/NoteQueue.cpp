/*
 * Keeps the waiting messages in items[front, count), sorted by offset. Add inserts by offset,
 * DispatchSample takes messages from front while their offset has been reached, and EndBlock moves
 * the rest to the start and rebases their offsets on the next block. The keys array drops a note
 * on for a key already down and a note off for a key that is up.
 */
#include "instrument/NoteQueue.h"

#include <algorithm>
#include <new>

NoteQueue::NoteQueue() : items(kGrowthStep) {}

void NoteQueue::Compact() {
  if (front == 0) return;
  // Moves the waiting items to index 0, so dispatched ones free their slots without growing
  // storage.
  std::copy(items.begin() + front, items.begin() + count, items.begin());
  count -= front;
  front = 0;
}

bool NoteQueue::DropLatestNoteOn() {
  for (int i = count - 1; i >= front; --i) {
    if (!IsNoteOn(items[size_t(i)])) continue;
    std::copy(items.begin() + i + 1, items.begin() + count, items.begin() + i);
    --count;
    ++dropped;
    return true;
  }
  return false;
}

void NoteQueue::Add(int offset, uint8_t status, uint8_t data1, uint8_t data2) {
  Item item{int32_t(offset), status, data1, data2, 0};
  if (offset > horizon) {
    ++dropped;
    return;
  }
  if (Pending() >= kMaxPending && (IsNoteOn(item) || !DropLatestNoteOn())) {
    ++dropped;
    return;
  }
  if (count == Capacity()) {
    if (front > 0) {
      Compact();
    } else {
      try {
        // Grows to the next multiple of kGrowthStep above the capacity: 1024 becomes 2048.
        items.resize(size_t(kGrowthStep) * size_t(Capacity() / kGrowthStep + 1));
      } catch (const std::bad_alloc&) {
        ++dropped;
        return;
      }
    }
  }
  int pos = count;
  // A message not earlier than the last one is appended; otherwise the search stops at the first
  // offset that is not greater, so equal offsets keep arrival order.
  if (count > front && offset < items[size_t(count - 1)].offset) {
    pos = count;
    while (pos > front && items[size_t(pos - 1)].offset > offset)
      --pos;
    std::copy_backward(items.begin() + pos, items.begin() + count, items.begin() + count + 1);
  }
  items[size_t(pos)] = item;
  ++count;
}

void NoteQueue::DispatchSample() {
  while (front < count && items[size_t(front)].offset <= sample) {
    const Item& it = items[size_t(front)];
    const int note = it.data1, velocity = it.data2;
    // data1 is a byte and can reach 255, beyond the 128 keys.
    if (note > 127) {
      ++front;
      continue;
    }
    // A note on with velocity 0 is handled as a note off.
    const bool noteOn = (it.status & 0xF0) == 0x90 && velocity != 0;
    if (noteOn) {
      if (!keys[note]) {
        keys[note] = 1;
        for (NoteListener* l : onListeners)
          l->NoteOn(note, velocity, sample);
      }
    } else if (keys[note]) {
      keys[note] = 0;
      for (NoteListener* l : offListeners)
        l->NoteOff(note, velocity, sample);
    }
    ++front;
  }
  ++sample;
}

void NoteQueue::EndBlock(int frames) {
  Compact();
  for (int i = 0; i < count; ++i)
    items[size_t(i)].offset -= frames;
  sample = 0;
}
