#pragma once
// Plain-text note lists: one note per line, "note start length velocity"
// separated by spaces or tabs; note a number 0..127 or a name, start and
// length in seconds or musical times at the tempo bpm (see NoteTime.h),
// velocity 1..127. '#' starts a comment; blank lines are skipped.
#include "host/NoteEvents.h"

#include <string>
#include <string_view>
#include <vector>

namespace thudhost {

// Reads a note list file. Throws HostError naming the file and line.
std::vector<Note> ReadNoteList(const std::string& path, double bpm);

// Parses the text of a note list; origin names it in error messages.
std::vector<Note> ParseNoteList(std::string_view text, const std::string& origin, double bpm);

// Parses one "--note" value: "NOTE,START,LENGTH,VELOCITY".
Note ParseNoteSpec(std::string_view spec, double bpm);

} // namespace thudhost
