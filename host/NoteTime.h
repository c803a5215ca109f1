#pragma once
// Note numbers and note times as written in note lists and --note values:
// numbers or note names, seconds or musical times at a tempo (4/4 bars, a
// beat is a quarter note). Pure functions; they throw HostError.
#include <string>
#include <string_view>

namespace thudhost {

// "60" or a note name: letter C D E F G A B (either case), an optional '#'
// or 'b', and the octave, with C0 = 0 and C5 = 60 (the plug-in's own note
// names). Throws HostError "<what> ..." outside 0..127 or when malformed.
int ParseNoteNumber(std::string_view text, const std::string& what);

// A start time in seconds: "0.5" or "0.5s" (seconds), "b:2.5" (beats from the
// start), "2.1.3" (bar.beat.sixteenth, each counted from 1) or "3/8" (a note
// value: 3/8 of a 4-beat bar). 0..86400 s.
double ParseStartTime(std::string_view text, double bpm, const std::string& what);

// A length in seconds: seconds, beats or a note value as above (a bar
// position is no length). Greater than 0, at most 86400 s.
double ParseLength(std::string_view text, double bpm, const std::string& what);

} // namespace thudhost
