#pragma once
// Sample-accurate queue of note messages. The dispatcher adds messages with
// their frame offsets inside the coming block; block processing dispatches
// them sample by sample and ends the block. Both run under the plug-in lock.
#include <cstdint>
#include <vector>

class NoteListener {
public:
  virtual ~NoteListener() = default;
  // sample: the frame of the current block at which the message takes effect
  // (its offset, or 0 for a negative offset).
  virtual void NoteOn(int note, int velocity, int sample) = 0;
  virtual void NoteOff(int note, int velocity, int sample) = 0;
};

class NoteQueue {
public:
  struct Item {
    int32_t offset; // frames from the start of the current block
    uint8_t status;
    uint8_t data1;
    uint8_t data2;
    uint8_t spare;
  };
  static constexpr int kGrowthStep = 1024; // items

  NoteQueue();

  void AddNoteOnListener(NoteListener* l) { mOnListeners.push_back(l); }
  void AddNoteOffListener(NoteListener* l) { mOffListeners.push_back(l); }

  // Queues a note message in offset order (equal offsets keep arrival order).
  // Dropped when memory cannot be obtained.
  void Add(int offset, uint8_t status, uint8_t data1, uint8_t data2);
  // Dispatches every message due at the current sample, then moves on one sample.
  void DispatchSample();
  // Removes dispatched messages, shifts the rest by -frames, restarts the count.
  void EndBlock(int frames);

  bool KeyDown(int note) const { return note >= 0 && note < 128 && mKeys[note] != 0; }
  int Pending() const { return mCount - mFront; }
  int Capacity() const { return int(mItems.size()); }

private:
  void Compact();

  std::vector<Item> mItems; // capacity = size; the first mCount are stored
  int mFront = 0;
  int mCount = 0;
  int mSample = 0;
  uint8_t mKeys[128] = {};
  std::vector<NoteListener*> mOnListeners;
  std::vector<NoteListener*> mOffListeners;
};
