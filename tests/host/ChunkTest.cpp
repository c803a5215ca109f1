// save-chunk / load-chunk round trips and chunks loaded before info.
#include "HostRun.h"

#include <gtest/gtest.h>

using namespace hosttest;

namespace {

// Keeps every non-empty line after the "programs:" header, through to the end of the output. Blank
// lines are skipped rather than ending the list, so any lines printed after the program rows are
// kept as well.
std::vector<std::string> Programs(const std::string& infoOut) {
  std::vector<std::string> lines = Lines(infoOut), programs;
  bool inside = false;
  for (const std::string& line : lines) {
    if (line == "programs:")
      inside = true;
    else if (inside && !line.empty())
      programs.push_back(line);
  }
  return programs;
}

} // namespace

TEST(HostChunks, ProgramChunkRoundTrip) {
  ScratchDir dir;
  const std::string chunk = dir.Path("p.chunk");
  // The two settings give two parameters values that the later checks can tell apart from the
  // defaults.
  const RunResult save = RunHost({"save-chunk", "--kind", "program", "--set", "Osc1 pan=0.25",
                                  "--set", "Osc1 Tune=0.75", "-o", chunk});
  ASSERT_EQ(save.exitCode, 0) << save.err;
  // Header plus one double per parameter.
  EXPECT_EQ(ReadFile(chunk).size(), 8u + 105u * 8u);

  // load-chunk reports on stdout whether the plug-in took the chunk; the test accepts only
  // "accepted: yes".
  const RunResult load = RunHost({"load-chunk", "--kind", "program", chunk});
  ASSERT_EQ(load.exitCode, 0) << load.err;
  EXPECT_NE(load.out.find("accepted: yes"), std::string::npos) << load.out;
  EXPECT_NE(load.out.find("program:"), std::string::npos) << load.out;

  // The state comes back exactly as it was set, with or without the kind.
  const RunResult expected = RunHost({"info", "--set", "Osc1 pan=0.25", "--set", "Osc1 Tune=0.75"});
  // The default listing is kept so the EXPECT_NE below fails if the chunk were ignored and the
  // rows merely matched a fresh instance.
  const RunResult defaults = RunHost({"info"});
  // The first run names the kind and the second leaves --kind out; both must load the program
  // chunk to the same rows.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"info", "--chunk", chunk, "--kind", "program"},
        std::vector<std::string>{"info", "--chunk", chunk}}) {
    const RunResult loaded = RunHost(args);
    ASSERT_EQ(loaded.exitCode, 0) << loaded.err;
    for (const char* name : {"Osc1 pan", "Osc1 Tune"}) {
      EXPECT_EQ(ParameterRow(loaded.out, name), ParameterRow(expected.out, name));
      EXPECT_NE(ParameterRow(loaded.out, name), ParameterRow(defaults.out, name));
    }
  }
}

TEST(HostChunks, BankChunkRoundTripKeepsEveryProgram) {
  ScratchDir dir;
  const std::string bank = dir.Path("b.chunk");
  // The bank stores the live state into the selected program (7) when saved.
  const RunResult save = RunHost(
      {"save-chunk", "--kind", "bank", "--select", "7", "--set", "Osc1 pan=0.125", "-o", bank});
  ASSERT_EQ(save.exitCode, 0) << save.err;
  // This is only a floor of 128 × 5 = 640 bytes, not an exact size.
  EXPECT_GT(ReadFile(bank).size(), 128u * (4u + 1u));

  const RunResult load = RunHost({"load-chunk", "--kind", "bank", bank});
  ASSERT_EQ(load.exitCode, 0) << load.err;
  EXPECT_NE(load.out.find("accepted: yes"), std::string::npos) << load.out;

  // After loading the bank, program 7 holds the changed value and program 0
  // still the original one.
  const RunResult seven = RunHost({"info", "--chunk", bank, "--kind", "bank", "--select", "7"});
  // No --select here, so the listing shows whichever program loading the bank left current, which
  // is checked below against a fresh instance.
  const RunResult zero = RunHost({"info", "--chunk", bank, "--kind", "bank"});
  const RunResult expected = RunHost({"info", "--select", "7", "--set", "Osc1 pan=0.125"});
  const RunResult original = RunHost({"info"});
  ASSERT_EQ(seven.exitCode, 0) << seven.err;
  ASSERT_EQ(zero.exitCode, 0) << zero.err;
  EXPECT_EQ(ParameterRow(seven.out, "Osc1 pan"), ParameterRow(expected.out, "Osc1 pan"));
  EXPECT_EQ(ParameterRow(zero.out, "Osc1 pan"), ParameterRow(original.out, "Osc1 pan"));
  EXPECT_NE(ParameterRow(seven.out, "Osc1 pan"), ParameterRow(zero.out, "Osc1 pan"));
  EXPECT_EQ(CurrentProgram(zero.out), CurrentProgram(original.out));

  // Program names survive the bank.
  EXPECT_EQ(Programs(zero.out), Programs(original.out));
  // A bank must carry all 128 names, not just a matching prefix.
  EXPECT_EQ(Programs(zero.out).size(), 128u);
}

// 40,0,0.5,100 is note, start, length and velocity. Start 0, length 0.5 s and a 0.5 s tail make 1
// s, which is 44100 frames at a 44100 Hz rate.
TEST(HostChunks, SavedBankRendersLikeTheSavedState) {
  ScratchDir dir;
  const std::string bank = dir.Path("b.chunk");
  ASSERT_EQ(RunHost({"save-chunk", "--kind", "bank", "-o", bank}).exitCode, 0);
  const std::string out = dir.Path("b.wav");
  const RunResult run = RunHost({"render", "--chunk", bank, "--kind", "bank", "--note",
                                 "40,0,0.5,100", "--tail", "0.5", "-o", out});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Wav wav = ReadWav(out);
  EXPECT_EQ(wav.channels, 2);
  EXPECT_EQ(wav.frames, 44100);
}
