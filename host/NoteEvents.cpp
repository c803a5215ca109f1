/*
 * Turns timed MIDI messages into events on sample frames. AppendNotes expands start-and-length
 * notes into on/off pairs. ScheduleEvents sorts them by time, rounds them to frames, and pairs
 * each off with the oldest sounding on of the same channel and key. It also closes notes never
 * released and orders each frame offs first. LastEventFrame reads the latest frame of the result.
 */
#include "host/NoteEvents.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace thudhost {

void AppendNotes(const std::vector<Note>& notes, std::vector<TimedMidi>& events) {
  for (const Note& note : notes) {
    // Channel 1 messages; the note-off always carries velocity 64.
    events.push_back({note.start, 0x90, uint8_t(note.note), uint8_t(note.velocity)});
    events.push_back({note.start + note.length, 0x80, uint8_t(note.note), 64});
  }
}

namespace {

// A note-on with velocity 0 counts as a note-off.
bool IsNoteOff(const TimedMidi& event) {
  const int kind = event.status & 0xF0;
  return kind == 0x80 || (kind == 0x90 && event.data2 == 0);
}

// Channel times 128 plus key, 0..2047, indexing the 16*128 table; status 0x92 with key 60 gives
// 316.
int KeyOf(const TimedMidi& event) {
  return (event.status & 0x0F) * 128 + (event.data1 & 0x7F);
}

} // namespace

std::vector<FrameMidi> ScheduleEvents(const std::vector<TimedMidi>& events, double sampleRate) {
  // Time order, input order among equal times.
  std::vector<TimedMidi> timed = events;
  std::stable_sort(timed.begin(), timed.end(),
                   [](const TimedMidi& a, const TimedMidi& b) { return a.seconds < b.seconds; });

  struct Slot {
    FrameMidi event;
    bool off;
  };
  std::vector<Slot> slots;
  slots.reserve(timed.size() + 16);
  std::vector<std::deque<size_t>> open(16 * 128); // per channel and key: indices of sounding ons
  int64_t lastFrame = 0;
  for (const TimedMidi& in : timed) {
    Slot slot;
    // Negative times clamp to frame 0; 0.5 s at 48000 Hz is frame 24000.
    slot.event.frame = std::llround(std::max(0.0, in.seconds) * sampleRate);
    slot.event.bytes[0] = in.status;
    slot.event.bytes[1] = in.data1;
    slot.event.bytes[2] = in.data2;
    slot.off = IsNoteOff(in);
    lastFrame = std::max(lastFrame, slot.event.frame);
    std::deque<size_t>& sounding = open[size_t(KeyOf(in))];
    if (in.IsNoteOn()) {
      sounding.push_back(slots.size());
    } else if (slot.off && !sounding.empty()) {
      const int64_t onFrame = slots[sounding.front()].event.frame;
      sounding.pop_front();
      // An on at frame 100 with its off also at 100 moves the off to 101.
      slot.event.frame = std::max(slot.event.frame, onFrame + 1);
      lastFrame = std::max(lastFrame, slot.event.frame);
    }
    slots.push_back(slot);
  }
  // End notes that were never released at the last frame of the input.
  for (size_t key = 0; key < open.size(); ++key) {
    for (size_t onIndex : open[key]) {
      Slot off;
      off.event.frame = std::max(lastFrame, slots[onIndex].event.frame + 1);
      // The table index gives back channel and key: 316 is channel 2, key 60.
      off.event.bytes[0] = uint8_t(0x80 | (key / 128));
      off.event.bytes[1] = uint8_t(key % 128);
      off.event.bytes[2] = 64;
      off.off = true;
      slots.push_back(off);
    }
  }
  // Stable, so events on one frame keep input order except that offs move ahead of ons.
  std::stable_sort(slots.begin(), slots.end(), [](const Slot& a, const Slot& b) {
    if (a.event.frame != b.event.frame) return a.event.frame < b.event.frame;
    return a.off && !b.off;
  });

  std::vector<FrameMidi> result;
  result.reserve(slots.size());
  for (const Slot& slot : slots)
    result.push_back(slot.event);
  return result;
}

int64_t LastEventFrame(const std::vector<FrameMidi>& events) {
  int64_t last = 0;
  for (const FrameMidi& event : events)
    last = std::max(last, event.frame);
  return last;
}

} // namespace thudhost
