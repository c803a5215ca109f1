// The Windows build under Wine against the Linux build: the same descriptor
// and texts, the same sound from every factory program, state files that move
// between the systems byte for byte, the same errors for bad input, user
// waveforms beside the DLL, and the editor window driven by a Windows test
// program. Skipped when the Windows build or Wine is missing, unless
// THUD_REQUIRE_WINDOWS=1 (the test command sets it).
#include "WineRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sys/stat.h>

using hosttest::Lines;
using hosttest::ReadFile;
using hosttest::ReadWav;
using hosttest::RunHost;
using hosttest::RunResult;
using hosttest::ScratchDir;
using hosttest::Wav;
using namespace winetest;

namespace {

// Largest difference allowed between a Windows and a Linux sample.
constexpr double kSampleTolerance = 1e-6;

// SetUpTestSuite runs once for all tests, so the check for missing pieces and the Wine setup
// happen once; each test's SetUp then fails or skips on the stored reason.
class WineHost : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    missing = MissingPiece();
    if (missing.empty()) {
      PrepareWine();
      StopWine(); // a server left from an earlier run may hold another display
    }
  }
  // The server is stopped only when setup ran, so nothing is spawned when wine is absent.
  static void TearDownTestSuite() {
    if (missing.empty()) StopWine();
  }
  void SetUp() override {
    if (missing.empty()) return;
    const char* require = std::getenv("THUD_REQUIRE_WINDOWS");
    // With THUD_REQUIRE_WINDOWS exactly "1" a missing piece fails the test; any other value, or
    // none, skips it.
    if (require && std::string(require) == "1") FAIL() << missing;
    GTEST_SKIP() << missing;
  }

  static std::string missing;
};
std::string WineHost::missing;

// The output without the line that names the plug-in file.
std::string WithoutPluginLine(const std::string& text) {
  std::string kept;
  for (const std::string& line : Lines(text))
    if (line.rfind("plug-in:", 0) != 0) kept += line + "\n";
  return kept;
}

void MakeDir(const std::string& path) {
  // A fatal assertion in this void helper returns from the helper alone, so the calling test keeps
  // running after a failure.
  ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path;
}

void CopyFile(const std::string& from, const std::string& to) {
  std::ifstream in(from, std::ios::binary);
  std::ofstream out(to, std::ios::binary);
  out << in.rdbuf();
  ASSERT_TRUE(in.good() && out.good()) << from << " -> " << to;
}

// Samples of two renders further apart than the tolerance (all of them when
// the shapes differ), and the largest difference.
struct Comparison {
  // Counts samples beyond kSampleTolerance, while inexact counts any nonzero difference: a
  // difference of 5e-7 raises inexact but not differing.
  int64_t differing = 0;
  int64_t inexact = 0; // not bit for bit the same
  double largest = 0.0;
};
Comparison Compare(const Wav& a, const Wav& b) {
  Comparison c;
  // Renders of different length or channel count mark every sample of the longer one as differing,
  // with an infinite largest difference.
  if (a.samples.size() != b.samples.size() || a.channels != b.channels) {
    c.differing = int64_t(std::max(a.samples.size(), b.samples.size()));
    c.largest = INFINITY;
    return c;
  }
  for (size_t i = 0; i < a.samples.size(); ++i) {
    const double d = std::fabs(double(a.samples[i]) - double(b.samples[i]));
    if (d > kSampleTolerance) ++c.differing;
    if (d != 0.0) ++c.inexact;
    c.largest = std::max(c.largest, d);
  }
  return c;
}

} // namespace

TEST_F(WineHost, InfoAndProgramsReadAsOnLinux) {
  // Both commands must match on stdout, apart from the plug-in line, and on stderr exactly.
  for (const char* command : {"info", "programs"}) {
    const RunResult linux = RunHost({command});
    const RunResult windows = RunWine("thudmaker.exe", {command});
    ASSERT_EQ(linux.exitCode, 0) << linux.err;
    ASSERT_EQ(windows.exitCode, 0) << windows.err;
    EXPECT_EQ(WithoutPluginLine(windows.out), WithoutPluginLine(linux.out)) << command;
    EXPECT_EQ(windows.err, linux.err) << command;
  }
}

