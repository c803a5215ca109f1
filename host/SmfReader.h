#pragma once
// Standard MIDI Files read from bytes: the note-on and note-off messages of
// every track and channel, timed in seconds by the file's tempo map
// (500000 microseconds per quarter note until the first tempo event). Never
// aborts: any malformed input ends in an error text. Pure function of its
// input; any thread.
#include "host/NoteEvents.h"

#include <string>
#include <vector>

namespace thudhost {

struct SmfNotes {
  std::vector<TimedMidi> events; // by time; ties keep track and file order
  std::string error;             // empty when the file was read
};

SmfNotes ParseSmf(const std::vector<unsigned char>& bytes);

} // namespace thudhost
