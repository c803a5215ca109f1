// thudmaker snapshot: pictures of both editor pages, for a program or a
// preset file, and its refusals.
#include "HostRun.h"

#include <gtest/gtest.h>

using namespace hosttest;

namespace {

// Width and height from a PNG file's header; (0, 0) when it is no PNG.
std::pair<uint32_t, uint32_t> PngSize(const std::string& bytes) {
  // The file needs at least 24 bytes: the 8-byte PNG signature, the "IHDR" chunk type at offset
  // 12, then width at 16 and height at 20. Only 8 bytes of the signature are compared, which
  // leaves out the literal's terminating null.
  static const char kSignature[] = "\x89PNG\r\n\x1a\n";
  if (bytes.size() < 24 || bytes.compare(0, 8, kSignature, 8) != 0 ||
      bytes.compare(12, 4, "IHDR") != 0)
    return {0, 0};
  // Reads four bytes as a big-endian number; 00 00 04 00 gives 1024.
  auto be32 = [&](size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
      v = (v << 8) | uint8_t(bytes[at + i]);
    return v;
  };
  return {be32(16), be32(20)};
}

} // namespace

TEST(HostSnapshot, WritesBothPagesOfAProgram) {
  ScratchDir dir;
  // One output directory receives both pages, synth.png and about.png, each 1024 by 760 pixels.
  const RunResult run = RunHost({"snapshot", "--program", "5", "-o", dir.Path("pictures")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  for (const char* page : {"pictures/synth.png", "pictures/about.png"}) {
    ASSERT_TRUE(FileExists(dir.Path(page))) << page;
    EXPECT_EQ(PngSize(ReadFile(dir.Path(page))), std::make_pair(1024u, 760u)) << page;
  }
}

TEST(HostSnapshot, ThePictureFollowsTheProgramAndThePreset) {
  ScratchDir dir;
  // dir.Path("") writes straight into the scratch directory, so each run overwrites synth.png and
  // about.png. Every read must therefore come before the next run.
  ASSERT_EQ(RunHost({"snapshot", "--program", "0", "-o", dir.Path("")}).exitCode, 0);
  const std::string first = ReadFile(dir.Path("synth.png"));
  ASSERT_EQ(RunHost({"snapshot", "--program", "12", "-o", dir.Path("")}).exitCode, 0);
  const std::string other = ReadFile(dir.Path("synth.png"));
  EXPECT_NE(first, other);
  // A preset file whose name line differs changes the name field.
  const std::string preset = dir.Write("p.gw", "Name = Snapshot Test;\n");
  const RunResult run = RunHost({"snapshot", "--preset", preset, "-o", dir.Path("")});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(ReadFile(dir.Path("synth.png")), first);
  // The about page does not depend on the sound.
  ASSERT_EQ(RunHost({"snapshot", "--program", "0", "-o", dir.Path("")}).exitCode, 0);
  const std::string about = ReadFile(dir.Path("about.png"));
  ASSERT_EQ(RunHost({"snapshot", "--program", "12", "-o", dir.Path("")}).exitCode, 0);
  EXPECT_EQ(ReadFile(dir.Path("about.png")), about);
}

TEST(HostSnapshot, Refusals) {
  ScratchDir dir;
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Each refusal must exit with status 1 and name its cause on stderr. The cases are: no -o, a
  // missing nested directory, a program number out of range, --program together with --preset,
  // --tail (not a snapshot option), and --program with no value after it.
  const Case cases[] = {
      {{"snapshot"}, "-o DIR"},
      {{"snapshot", "-o", dir.Path("missing/deeper/")}, "cannot write"},
      {{"snapshot", "--program", "999", "-o", dir.Path("")}, "out of range"},
      {{"snapshot", "--program", "1", "--preset", "x.gw", "-o", dir.Path("")}, "exclude"},
      {{"snapshot", "--tail", "1", "-o", dir.Path("")}, "unknown option"},
      {{"snapshot", "--program"}, "needs a value"},
  };
  for (const Case& c : cases) {
    const RunResult run = RunHost(c.args);
    EXPECT_EQ(run.exitCode, 1) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  // --help exits 0 and names the synth.png it writes.
  const RunResult help = RunHost({"snapshot", "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("synth.png"), std::string::npos);
}
