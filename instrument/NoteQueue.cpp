#include "instrument/NoteQueue.h"

#include <algorithm>
#include <new>

NoteQueue::NoteQueue() : mItems(kGrowthStep) {}

void NoteQueue::Compact() {
  if (mFront == 0) return;
  std::copy(mItems.begin() + mFront, mItems.begin() + mCount, mItems.begin());
  mCount -= mFront;
  mFront = 0;
}

void NoteQueue::Add(int offset, uint8_t status, uint8_t data1, uint8_t data2) {
  if (mCount == Capacity()) {
    if (mFront > 0) {
      Compact();
    } else {
      try {
        mItems.resize(size_t(kGrowthStep) * size_t(Capacity() / kGrowthStep + 1));
      } catch (const std::bad_alloc&) {
        return;
      }
    }
  }
  Item item{int32_t(offset), status, data1, data2, 0};
  int pos = mCount;
  if (mCount > mFront && offset < mItems[size_t(mCount - 1)].offset) {
    pos = mCount;
    while (pos > mFront && mItems[size_t(pos - 1)].offset > offset)
      --pos;
    std::copy_backward(mItems.begin() + pos, mItems.begin() + mCount, mItems.begin() + mCount + 1);
  }
  mItems[size_t(pos)] = item;
  ++mCount;
}

void NoteQueue::DispatchSample() {
  while (mFront < mCount && mItems[size_t(mFront)].offset <= mSample) {
    const Item& it = mItems[size_t(mFront)];
    const int note = it.data1, velocity = it.data2;
    if (note > 127) {
      ++mFront;
      continue;
    }
    const bool noteOn = (it.status & 0xF0) == 0x90 && velocity != 0;
    if (noteOn) {
      if (!mKeys[note]) {
        mKeys[note] = 1;
        for (NoteListener* l : mOnListeners)
          l->NoteOn(note, velocity, mSample);
      }
    } else if (mKeys[note]) {
      mKeys[note] = 0;
      for (NoteListener* l : mOffListeners)
        l->NoteOff(note, velocity, mSample);
    }
    ++mFront;
  }
  ++mSample;
}

void NoteQueue::EndBlock(int frames) {
  Compact();
  for (int i = 0; i < mCount; ++i)
    mItems[size_t(i)].offset -= frames;
  mSample = 0;
}
