// Preset text files through the command-line host (--preset, save-preset)
// and the sample-pack export of the whole bank (export-bank).
#include "HostRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <regex>

using namespace hosttest;

namespace {

// Scans the info output for the first line that starts with "programs:" and has more after those
// nine characters, and parses the number after the prefix with atoi, so "programs: 128" gives 128.
// The bare "programs:" header line is skipped by the length check. Returns -1 when no line
// matches.
int ProgramCount(const std::string& infoOut) {
  for (const std::string& line : Lines(infoOut))
    if (line.rfind("programs:", 0) == 0 && line.size() > 9) return std::atoi(line.c_str() + 9);
  return -1;
}

// Returns the entry names of a directory without any name starting with '.', which also drops "."
// and "..". Returns an empty list when the directory cannot be opened.
std::vector<std::string> ListDir(const std::string& path) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(path.c_str())) {
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') names.push_back(e->d_name);
    ::closedir(d);
  }
  // readdir gives no fixed order. Sorting makes index i match program i, because the three-digit
  // "NNN_" prefixes sort the same way as text and as numbers.
  std::sort(names.begin(), names.end());
  return names;
}

// Checks a refusal: the host was not killed by a signal, exited nonzero, and wrote exactly one
// stderr line that begins with "thudmaker: " and contains the expected words. Its ASSERTs return
// only from this helper, so the calling test goes on.
void ExpectOneErrorLine(const RunResult& run, const std::string& expected) {
  ASSERT_FALSE(run.signaled);
  EXPECT_NE(run.exitCode, 0);
  const std::vector<std::string> lines = Lines(run.err);
  ASSERT_EQ(lines.size(), 1u) << run.err;
  EXPECT_EQ(lines[0].rfind("thudmaker: ", 0), 0u) << lines[0];
  EXPECT_NE(lines[0].find(expected), std::string::npos) << lines[0];
}

} // namespace

TEST(HostPresets, SavePresetWritesTheStateAsText) {
  ScratchDir dir;
  const std::string file = dir.Path("p.gw");
  const RunResult save =
      RunHost({"save-preset", "--select", "2", "--set", "Osc1 pan=0.25", "-o", file});
  ASSERT_EQ(save.exitCode, 0) << save.err;
  const std::vector<std::string> lines = Lines(ReadFile(file));
  ASSERT_EQ(lines.size(), 106u);
  // The name line carries the current program's name, as info shows it.
  const RunResult info = RunHost({"info", "--select", "2"});
  const std::string current = CurrentProgram(info.out); // "current program: 2 (NAME)"
  // The name is taken from between the parentheses: substr(open + 1, size - open - 2) drops both
  // of them. For "x (AB)", size is 6 and open is 2, so substr(3, 2) gives "AB".
  const size_t open = current.find('(');
  ASSERT_NE(open, std::string::npos);
  EXPECT_EQ(lines[0], "Name = " + current.substr(open + 1, current.size() - open - 2) + ";");
  EXPECT_EQ(lines[1 + 5], "OscPan1 = 0.25;");
  EXPECT_EQ(lines[1 + 1].rfind("OscWaveform1 = ", 0), 0u);
  EXPECT_EQ(lines[105].rfind("Volume = ", 0), 0u);
}