TEST_F(WineHost, EveryFactoryProgramSoundsAsOnLinux) {
  ScratchDir dir;
  const std::string linuxBank = dir.Path("linux");
  const std::string windowsBank = dir.Path("windows \xc3\x84\xc3\xb8"); // a non-ASCII folder
  const RunResult linux = RunHost({"export-bank", linuxBank});
  const RunResult windows = RunWine("thudmaker.exe", {"export-bank", WinPath(windowsBank)});
  ASSERT_EQ(linux.exitCode, 0) << linux.err;
  ASSERT_EQ(windows.exitCode, 0) << windows.err;
  // Only the text from the first " (" on is compared, so anything before it may differ between the
  // runs; each output must contain " (", or substr throws.
  EXPECT_EQ(windows.out.substr(windows.out.find(" (")), linux.out.substr(linux.out.find(" (")));
  std::vector<std::string> names;
  // File names come from the Linux bank alone; each needs a file of the same name in the Windows
  // bank, read here through its Linux path.
  for (const auto& entry : std::filesystem::directory_iterator(linuxBank))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  int files = 0;
  int64_t differing = 0, inexact = 0, samples = 0;
  double largest = 0.0;
  for (const std::string& name : names) {
    const Wav a = ReadWav(linuxBank + "/" + name);
    const Wav b = ReadWav(windowsBank + "/" + name);
    ASSERT_GT(a.frames, 0) << name;
    const Comparison c = Compare(a, b);
    // A failing file is reported and the loop goes on, so the totals cover every program.
    EXPECT_EQ(c.differing, 0) << name << ": largest difference " << c.largest;
    differing += c.differing;
    inexact += c.inexact;
    samples += int64_t(a.samples.size());
    largest = std::max(largest, c.largest);
    ++files;
  }
  EXPECT_EQ(files, 128);
  // largest_difference goes into the test report as a property, and the printed line gives the
  // counts on the console.
  RecordProperty("largest_difference", std::to_string(largest));
  std::printf("%d programs compared: %lld samples, %lld not bit-identical, %lld beyond %g, "
              "largest difference %g\n",
              files, static_cast<long long>(samples), static_cast<long long>(inexact),
              static_cast<long long>(differing), kSampleTolerance, largest);
}

TEST_F(WineHost, StateFilesMoveBetweenTheSystemsByteForByte) {
  ScratchDir dir;
  const std::string folder = dir.Path("\xe7\x8a\xb6\xe6\x85\x8b"); // non-ASCII
  MakeDir(folder);
  struct Made {
    std::vector<std::string> args; // output path last
    std::string name;
  };
  // Each entry's args end in -o, so the path pushed after them is the file written: linux-NAME by
  // the Linux run and windows-NAME by the Windows run, in the same folder.
  const std::vector<Made> files = {
      {{"save-chunk", "--kind", "bank", "-o"}, "bank.chunk"},
      {{"save-chunk", "--kind", "program", "--program", "Gabber Kick 1", "-o"}, "program.chunk"},
      {{"save-preset", "--program", "58", "--set", "Cutoff=0.3", "-o"}, "preset \xc3\xa9.gw"},
  };
  for (const Made& made : files) {
    std::vector<std::string> linuxArgs = made.args, windowsArgs = made.args;
    linuxArgs.push_back(folder + "/linux-" + made.name);
    windowsArgs.push_back(WinPath(folder + "/windows-" + made.name));
    const RunResult linux = RunHost(linuxArgs);
    const RunResult windows = RunWine("thudmaker.exe", windowsArgs);
    ASSERT_EQ(linux.exitCode, 0) << linux.err;
    ASSERT_EQ(windows.exitCode, 0) << windows.err;
    const std::string linuxBytes = ReadFile(folder + "/linux-" + made.name);
    ASSERT_FALSE(linuxBytes.empty()) << made.name;
    // The Windows file must equal the Linux one byte for byte, which lets the second loop compare
    // both rewrites against the Linux file alone.
    EXPECT_EQ(ReadFile(folder + "/windows-" + made.name), linuxBytes) << made.name;
  }
  // Each system reads what the other wrote and writes it again unchanged.
  struct Reread {
    std::vector<std::string> load; // options that read the file
    std::vector<std::string> save; // command that writes it again (-o follows)
    std::string name;
  };
  const std::vector<Reread> rereads = {
      {{"--kind", "bank", "--chunk"}, {"save-chunk", "--kind", "bank"}, "bank.chunk"},
      {{"--kind", "program", "--chunk"}, {"save-chunk", "--kind", "program"}, "program.chunk"},
      {{"--preset"}, {"save-preset"}, "preset \xc3\xa9.gw"},
  };
  // Each command is save, then load, then the other system's file, then -o and a new output; for
  // the bank on Linux that is save-chunk --kind bank --kind bank --chunk FOLDER/windows-bank.chunk
  // -o FOLDER/linux-again-bank.chunk.
  for (const Reread& r : rereads) {
    std::vector<std::string> onLinux = r.save, onWindows = r.save;
    onLinux.insert(onLinux.end(), r.load.begin(), r.load.end());
    onWindows.insert(onWindows.end(), r.load.begin(), r.load.end());
    onLinux.push_back(folder + "/windows-" + r.name);
    onWindows.push_back(WinPath(folder + "/linux-" + r.name));
    onLinux.insert(onLinux.end(), {"-o", folder + "/linux-again-" + r.name});
    onWindows.insert(onWindows.end(), {"-o", WinPath(folder + "/windows-again-" + r.name)});
    const RunResult linux = RunHost(onLinux);
    const RunResult windows = RunWine("thudmaker.exe", onWindows);
    ASSERT_EQ(linux.exitCode, 0) << linux.err;
    ASSERT_EQ(windows.exitCode, 0) << windows.err;
    const std::string original = ReadFile(folder + "/linux-" + r.name);
    EXPECT_EQ(ReadFile(folder + "/linux-again-" + r.name), original) << r.name;
    EXPECT_EQ(ReadFile(folder + "/windows-again-" + r.name), original) << r.name;
  }
}

