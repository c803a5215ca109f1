#pragma once
// The program record: a name and the normalised values (0..1) of the
// instrument's parameters, and its text file form, one "key = value;" line per
// parameter in index order behind a name line. Keys, record defaults and the
// selectors written by name come from the parameter table.
//
// Threads: a record is a plain value object; it takes no lock. Files are read
// and written on the calling thread (the editor's, or a command-line tool's).
// Number <-> text conversion never depends on the process locale.
#include "synth/ParamIds.h"

#include <cstdio>
#include <map>
#include <string>

class ZidEVorodProgram {
public:
  static constexpr int kNumValues = Grindwerk::kNumParams;
  // Bytes of a name read from a file; a longer name is cut before the UTF-8
  // character that would not fit.
  static constexpr size_t kMaxNameLength = 32;
  static constexpr size_t kMaxLineLength = 1023; // longer lines are read in pieces
  static constexpr const char* kDefaultName = "Basic Bassdrum";
  // The record defaults, the name "Basic Bassdrum" and every parameter's key.
  ZidEVorodProgram();
  virtual ~ZidEVorodProgram() = default;
  ZidEVorodProgram(const ZidEVorodProgram&) = default;
  ZidEVorodProgram& operator=(const ZidEVorodProgram&) = default;

  // Value of parameter `index`; 0 outside the table.
  double Value(int index) const;
  // Clamps v to 0..1 (NaN stores 0) and stores it; an index outside the table
  // stores nothing.
  void SetValue(int index, double v);
  // Preset key of parameter `index`; "" outside the table.
  std::string KeyFor(int index) const;

  // Writes the text form, one line more than there are parameters ("Name = %s;\n", then "%s =
  // %g;\n" per parameter, named selectors by name). False when the path is null, the file cannot be
  // opened or the write fails.
  bool WriteToFile(const char* path) const;
  // Reads the text form positionally: line 1 must carry "Name", line k + 2
  // the key of parameter k; an unusable line leaves its value as it was.
  // False only for a null path or a file that cannot be opened (anything but
  // a regular file counts as one; opening never waits); true however little
  // of the file was usable.
  bool ReadFromFile(const char* path);
  // The text form from an open stream, read to its end as ReadFromFile reads
  // a file.
  void ReadFromStream(std::FILE* f);

  // The text form of the record, exactly as WriteToFile writes it.
  std::string ToText() const;

  // Parameter block: normalised value per parameter index. Callers that
  // copy a whole parameter array in write it directly (no clamping).
  double values[kNumValues];
  std::string name;
  std::string comment; // carried along, never read or written to files
  std::map<int, std::string> keys;

private:
  // Applies one line (without its terminator) to the parameter or name
  // expected at line number n (-1 for the name line).
  void ApplyLine(int n, const std::string& line);
};

namespace PresetText {
// "%g" as the C locale formats it (six significant digits), including
// "nan", "-nan", "inf" and "-inf".
std::string FormatG(double value);
} // namespace PresetText
