#pragma once
// Sample-accurate queue of note messages. The dispatcher adds messages with
// their frame offsets inside the coming block; block processing dispatches
// them sample by sample and ends the block. Both run under the plug-in lock.
// The queue is bounded: at most kMaxPending messages wait (storage grows in
// steps of kGrowthStep up to that, never beyond), and a message due more than
// the horizon after the start of the current block is dropped; Dropped()
// counts what was dropped.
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
  static constexpr int kGrowthStep = 1024;  // items
  static constexpr int kMaxPending = 4096;  // items waiting at most
  static constexpr int kMinHorizon = 65536; // frames; the horizon is never shorter

  NoteQueue();

  // Messages with an offset beyond `frames` (at least kMinHorizon) are dropped.
  void SetHorizon(int frames) { horizon = frames > kMinHorizon ? frames : kMinHorizon; }
  int Horizon() const { return horizon; }

  void AddNoteOnListener(NoteListener* l) { onListeners.push_back(l); }
  void AddNoteOffListener(NoteListener* l) { offListeners.push_back(l); }

  // Queues a note message in offset order (equal offsets keep arrival order).
  // Dropped when its offset lies beyond the horizon or memory cannot be
  // obtained. With kMaxPending messages waiting a new note on is dropped; a
  // new note off takes the place of the latest waiting note on (which is
  // dropped, so its key is never left down), or is dropped when none waits.
  void Add(int offset, uint8_t status, uint8_t data1, uint8_t data2);
  // Dispatches every message due at the current sample, then moves on one sample.
  void DispatchSample();
  // Removes dispatched messages, shifts the rest by -frames, restarts the count.
  void EndBlock(int frames);

  bool KeyDown(int note) const { return note >= 0 && note < 128 && keys[note] != 0; }
  int Pending() const { return count - front; }
  int Capacity() const { return int(items.size()); }
  // Messages dropped since construction.
  long long Dropped() const { return dropped; }

private:
  static bool IsNoteOn(const Item& item) { return (item.status & 0xF0) == 0x90 && item.data2 != 0; }
  void Compact();
  // Removes the waiting note on with the latest offset; false when none waits.
  bool DropLatestNoteOn();

  std::vector<Item> items; // capacity = size; the first count are stored
  int front = 0;
  int count = 0;
  int sample = 0;
  int horizon = kMinHorizon;
  long long dropped = 0;
  uint8_t keys[128] = {};
  std::vector<NoteListener*> onListeners;
  std::vector<NoteListener*> offListeners;
};
