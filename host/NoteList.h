#pragma once
// Plain-text note lists: one note per line, "note start length velocity"
// separated by spaces or tabs, start and length in seconds, note 0..127,
// velocity 1..127. '#' starts a comment; blank lines are skipped.
#include "host/NoteEvents.h"

#include <string>
#include <string_view>
#include <vector>

namespace thudhost {

// Reads a note list file. Throws HostError naming the file and line.
std::vector<Note> ReadNoteList(const std::string& path);

// Parses the text of a note list; origin names it in error messages.
std::vector<Note> ParseNoteList(std::string_view text, const std::string& origin);

// Parses one "--note" value: "N,START,LEN,VEL".
Note ParseNoteSpec(std::string_view spec);

} // namespace thudhost
