// --set in the forms people write (choice names, switch words, physical
// quantities with their units, preset-file keys, any letter case), read back
// through the info listing: the plug-in's own display of the 0..1 value it
// received, and what that value means.
#include "HostRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

using namespace hosttest;

namespace {

struct Row {
  std::string setting;   // the --set argument
  std::string parameter; // the info row that shows the result
  std::string value;     // the plug-in's display of the value it received
  std::string meaning;   // the reading after it ("" for a plain value)
};

// The name, value and reading columns of an info parameter row; empty when
// the line is no such row.
std::vector<std::string> Split(const std::string& line) {
  static const std::regex row(R"(^ +\d+  (.+?)  +(\S+)(?:  +(\S.*))?$)");
  std::smatch match;
  if (!std::regex_match(line, match, row)) return {};
  return {match[1].str(), match[2].str(), match[3].str()};
}

// The value and reading columns of one parameter's row; empty when the row
// is missing.
std::vector<std::string> Columns(const std::string& infoOut, const std::string& name) {
  for (const std::string& line : Lines(infoOut)) {
    const std::vector<std::string> columns = Split(line);
    if (!columns.empty() && columns[0] == name) return {columns[1], columns[2]};
  }
  return {};
}

} // namespace

TEST(HostSetValues, EachFormReachesThePluginAsItsValue) {
  // Mappings: Cutoff 10 * 2204^v Hz; equalizer -24 + 48 v dB; envelope
  // duration 5 v s; pitch duration 2 v s; percent 100 v; 36 waveforms, 4
  // filter modes and 3 transitions spread evenly over 0..1.
  const std::vector<Row> rows = {
      {"Cutoff=120Hz", "Cutoff", "0.323", "(120.0 Hz)"},
      {"cutoff = 0.12 kHz", "Cutoff", "0.323", "(120.0 Hz)"},
      {"Cutoff=22.04kHz", "Cutoff", "1.000", "(22040.0 Hz)"}, // digits that round to the end
      {"Cutoff=10Hz", "Cutoff", "0.000", "(10.0 Hz)"},
      {"FilterCutoff=0.3", "Cutoff", "0.300", "(100.7 Hz)"}, // preset-file key
      {"filtercutoff=1", "Cutoff", "1.000", "(22040.0 Hz)"},
      {"Bass=-6dB", "Bass", "0.375", "(-6.0 dB)"},
      {"HIGH=+24.0 dB", "High", "1.000", "(24.0 dB)"},
      {"Osc1 Tune=+0.5st", "Osc1 Tune", "0.746", "(0.50 st)"},
      {"Osc1 Tune=-1st", "Osc1 Tune", "0.000", "(-1.00 st)"},
      {"Pitch Duration=250ms", "Pitch Duration", "0.125", "(0.250 s)"},
      {"Volume Env. Duration=2.5 s", "Volume Env. Duration", "0.500", "(2.500 s)"},
      {"Dry/Wet=50%", "Dry/Wet", "0.500", "(50.0 %)"},
      {"Output volume=-inf dB", "Output volume", "0.000", "(-inf dB)"},
      {"Gate=-40dB", "Gate-Crack", "0.316", "(-40.0 dB)"}, // key; v^4 = 0.01
      {"Osc1 waveform=Sawtooth", "Osc1 waveform", "0.029", "Sawtooth"},
      {"osc1 waveform=sawtooth", "Osc1 waveform", "0.029", "Sawtooth"},
      {"OscWaveform2=Triangle", "Osc2 waveform", "0.143", "Triangle"},
      {"Osc1 waveform=0.5", "Osc1 waveform", "0.500", "Wavescape"}, // a plain number still
      {"Filter Mode 2=lp 24db", "Filter Mode 2", "1.000", "LP 24dB"},
      {"Filter Mode 1=RBJ-BP", "Filter Mode 1", "0.667", "RBJ-BP1"}, // the preset files' spelling
      {"Filter Transition=medium", "Filter Transition", "0.500000", "Medium"},
      {"Filter On/Off=off", "Filter On/Off", "0", "Off"},
      {"Mod Fx On/Off=ON", "Mod Fx On/Off", "1", "On"},
      {"Osc1 pan=0.25", "Osc1 pan", "0.250", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.setting);
    const RunResult run = RunHost({"info", "--set", row.setting});
    ASSERT_FALSE(run.signaled);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(Columns(run.out, row.parameter), (std::vector<std::string>{row.value, row.meaning}));
  }
}

// The readings start at one column, after the longest name and value.
TEST(HostSetValues, InfoReadingsShareOneColumn) {
  const RunResult run = RunHost({"info", "--set", "Osc1 Tune=+0.5st"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.out);
  const auto header = std::find(lines.begin(), lines.end(),
                                "parameters (index, name, value, physical value or choice):");
  ASSERT_NE(header, lines.end()) << run.out;
  size_t rows = 0, withReading = 0, readingColumn = 0;
  for (auto it = header + 1; it != lines.end() && !it->empty(); ++it, ++rows) {
    const std::vector<std::string> columns = Split(*it);
    ASSERT_EQ(columns.size(), 3u) << *it;
    if (columns[2].empty()) continue;
    const size_t at = it->size() - columns[2].size();
    if (withReading++ == 0) readingColumn = at;
    EXPECT_EQ(at, readingColumn) << *it;
  }
  EXPECT_EQ(rows, 105u);
  EXPECT_GT(withReading, 40u); // switches, choices and quantities
}