TEST_F(WineHost, BadInputGivesTheSameErrors) {
  ScratchDir dir;
  dir.Write("text.mid", "this is no MIDI file\n");
  // The length 26 is given because the literal holds zero bytes, which would end a string built
  // from the pointer alone.
  dir.Write("no-eot.mid", std::string("MThd\0\0\0\6\0\1\0\1\0\x60MTrk\0\0\0\4\0\x90\x40\x40", 26));
  dir.Write("damaged.gw", "Name = half a preset;\nOsc1Pitch = 0.5;\ngarbage\n");
  // A directory with a preset's file name, so this case reads a folder where a file is expected.
  MakeDir(dir.Path("folder.gw"));
  const std::vector<std::vector<std::string>> cases = {
      {"render", "--preset", "missing.gw", "-o", "out.wav"},
      {"render", "--preset", "folder.gw", "-o", "out.wav"},
      {"render", "--preset", "damaged.gw", "--note", "36,0,0.1,100", "-o", "out.wav"},
      {"render", "--midi", "text.mid", "-o", "out.wav"},
      {"render", "--midi", "no-eot.mid", "-o", "out.wav"},
      {"render", "--notes", "missing.txt", "-o", "out.wav"},
      {"load-chunk", "--kind", "bank", "missing.chunk"},
      {"export-bank", "text.mid"},
  };
  for (const auto& args : cases) {
    // The Linux host runs through Run with THUD_HOST_PATH and dir as its working folder, as the
    // Wine run does, so relative names such as missing.gw resolve against dir on both sides.
    std::vector<std::string> linuxArgs = {THUD_HOST_PATH};
    linuxArgs.insert(linuxArgs.end(), args.begin(), args.end());
    const RunResult linux = winetest::Run(linuxArgs, dir.Path(""));
    const RunResult windows = RunWine("thudmaker.exe", args, dir.Path(""));
    std::string what;
    for (const std::string& a : args)
      what += a + " ";
    // Exit codes and stderr must match exactly, and stderr must not be empty, so two silent
    // successes do not pass.
    EXPECT_EQ(windows.exitCode, linux.exitCode) << what;
    EXPECT_EQ(windows.err, linux.err) << what;
    EXPECT_FALSE(linux.err.empty()) << what;
  }
}

