#pragma once
// Reads a preset text file the way the plug-in's reader does (positional: the
// first line must carry "Name", line k + 2 the key of parameter k, each as
// "KEY = VALUE;") and says what it will not take as written: lines ignored,
// values read as 0, values clamped, keys the file never reaches. The key
// layout comes from the record's own writer. Main thread.
#include <string>
#include <vector>

class ZidEVorodProgram;

namespace thudhost {

// The keys in index order and the value text the writer gives a value of 0
// ("0" for numbers, the name of entry 0 for named selectors).
struct PresetLayout {
  std::vector<std::string> keys;
  std::vector<std::string> zeroTexts;
  bool IsNamedSelector(size_t index) const;
};

// Layout read back from the text the record writer makes of `record`.
PresetLayout LayoutFromWriter(const ZidEVorodProgram& record);

struct PresetScan {
  int ignoredLines = 0;             // lines that reached their key but carry no usable value
  int missingKeys = 0;              // keys after the end of the file
  int defaultedValues = 0;          // values read as 0: not a number, an unknown name
  int clampedValues = 0;            // numbers outside 0..1
  int extraLines = 0;               // non-blank lines after the last key
  bool noUsableLine = false;        // not one line of the file was taken
  std::vector<std::string> details; // "line N: ...", in file order
  bool Clean() const { return details.empty() && missingKeys == 0 && extraLines == 0; }
};

// Scans the file's text; `loaded` is the record the plug-in's reader made of
// the same file (it tells which selector names were found).
PresetScan ScanPresetText(const std::string& text, const PresetLayout& layout,
                          const ZidEVorodProgram& loaded);

// The warning lines for a scan that is not clean: a summary, then at most
// maxDetails detail lines.
std::vector<std::string> PresetWarnings(const std::string& path, const PresetScan& scan,
                                        size_t maxDetails = 8);

} // namespace thudhost
