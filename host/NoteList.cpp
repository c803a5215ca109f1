/*
 * Reads notes written as "note start length velocity", either as lines of a text file or as one
 * comma-separated --note value. Both forms end in MakeNote, which checks the field count and
 * parses each field with the shared number and time parsers, handing them the tempo. Each error
 * text starts with its origin, the file and line number or the --note value.
 */
#include "host/NoteList.h"

#include "host/HostError.h"
#include "host/HostPlatform.h"
#include "host/NoteTime.h"
#include "host/Numbers.h"
#include "synth/Utf8File.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace thudhost {

namespace {

// Validates the four fields of a note; throws HostError(prefix + problem).
Note MakeNote(const std::vector<std::string_view>& fields, const std::string& prefix, double bpm) {
  // The count is checked first so the message names how many fields there were.
  if (fields.size() != 4)
    throw HostError(prefix + "expected 'note start length velocity', got " +
                    std::to_string(fields.size()) + " field(s)");
  Note note;
  note.note = ParseNoteNumber(fields[0], prefix + "note");
  note.start = ParseStartTime(fields[1], bpm, prefix + "start");
  note.length = ParseLength(fields[2], bpm, prefix + "length");
  note.velocity = int(ParseInteger(fields[3], prefix + "velocity", 1, 127));
  return note;
}

// Space, tab and CR all separate fields, so CR LF files split cleanly; runs of separators give no
// empty fields.
std::vector<std::string_view> SplitWhitespace(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r'))
      ++i;
    const size_t begin = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
      ++i;
    if (i > begin) fields.push_back(line.substr(begin, i - begin));
  }
  return fields;
}

} // namespace

std::vector<Note> ParseNoteList(std::string_view text, const std::string& origin, double bpm) {
  std::vector<Note> notes;
  size_t lineNumber = 0;
  while (!text.empty()) {
    const size_t newline = text.find('\n');
    std::string_view line = text.substr(0, newline);
    // A last line without a newline is still read; a trailing newline leaves the text empty and
    // ends the loop with no extra line.
    text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
    ++lineNumber;
    // '#' starts a comment to the end of the line; blank and comment-only lines are skipped but
    // still counted, so line numbers match the file.
    const size_t hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    const std::vector<std::string_view> fields = SplitWhitespace(line);
    if (fields.empty()) continue;
    notes.push_back(MakeNote(fields, origin + ":" + std::to_string(lineNumber) + ": ", bpm));
  }
  return notes;
}

std::vector<Note> ReadNoteList(const std::string& path, double bpm) {
  // A directory gets its own message instead of whatever errno opening it would give.
  if (StatPath(path).directory)
    throw HostError("cannot read note list '" + path + "': is a directory");
  std::ifstream in(Grindwerk::PathFromUtf8(path), std::ios::binary);
  if (!in) throw HostError("cannot read note list '" + path + "': " + std::strerror(errno));
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) throw HostError("cannot read note list '" + path + "'");
  const std::string text = content.str();
  // A NUL byte marks the file as binary rather than a note list.
  if (text.find('\0') != std::string::npos)
    throw HostError("note list '" + path + "' is not a text file");
  return ParseNoteList(text, path, bpm);
}

// Empty fields between commas are kept, so "60,0,1" gives three fields and MakeNote rejects it,
// while "60,0,0.5,100" gives four.
Note ParseNoteSpec(std::string_view spec, double bpm) {
  std::vector<std::string_view> fields;
  size_t begin = 0;
  while (true) {
    const size_t comma = spec.find(',', begin);
    // With no comma left, npos as the length takes the rest of the value.
    fields.push_back(spec.substr(begin, comma == std::string_view::npos ? comma : comma - begin));
    if (comma == std::string_view::npos) break;
    begin = comma + 1;
  }
  return MakeNote(fields, "--note '" + std::string(spec) + "': ", bpm);
}

} // namespace thudhost