// The preset sets only the keys it lists. Osc2 volume is absent from the file, so it shows its
// record default of 0.300. "Form2" becomes 12/35 ≈ 0.3429, which is displayed as 0.343.
TEST(HostPresets, PresetOptionSetsParametersAndNamesTheProgram) {
  ScratchDir dir;
  const std::string file =
      dir.Write("in.gw", "Name = Host Test;\nOsc1OnOff = 1;\nOscWaveform1 = Form2;\nOscFreq1 = "
                         "0.5;\nOscVolume1 = 0.8;\nOscSat1 = 0;\nOscPan1 = 0.75;\n");
  const RunResult info = RunHost({"info", "--select", "3", "--preset", file});
  ASSERT_EQ(info.exitCode, 0) << info.err;
  EXPECT_EQ(CurrentProgram(info.out), "current program: 3 (Host Test)");
  EXPECT_NE(ParameterRow(info.out, "Osc1 pan").find("0.750"), std::string::npos)
      << ParameterRow(info.out, "Osc1 pan");
  EXPECT_NE(ParameterRow(info.out, "Osc1 volume").find("0.800"), std::string::npos);
  // 12/35 for "Form2", and the record default for what the file leaves out.
  EXPECT_NE(ParameterRow(info.out, "Osc1 waveform").find("0.343"), std::string::npos)
      << ParameterRow(info.out, "Osc1 waveform");
  EXPECT_NE(ParameterRow(info.out, "Osc2 volume").find("0.300"), std::string::npos)
      << ParameterRow(info.out, "Osc2 volume");
  // --set still wins over the preset.
  const RunResult set = RunHost({"info", "--preset", file, "--set", "Osc1 pan=0.1"});
  EXPECT_NE(ParameterRow(set.out, "Osc1 pan").find("0.100"), std::string::npos);
}

// The preset is saved with two parameters changed, then loaded and saved again, and the two files
// must match byte for byte.
TEST(HostPresets, SavedPresetLoadsBackToTheSameFile) {
  ScratchDir dir;
  const std::string first = dir.Path("first.gw"), second = dir.Path("second.gw");
  ASSERT_EQ(RunHost({"save-preset", "--select", "1", "--set", "Cutoff=0.123456", "--set",
                     "Osc2 Tune=0.3", "-o", first})
                .exitCode,
            0);
  const RunResult again = RunHost({"save-preset", "--preset", first, "-o", second});
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(ReadFile(second), ReadFile(first));
  // A program chunk saved after loading the preset holds the same sound.
  const std::string chunk = dir.Path("p.chunk");
  ASSERT_EQ(RunHost({"save-chunk", "--kind", "program", "--preset", first, "-o", chunk}).exitCode,
            0);
  const std::string third = dir.Path("third.gw");
  ASSERT_EQ(RunHost({"save-preset", "--chunk", chunk, "-o", third}).exitCode, 0);
  const std::vector<std::string> a = Lines(ReadFile(first)), b = Lines(ReadFile(third));
  ASSERT_EQ(a.size(), b.size());
  // The loop starts at 1, so the name line is not compared; only the parameter lines of the chunk
  // round trip must match.
  for (size_t i = 1; i < a.size(); ++i)
    EXPECT_EQ(a[i], b[i]);
}

// dir.Path("") names the scratch directory itself, which gives the "not a regular file" refusal. A
// second --preset is refused, and so is --preset with load-chunk.
TEST(HostPresets, PresetErrorsAreOneLine) {
  ScratchDir dir;
  const std::string good = dir.Write("good.gw", "Name = X;\n");
  ExpectOneErrorLine(RunHost({"info", "--preset", dir.Path("missing.gw")}), "cannot read preset");
  ExpectOneErrorLine(RunHost({"info", "--preset", dir.Path("")}), "not a regular file");
  ExpectOneErrorLine(RunHost({"info", "--preset", good, "--preset", good}), "only one --preset");
  ExpectOneErrorLine(RunHost({"load-chunk", "--preset", good, good}), "does not apply");
  ExpectOneErrorLine(RunHost({"save-preset"}), "needs an output file");
  // The parent directories do not exist and are not created, and the failed write leaves no file
  // behind.
  ExpectOneErrorLine(RunHost({"save-preset", "-o", dir.Path("no/such/dir.gw")}), "cannot write");
  EXPECT_FALSE(FileExists(dir.Path("no/such/dir.gw")));
}

