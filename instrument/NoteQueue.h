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

  void AddNoteOnListener(NoteListener* l) { onListeners.push_back(l); }
  void AddNoteOffListener(NoteListener* l) { offListeners.push_back(l); }

  // Queues a note message in offset order (equal offsets keep arrival order).
  // Dropped when memory cannot be obtained.
  void Add(int offset, uint8_t status, uint8_t data1, uint8_t data2);
  // Dispatches every message due at the current sample, then moves on one sample.
  void DispatchSample();
  // Removes dispatched messages, shifts the rest by -frames, restarts the count.
  void EndBlock(int frames);

  bool KeyDown(int note) const { return note >= 0 && note < 128 && keys[note] != 0; }
  int Pending() const { return count - front; }
  int Capacity() const { return int(items.size()); }

private:
  void Compact();

  std::vector<Item> items; // capacity = size; the first count are stored
  int front = 0;
  int count = 0;
  int sample = 0;
  uint8_t keys[128] = {};
  std::vector<NoteListener*> onListeners;
  std::vector<NoteListener*> offListeners;
};