TEST_F(WineHost, UserWaveformsAreReadBesideTheModule) {
  ScratchDir dir;
  // One sawtooth cycle, 4096 little-endian doubles, in a "waveforms" folder
  // beside each plug-in file; the Windows one in a non-ASCII folder.
  std::string raw;
  for (int k = 0; k < 4096; ++k) {
    // v rises from -1 at k = 0 through 0 at k = 2048 to 1 - 2/4096 at k = 4095, one cycle with no
    // repeated end point.
    const double v = 2.0 * k / 4096.0 - 1.0;
    raw.append(reinterpret_cast<const char*>(&v), 8);
  }
  const std::string linuxFolder = dir.Path("linux");
  const std::string windowsFolder = dir.Path("Plug-ins \xc3\x9c");
  for (const std::string& folder : {linuxFolder, windowsFolder}) {
    MakeDir(folder);
    MakeDir(folder + "/waveforms");
    std::ofstream(folder + "/waveforms/user01.raw", std::ios::binary) << raw;
  }
  // Copies of the plug-ins go into the new folders so that a waveforms folder sits beside each
  // module that is loaded.
  CopyFile(THUD_PLUGIN_PATH, linuxFolder + "/Thudmaker.so");
  CopyFile(WindowsDir() + "/Thudmaker.dll", windowsFolder + "/Thudmaker.dll");
  // args end with -o so each run's output path comes next; the Linux and Windows runs then add
  // --plugin with the copied module, and the plain run loads no copy.
  const std::vector<std::string> args = {
      "render", "--program",    "1",      "--set", "Osc1 waveform=User1",
      "--note", "48,0,0.3,110", "--tail", "0.2",   "-o"};
  std::vector<std::string> linuxArgs = args, windowsArgs = args, plainArgs = args;
  linuxArgs.insert(linuxArgs.end(),
                   {dir.Path("linux.wav"), "--plugin", linuxFolder + "/Thudmaker.so"});
  windowsArgs.insert(windowsArgs.end(), {WinPath(dir.Path("windows.wav")), "--plugin",
                                         WinPath(windowsFolder + "/Thudmaker.dll")});
  plainArgs.push_back(dir.Path("plain.wav"));
  const RunResult linux = RunHost(linuxArgs);
  const RunResult windows = RunWine("thudmaker.exe", windowsArgs);
  const RunResult plain = RunHost(plainArgs);
  ASSERT_EQ(linux.exitCode, 0) << linux.err;
  ASSERT_EQ(windows.exitCode, 0) << windows.err;
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  const Wav a = ReadWav(dir.Path("linux.wav"));
  const Wav b = ReadWav(dir.Path("windows.wav"));
  // The same user waveform must sound the same on both systems within the tolerance.
  EXPECT_EQ(Compare(a, b).differing, 0);
  // The file made a difference: without it User1 is the built-in waveform.
  EXPECT_GT(Compare(a, ReadWav(dir.Path("plain.wav"))).differing, 0);
}

TEST_F(WineHost, SnapshotDrawsBothPages) {
  ScratchDir dir;
  // The Linux run only has to succeed; the pages are checked in the Windows output folder.
  const RunResult linux = RunHost({"snapshot", "--program", "66", "-o", dir.Path("linux")});
  const RunResult windows =
      RunWine("thudmaker.exe", {"snapshot", "--program", "66", "-o", WinPath(dir.Path("windows"))});
  ASSERT_EQ(linux.exitCode, 0) << linux.err;
  ASSERT_EQ(windows.exitCode, 0) << windows.err;
  for (const char* page : {"synth.png", "about.png"}) {
    const std::string png = ReadFile(dir.Path("windows/") + page);
    // Each page must be over 1000 bytes and carry "PNG" at bytes 1 to 3, where the PNG signature
    // has it.
    ASSERT_GT(png.size(), 1000u) << page;
    EXPECT_EQ(png.substr(1, 3), "PNG") << page;
  }
}

TEST_F(WineHost, EditorWindowOpensTakesInputAndShowsTheHeadlessPicture) {
  const char* display = std::getenv("DISPLAY");
  // Wine needs an X display to show the editor window; an empty DISPLAY counts as none, and the
  // same THUD_REQUIRE_WINDOWS rule as in SetUp decides between failing and skipping.
  if (!display || !*display) {
    const char* require = std::getenv("THUD_REQUIRE_WINDOWS");
    if (require && std::string(require) == "1") FAIL() << "no DISPLAY (run under xvfb-run)";
    GTEST_SKIP() << "no DISPLAY (run under xvfb-run)";
  }
  ScratchDir dir;
  const RunResult run = RunWine("editor_window_check.exe",
                                {WinPath(WindowsDir() + "/Thudmaker.dll"), WinPath(dir.Path(""))});
  EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
  std::vector<std::string> lines = Lines(run.out);
  ASSERT_FALSE(lines.empty()) << run.err;
  // A carriage return at the end of the last line, from Windows line endings, is cut so the regex
  // sees only the summary.
  if (!lines.back().empty() && lines.back().back() == '\r') lines.back().pop_back();
  // The summary must report at least one pass and zero failures; the leading digit 1 to 9 rules
  // out "0 passed".
  EXPECT_TRUE(std::regex_match(lines.back(), std::regex("[1-9][0-9]* passed, 0 failed")))
      << run.out;
  StopWine(); // its desktop window belongs to this display
}
