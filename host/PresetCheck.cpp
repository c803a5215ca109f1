/*
 * Checks a preset text file the way ZidEVorodProgram's reader sees it and turns the findings into
 * warning lines. LayoutFromWriter derives the expected keys, and for each key the text the writer
 * gives for value 0, by writing the record twice, as is and with all values zero, and splitting
 * both into reader lines. ScanPresetText walks the file's lines against that layout and the record
 * the reader loaded, counting ignored lines, defaulted or clamped values, missing keys and extra
 * lines, with one detail per finding. PresetWarnings condenses a scan into a summary line plus at
 * most maxDetails detail lines.
 */
#include "host/PresetCheck.h"

#include "host/Numbers.h"
#include "presets/ZidEVorodProgram.h"

#include <cstring>

namespace thudhost {

namespace {

// The file as the reader sees it: lines end at "\n", a line longer than the
// reader's limit comes in pieces, and a line ends at a NUL byte.
std::vector<std::string> ReaderLines(const std::string& text) {
  std::vector<std::string> lines;
  const size_t limit = ZidEVorodProgram::kMaxLineLength;
  size_t at = 0;
  // A final "\n" adds no empty line: "a\nb\n" gives "a" and "b".
  while (at < text.size()) {
    std::string line;
    while (at < text.size()) {
      const char c = text[at++];
      if (c == '\n') break;
      line.push_back(c);
      // A line reaching the limit is cut there, and a '\n' straight after the cut is swallowed:
      // with limit L, L characters then '\n' give one piece, L + 5 characters give a piece of L
      // and a piece of 5.
      if (line.size() == limit) {
        if (at < text.size() && text[at] == '\n') ++at;
        break;
      }
    }
    // Cuts the piece at its first NUL byte, as a C string reader would.
    line.resize(std::strlen(line.c_str()));
    lines.push_back(line);
  }
  return lines;
}

bool Blank(const std::string& line) {
  // Only spaces, tabs and CR count as blank; an empty line is blank too.
  return line.find_first_not_of(" \t\r") == std::string::npos;
}

// What stands left of the "=" of a line, for telling which key was found.
std::string FoundKey(const std::string& line) {
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return "";
  return std::string(Trim(std::string_view(line).substr(0, equals)));
}

// A file text as it can be quoted on a terminal: bytes outside printable
// ASCII become '?', long texts are cut.
std::string Shortened(const std::string& text) {
  // A 50-character text becomes its first 37 characters plus "...", 40 in all.
  std::string quoted = text.size() > 40 ? text.substr(0, 37) + "..." : text;
  // Both bounds are checked so bytes 128..255 are replaced whether char is signed (they are
  // negative) or unsigned.
  for (char& c : quoted)
    if (c < 32 || c > 126) c = '?';
  return quoted;
}

std::string Plural(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

bool PresetLayout::IsNamedSelector(size_t index) const {
  // A key whose zero text is not a number: the writer spells its values as names.
  return index < zeroTexts.size() && !ToDouble(zeroTexts[index]);
}

PresetLayout LayoutFromWriter(const ZidEVorodProgram& record) {
  // The writer's lines: "Name = ...;", then "KEY = VALUE;" in index order.
  auto keyAndValue = [](const std::string& line, std::string& key, std::string& value) {
    // Needs " = " with both spaces; the value runs from there to the last ';'.
    const size_t equals = line.find(" = ");
    const size_t semicolon = line.rfind(';');
    if (equals == std::string::npos || semicolon == std::string::npos || semicolon < equals)
      return false;
    key = line.substr(0, equals);
    value = line.substr(equals + 3, semicolon - equals - 3);
    return true;
  };
  // The copy keeps the name and everything else, so only the value texts differ between the two
  // writes.
  ZidEVorodProgram zeros = record;
  for (double& v : zeros.values)
    v = 0.0;
  const std::vector<std::string> lines = ReaderLines(record.ToText());
  const std::vector<std::string> zeroLines = ReaderLines(zeros.ToText());
  PresetLayout layout;
  // Starts at 1 to skip the name line and stops at the first line either text does not write as
  // "KEY = VALUE;".
  for (size_t i = 1; i < lines.size() && i < zeroLines.size(); ++i) {
    std::string key, value, zeroKey, zeroValue;
    if (!keyAndValue(lines[i], key, value) || !keyAndValue(zeroLines[i], zeroKey, zeroValue)) break;
    layout.keys.push_back(key);
    layout.zeroTexts.push_back(zeroValue);
  }
  return layout;
}

PresetScan ScanPresetText(const std::string& text, const PresetLayout& layout,
                          const ZidEVorodProgram& loaded) {
  PresetScan scan;
  const std::vector<std::string> lines = ReaderLines(text);
  // One line for the name plus one per key; lines beyond are counted as extra further down.
  const size_t expected = layout.keys.size() + 1;
  int usableLines = 0;
  for (size_t i = 0; i < lines.size() && i < expected; ++i) {
    const std::string& line = lines[i];
    const std::string where = "line " + std::to_string(i + 1) + ": ";
    const bool isName = i == 0;
    const std::string key = isName ? "Name" : layout.keys[i - 1];
    const size_t equals = line.find('=');
    const size_t semicolon = line.find(';');
    // The key may stand anywhere in the line; the first ';' must come at least three characters
    // past '=': "K = 0;" has '=' at 2 and ';' at 5, so it is usable, with value "0".
    const bool usable = line.find(key) != std::string::npos && equals != std::string::npos &&
                        semicolon != std::string::npos && semicolon > equals + 2;
    if (!usable) {
      ++scan.ignoredLines;
      std::string problem;
      const std::string found = FoundKey(line);
      // Problems are told in this order: a blank line, another key before '=', else a line of the
      // wrong shape.
      if (Blank(line))
        problem = "empty";
      else if (line.find(key) == std::string::npos && !found.empty())
        problem = "found key '" + Shortened(found) + "'";
      else
        problem = "'" + Shortened(line) + "' is not 'KEY = VALUE;'";
      if (isName)
        scan.details.push_back(where + "expected 'Name = ...;', " + problem +
                               ": the program is named '" + Shortened(loaded.name) + "'");
      else
        scan.details.push_back(where + "expected key '" + key + "', " + problem +
                               ": ignored, the parameter keeps its record default");
      continue;
    }
    ++usableLines;
    const std::string value = line.substr(equals + 2, semicolon - (equals + 2));
    if (isName) {
      // Only the length is checked; the message quotes the name the reader kept.
      if (value.size() > ZidEVorodProgram::kMaxNameLength)
        scan.details.push_back(where + "name cut to its first " +
                               std::to_string(ZidEVorodProgram::kMaxNameLength) + " characters: '" +
                               Shortened(loaded.name) + "'");
      continue;
    }
    const size_t index = i - 1;
    if (layout.IsNamedSelector(index)) {
      // Reported only when the reader loaded 0 from a text that differs from the writer's zero
      // text, that is an unknown name read as 0.
      if (loaded.Value(int(index)) == 0.0 && value != layout.zeroTexts[index]) {
        ++scan.defaultedValues;
        scan.details.push_back(where + key + ": unknown name '" + Shortened(value) +
                               "', read as '" + layout.zeroTexts[index] + "'");
      }
      continue;
    }
    // A value that is not a number is quoted with what the reader made of it; one outside 0..1 is
    // reported as clamped, with the loaded value.
    const std::optional<double> number = ToDouble(Trim(value));
    if (!number) {
      ++scan.defaultedValues;
      scan.details.push_back(where + key + ": '" + Shortened(value) +
                             "' is not a number, read as " +
                             FormatNumber(loaded.Value(int(index))));
    } else if (*number < 0.0 || *number > 1.0) {
      ++scan.clampedValues;
      scan.details.push_back(where + key + ": " + Shortened(value) + " clamped to " +
                             FormatNumber(loaded.Value(int(index))));
    }
  }
  if (lines.size() < expected) {
    scan.missingKeys = int(expected - std::max<size_t>(lines.size(), 1));
    const size_t first = std::max<size_t>(lines.size(), 1) - 1;
    if (lines.empty())
      scan.details.push_back("the file is empty: the program is named '" + Shortened(loaded.name) +
                             "'");
    if (first < layout.keys.size())
      scan.details.push_back("the file ends at line " + std::to_string(lines.size()) + ": " +
                             Plural(scan.missingKeys, "key", "keys") + " from '" +
                             layout.keys[first] + "' on keep the record defaults");
  }
  scan.noUsableLine = usableLines == 0;
  // Only non-blank lines past the last key count as extra.
  for (size_t i = expected; i < lines.size(); ++i)
    if (!Blank(lines[i])) ++scan.extraLines;
  if (scan.extraLines > 0)
    scan.details.push_back(Plural(scan.extraLines, "line", "lines") + " after line " +
                           std::to_string(expected) + " (the last key) ignored");
  return scan;
}

std::vector<std::string> PresetWarnings(const std::string& path, const PresetScan& scan,
                                        size_t maxDetails) {
  std::vector<std::string> lines;
  if (scan.Clean()) return lines;
  std::string counts;
  auto add = [&](int n, const char* one, const char* many) {
    if (n == 0) return;
    if (!counts.empty()) counts += ", ";
    counts += Plural(n, one, many);
  };
  add(scan.ignoredLines, "line ignored", "lines ignored");
  add(scan.defaultedValues, "value read as 0", "values read as 0");
  add(scan.clampedValues, "value clamped", "values clamped");
  add(scan.missingKeys, "key missing", "keys missing");
  add(scan.extraLines, "extra line", "extra lines");
  if (counts.empty()) counts = "name changed";
  // A scan with no usable line gets a stronger summary suggesting the file is not a preset text
  // file.
  if (scan.noUsableLine)
    lines.push_back("preset file '" + path + "': no usable line (is it a preset text file?): " +
                    counts + "; every parameter keeps its record default");
  else
    lines.push_back("preset file '" + path + "': " + counts +
                    " (parameters the file does not set keep the record defaults)");
  // At most maxDetails details follow: 12 details with maxDetails 8 give 8 lines and then "... and
  // 4 more".
  for (size_t i = 0; i < scan.details.size() && i < maxDetails; ++i)
    lines.push_back("  " + scan.details[i]);
  if (scan.details.size() > maxDetails)
    lines.push_back("  ... and " + std::to_string(scan.details.size() - maxDetails) + " more");
  return lines;
}

} // namespace thudhost
