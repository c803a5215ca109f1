#include "presets/ZidEVorodProgram.h"

#include "frame/NumberText.h"
#include "frame/Utf8Text.h"
#include "instrument/ParameterTable.h"
#include "synth/RegularFile.h"
#include "synth/Utf8File.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// The selector of parameter n when preset files write it by name, else null.
const ChoiceList* NamedSelector(int n) {
  const ChoiceList* c = kParameterTable[n].display->choices;
  return c && c->presetIndexOf ? c : nullptr;
}

} // namespace

namespace PresetText {

std::string FormatG(double value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  char buf[64];
  // Same digits as printf's "%g" in the C locale, whatever the process locale.
  const auto r = std::to_chars(buf, buf + sizeof(buf), value, std::chars_format::general, 6);
  return std::string(buf, r.ptr);
}

} // namespace PresetText

ZidEVorodProgram::ZidEVorodProgram() : name(kDefaultName) {
  for (int i = 0; i < kNumValues; ++i) {
    values[i] = kParameterTable[i].recordDefault;
    keys.emplace(i, kParameterTable[i].key);
  }
}

double ZidEVorodProgram::Value(int index) const {
  return (index >= 0 && index < kNumValues) ? values[index] : 0.0;
}

void ZidEVorodProgram::SetValue(int index, double v) {
  if (index < 0 || index >= kNumValues) return;
  if (std::isnan(v)) v = 0.0; // "nan" in a file is no number
  values[index] = v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

std::string ZidEVorodProgram::KeyFor(int index) const {
  const auto it = keys.find(index);
  return it == keys.end() ? std::string() : it->second;
}

std::string ZidEVorodProgram::ToText() const {
  std::string text;
  text.reserve(4096);
  // A line break inside the name would split the name line and shift every
  // following line onto the wrong key; it is written as a space.
  std::string safeName = name;
  for (char& c : safeName)
    if (c == '\n' || c == '\r') c = ' ';
  text += "Name = " + safeName + ";\n";
  for (int n = 0; n < kNumValues; ++n) {
    const double v = Value(n);
    text += KeyFor(n);
    text += " = ";
    if (const ChoiceList* selector = NamedSelector(n))
      text += selector->nameOf(v);
    else
      text += PresetText::FormatG(v);
    text += ";\n";
  }
  return text;
}

bool ZidEVorodProgram::WriteToFile(const char* path) const {
  if (!path) return false;
  const std::string text = ToText();
  // Binary: the same bytes on every system ("\n" line ends on Windows too).
  std::FILE* f = Grindwerk::OpenUtf8File(path, "wb");
  if (!f) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  const bool closed = std::fclose(f) == 0;
  return written && closed;
}

void ZidEVorodProgram::ApplyLine(int n, const std::string& line) {
  const std::string key = n < 0 ? std::string("Name") : KeyFor(n);
  if (key.empty() || line.find(key) == std::string::npos) return;
  const size_t equals = line.find('=');
  const size_t semicolon = line.find(';');
  if (equals == std::string::npos || semicolon == std::string::npos) return;
  // The writer puts one space after "="; the value starts two characters on.
  if (semicolon <= equals + 2) return;
  const std::string text = line.substr(equals + 2, semicolon - (equals + 2));

  if (n < 0) {
    // At most 32 bytes, cut before a UTF-8 character that would not fit.
    name = text.substr(0, Utf8CutLength(text.data(), text.size(), kMaxNameLength));
  } else if (const ChoiceList* selector = NamedSelector(n)) {
    // Index of the name (0 for an unknown one) over the last index.
    const double v = selector->presetIndexOf(text) / double(selector->count - 1);
    values[n] = selector->presetSinglePrecision ? double(float(v)) : v;
  } else {
    // atof in the C locale: leading number, 0 when there is none.
    const double v = NumberText::Parse(text.c_str());
    SetValue(n, double(float(v)));
  }
}

bool ZidEVorodProgram::ReadFromFile(const char* path) {
  if (!path) return false;
  // Only a regular file is read: a directory, a FIFO or a device counts as a
  // file that cannot be opened (and a FIFO is never waited on).
  std::FILE* f = Grindwerk::OpenRegularFile(path);
  if (!f) return false;
  ReadFromStream(f);
  std::fclose(f);
  return true;
}

void ZidEVorodProgram::ReadFromStream(std::FILE* f) {
  if (!f) return;
  // Lines end at "\n" (a "\r" before it falls after the ";" and is never
  // part of a value). A line longer than kMaxLineLength characters is taken
  // in pieces, each counting as one line. Lines after the last key carry
  // nothing, so reading stops there.
  std::string line;
  line.reserve(kMaxLineLength);
  int n = -1;
  bool more = true;
  while (more && n < kNumValues) {
    line.clear();
    bool gotAny = false;
    for (;;) {
      const int c = std::fgetc(f);
      if (c == EOF) {
        more = false;
        break;
      }
      gotAny = true;
      if (c == '\n') break;
      line.push_back(char(c));
      if (line.size() == kMaxLineLength) {
        // A full piece: a "\n" right after it still belongs to this line.
        const int next = std::fgetc(f);
        if (next != '\n' && next != EOF) std::ungetc(next, f);
        break;
      }
    }
    if (!gotAny) break;
    // The line is a C text: it ends at a NUL byte.
    line.resize(std::strlen(line.c_str()));
    ApplyLine(n, line);
    ++n;
  }
}
