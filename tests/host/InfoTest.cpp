// thudmaker info and --help against the built plug-in.
#include "HostRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

using namespace hosttest;

namespace {

// Section looks for this exact line, so any change to the header wording leaves the parameter
// section empty.
const std::string kParameters = "parameters (index, name, value, physical value or choice):";

// The lines of one section of the info output after its header line
// (kParameters, "programs:", "can do:") up to the next blank line.
std::vector<std::string> Section(const std::string& out, const std::string& header) {
  std::vector<std::string> lines = Lines(out);
  // Only the first line equal to the header starts the section.
  auto start = std::find(lines.begin(), lines.end(), header);
  std::vector<std::string> section;
  if (start == lines.end()) return section;
  // The section ends at the first blank line or at the end of the output.
  for (auto it = start + 1; it != lines.end() && !it->empty(); ++it)
    section.push_back(*it);
  return section;
}

std::string FieldValue(const std::string& out, const std::string& field) {
  for (const std::string& line : Lines(out))
    if (line.rfind(field + ":", 0) == 0) {
      std::string value = line.substr(field.size() + 1);
      // Leading spaces are stripped, so "parameters:   105" gives "105". A value of spaces alone
      // gives "".
      value.erase(0, value.find_first_not_of(' '));
      return value;
    }
  return "<missing " + field + ">";
}

} // namespace

TEST(HostInfo, DescribesTheInstrument) {
  const RunResult run = RunHost({"info", "--plugin", THUD_PLUGIN_PATH});
  ASSERT_FALSE(run.signaled);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(FieldValue(run.out, "effect name"), "Thudmaker 1.5 FREE");
  EXPECT_EQ(FieldValue(run.out, "vendor"), "Grindwerk");
  // Magic and unique id are shown as hex followed by the four characters in quotes.
  EXPECT_EQ(FieldValue(run.out, "magic"), "0x56737450 'VstP'");
  EXPECT_EQ(FieldValue(run.out, "unique id"), "0x33627469 '3bti'");
  EXPECT_EQ(FieldValue(run.out, "version"), "10502");
  EXPECT_EQ(FieldValue(run.out, "VST version"), "2400");
  EXPECT_EQ(FieldValue(run.out, "category"), "2 (synth)");
  EXPECT_EQ(FieldValue(run.out, "parameters"), "105");
  EXPECT_EQ(FieldValue(run.out, "programs"), "128");
  EXPECT_EQ(FieldValue(run.out, "inputs"), "0");
  EXPECT_EQ(FieldValue(run.out, "outputs"), "2");
  const std::string flags = FieldValue(run.out, "flags");
  EXPECT_NE(flags.find("canReplacing"), std::string::npos) << flags;
  EXPECT_NE(flags.find("canDoubleReplacing"), std::string::npos) << flags;
  EXPECT_NE(flags.find("isSynth"), std::string::npos) << flags;
  // The instrument does not set programChunks, and the listing must not claim it.
  EXPECT_EQ(flags.find("programChunks"), std::string::npos) << flags;

  // One row per parameter, numbered 0..104 in order, each with a name.
  const std::vector<std::string> params = Section(run.out, kParameters);
  ASSERT_EQ(params.size(), 105u);
  // Leading whitespace, the decimal index, exactly two spaces, then a name that starts with a
  // non-space character. Trailing whitespace is dropped from the captured name.
  const std::regex row(R"(^\s+(\d+)  (\S.*?)\s*$)");
  for (size_t i = 0; i < params.size(); ++i) {
    std::smatch match;
    ASSERT_TRUE(std::regex_match(params[i], match, row)) << params[i];
    EXPECT_EQ(std::stoul(match[1].str()), i);
  }
  EXPECT_EQ(Section(run.out, "programs:").size(), 128u);

  const std::vector<std::string> canDo = Section(run.out, "can do:");
  // The can-do row must match exactly, two-space indent and reply included.
  EXPECT_NE(std::find(canDo.begin(), canDo.end(), "  receiveVstMidiEvent  1"), canDo.end());
}