// export-bank must write exactly one WAV per program, with the count taken from info. Progress
// goes to stderr as "N/N", and the summary line goes to stdout.
TEST(HostPresets, ExportBankWritesOneFilePerProgram) {
  ScratchDir dir;
  const std::string out = dir.Path("pack");
  const RunResult run = RunHost({"export-bank", out, "--progress"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const int count = ProgramCount(RunHost({"info"}).out);
  ASSERT_GT(count, 0);
  const std::vector<std::string> files = ListDir(out);
  ASSERT_EQ(int(files.size()), count);
  EXPECT_NE(run.err.find(std::to_string(count) + "/" + std::to_string(count)), std::string::npos)
      << "progress indicator";
  EXPECT_NE(run.out.find("wrote " + std::to_string(count) + " files"), std::string::npos);

  // Each file name is a three-digit program index, an underscore, a name limited to letters,
  // digits and ()+._-, and ".wav".
  const std::regex safe("[0-9]{3}_[A-Za-z0-9()+._-]+\\.wav");
  const RunResult info = RunHost({"info"});
  int silent = 0;
  for (int i = 0; i < count; ++i) {
    const std::string& name = files[size_t(i)];
    EXPECT_TRUE(std::regex_match(name, safe)) << name;
    char number[16];
    // Builds the zero-padded prefix the file for program i must start with; i = 7 gives "007_".
    std::snprintf(number, sizeof number, "%03d_", i);
    EXPECT_EQ(name.rfind(number, 0), 0u) << name;
    const Wav wav = ReadWav(out + "/" + name);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.sampleRate, 44100);
    // Every file must be 1 to 4 seconds of 44.1 kHz stereo with finite samples and a peak of at
    // most 3.17. A peak below 1e-4 counts as silent, and no file may be silent.
    EXPECT_GE(wav.frames, 44100) << name; // at least a second
    EXPECT_LE(wav.frames, 4 * 44100) << name;
    float peak = 0.0f;
    for (float s : wav.samples) {
      ASSERT_TRUE(std::isfinite(s)) << name;
      peak = std::max(peak, std::fabs(s));
    }
    EXPECT_LE(peak, 3.17f) << name;
    if (peak < 1e-4f) ++silent;
  }
  EXPECT_EQ(silent, 0);
  // Each file carries its program's name: the same letters and digits.
  std::vector<std::string> programs;
  bool inside = false;
  // Each line after the exact "programs:" header adds its text minus the first seven characters.
  // inside stays true to the end of the output, so any later long line would also be added and
  // would fail the size check.
  for (const std::string& line : Lines(info.out)) {
    if (line == "programs:")
      inside = true;
    else if (inside && line.size() > 7)
      programs.push_back(line.substr(7));
  }
  ASSERT_EQ(int(programs.size()), count);
  // Keeps only ASCII letters and digits, so a name compares equal to its file-name form whatever
  // separators or punctuation were changed.
  auto alnum = [](const std::string& text) {
    std::string kept;
    for (char c : text)
      if (std::isalnum(static_cast<unsigned char>(c))) kept += c;
    return kept;
  };
  for (int i = 0; i < count; ++i) {
    const std::string& file = files[size_t(i)];
    // substr(4, size - 8) strips the four-character "NNN_" prefix and the four-character ".wav".
    // "007_Big_Kick.wav" has size 16, so substr(4, 8) gives "Big_Kick", which becomes "BigKick".
    EXPECT_EQ(alnum(file.substr(4, file.size() - 8)), alnum(programs[size_t(i)])) << file;
  }
}

// Refusals: no directory argument, a plain file given as the directory, nested missing directories
// (which are not created), and --set, which export-bank does not accept.
TEST(HostPresets, ExportBankErrors) {
  ScratchDir dir;
  const std::string file = dir.Write("plain.txt", "x");
  ExpectOneErrorLine(RunHost({"export-bank"}), "needs an output directory");
  ExpectOneErrorLine(RunHost({"export-bank", file}), "not a directory");
  ExpectOneErrorLine(RunHost({"export-bank", dir.Path("a/b/c")}), "cannot create directory");
  ExpectOneErrorLine(RunHost({"export-bank", dir.Path("x"), "--set", "Cutoff=1"}),
                     "does not apply");
}
