#pragma once
// Standard MIDI File input: note-on and note-off messages of every track and
// channel, timed in seconds by the file's tempo map (host/SmfReader.h).
#include "host/NoteEvents.h"

#include <string>
#include <vector>

namespace thudhost {

// Throws HostError when the file cannot be read or parsed.
std::vector<TimedMidi> ReadMidiFile(const std::string& path);

} // namespace thudhost
