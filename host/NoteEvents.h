#pragma once
// Timed MIDI channel messages gathered from the inputs (MIDI file, note
// list, --note), in seconds from the start of the render.
#include <cstdint>
#include <vector>

namespace thudhost {

struct TimedMidi {
  double seconds = 0.0;
  uint8_t status = 0; // 0x8n note off, 0x9n note on (n = channel)
  uint8_t data1 = 0;  // note number 0..127
  uint8_t data2 = 0;  // velocity 0..127
  bool IsNoteOn() const { return (status & 0xF0) == 0x90 && data2 > 0; }
};

// A note given by start and length, as in a note list.
struct Note {
  int note = 60;       // 0..127
  double start = 0.0;  // seconds, >= 0
  double length = 0.0; // seconds, > 0
  int velocity = 100;  // 1..127
};

// Appends the note-on and note-off of each note (channel 1).
void AppendNotes(const std::vector<Note>& notes, std::vector<TimedMidi>& events);

// A MIDI event placed on a sample frame of the render.
struct FrameMidi {
  int64_t frame = 0;
  uint8_t bytes[3] = {0, 0, 0};
};

// Converts seconds to frames (rounded to the nearest frame) and orders the
// events by frame. Each note-on is paired with the next note-off of the same
// channel and key (first on, first off); a note-off that would land on or
// before the frame of its note-on moves to the frame after it, so every note
// sounds for at least one frame. A note-on without a note-off is ended at the
// last frame of the input. At the same frame note-offs come first, so a
// repeated note retriggers; otherwise the input order is kept.
std::vector<FrameMidi> ScheduleEvents(const std::vector<TimedMidi>& events, double sampleRate);

// The frame of the last event, 0 without events.
int64_t LastEventFrame(const std::vector<FrameMidi>& events);

} // namespace thudhost