TEST(HostInfo, PluginAsArgumentAndDefaultPluginAgree) {
  const RunResult byArgument = RunHost({"info", THUD_PLUGIN_PATH});
  const RunResult byDefault = RunHost({"info"});
  ASSERT_EQ(byArgument.exitCode, 0) << byArgument.err;
  ASSERT_EQ(byDefault.exitCode, 0) << byDefault.err;
  // Same listing apart from the path line.
  std::vector<std::string> a = Lines(byArgument.out), b = Lines(byDefault.out);
  // Equal line counts come first so that both slices below start after the first line of each
  // listing.
  ASSERT_EQ(a.size(), b.size());
  EXPECT_EQ(std::vector<std::string>(a.begin() + 1, a.end()),
            std::vector<std::string>(b.begin() + 1, b.end()));
}

TEST(HostInfo, SetParameterChangesTheDisplayOfThatParameterOnly) {
  const RunResult plain = RunHost({"info"});
  const RunResult changed = RunHost({"info", "--set", "Osc1 pan=0.25"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  ASSERT_EQ(changed.exitCode, 0) << changed.err;
  const std::vector<std::string> before = Section(plain.out, kParameters);
  const std::vector<std::string> after = Section(changed.out, kParameters);
  ASSERT_EQ(before.size(), after.size());
  // Exactly one row may change, and it must be the Osc1 pan row showing 0.250.
  int differing = 0;
  for (size_t i = 0; i < before.size(); ++i)
    if (before[i] != after[i]) {
      ++differing;
      EXPECT_NE(after[i].find("Osc1 pan"), std::string::npos) << after[i];
      EXPECT_NE(after[i].find("0.250"), std::string::npos) << after[i];
    }
  EXPECT_EQ(differing, 1);
}

TEST(HostInfo, SelectByNumberShowsThatProgramAsCurrent) {
  const RunResult run = RunHost({"info", "--select", "3"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The value must begin with the number followed by " (", the form "3 (name)".
  EXPECT_EQ(FieldValue(run.out, "current program").rfind("3 (", 0), 0u)
      << FieldValue(run.out, "current program");
}

TEST(HostInfo, HelpPrintsUsageOnStdout) {
  for (const char* flag : {"--help", "-h"}) {
    // Both spellings must print the usage on stdout, exit 0 and write nothing to stderr.
    const RunResult run = RunHost({flag});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out.rfind("usage: thudmaker", 0), 0u) << run.out;
    for (const char* word : {"info", "render", "save-chunk", "load-chunk", "--block-varying"})
      EXPECT_NE(run.out.find(word), std::string::npos) << word;
  }
}

TEST(HostInfo, SelectByExactNameFindsTheFirstProgramOfThatName) {
  const RunResult plain = RunHost({"info"});
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  const std::vector<std::string> programs = Section(plain.out, "programs:");
  ASSERT_EQ(programs.size(), 128u);
  std::vector<std::string> names;
  for (const std::string& row : programs)
    names.push_back(row.substr(7)); // "  %3d  name"
  // A sample of the slots (the first, the last and every ninth): the
  // selected program is the first slot that carries the name.
  for (size_t i = 0; i < names.size(); i += (i == 126 ? 1 : 9)) {
    // The loop steps by 9 through i = 0, 9, …, 117, 126, then by 1 to 127, and ends. For each
    // sampled name, first is the lowest slot carrying that name, which is the slot selecting it
    // must make current when names repeat.
    const size_t first = size_t(std::find(names.begin(), names.end(), names[i]) - names.begin());
    const RunResult run = RunHost({"info", "--select", names[i]});
    ASSERT_EQ(run.exitCode, 0) << names[i] << ": " << run.err;
    // The expected value is the first slot's number followed by the name in parentheses.
    EXPECT_EQ(FieldValue(run.out, "current program"),
              std::to_string(first) + " (" + names[i] + ")");
  }
}
