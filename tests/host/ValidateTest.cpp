// thudmaker validate on plug-ins with one deliberate fault each: the run ends
// at the first failure with exit code 1, says what failed and in which phase,
// and prints what it did before. Wrong options are refused as elsewhere.
#include "HostRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace hosttest;

namespace {

// The sanitizer builds keep their own crash reports: the validator does not
// catch the signal there.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kCatchesCrashes = false;
#else
constexpr bool kCatchesCrashes = true;
#endif

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

} // namespace

TEST(Validate, TheFirstFailureEndsTheRunWithItsDescription) {
  const struct {
    const char* plugin;
    const char* failure;
  } cases[] = {
      {THUD_BROKEN_PLUGIN_1, "FAIL: parameters: output 0, frame 0 of a 512-frame block is nan"},
      {THUD_BROKEN_PLUGIN_2, "FAIL: parameters: a process call of 512 frames wrote past the end"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunHost({"validate", c.plugin, "--seconds", "2", "--seed", "7"});
    ASSERT_FALSE(run.signaled) << c.plugin;
    EXPECT_EQ(run.exitCode, 1) << run.out << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_GE(lines.size(), 3u) << run.out;
    EXPECT_TRUE(Contains(lines[0], "validating")) << lines[0];
    EXPECT_TRUE(Contains(lines[0], "seed 7")) << lines[0];
    EXPECT_TRUE(Contains(lines.back(), c.failure)) << lines.back();
    EXPECT_TRUE(Contains(run.out, "calls made: ")) << run.out;
    EXPECT_TRUE(Contains(run.out, "samples checked: ")) << run.out;
    EXPECT_FALSE(Contains(run.out, "PASS")) << run.out;
  }
}

TEST(Validate, ACrashEndsTheRunWithAVerdict) {
  const RunResult run = RunHost({"validate", THUD_BROKEN_PLUGIN_3, "--seconds", "2"});
  if (kCatchesCrashes) {
    ASSERT_FALSE(run.signaled);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Contains(run.out, "FAIL: the plug-in crashed (signal 11) during state round trips"))
        << run.out;
  } else {
    EXPECT_TRUE(run.signaled || run.exitCode != 0);
  }
}

TEST(Validate, OptionsAreCheckedBeforeAnythingRuns) {
  const struct {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{"validate", "--seconds", "0"}, "--seconds"},
      {{"validate", "--seed", "x"}, "--seed"},
      {{"validate", "--rate", "48000"}, "does not apply to 'validate'"},
      {{"validate", "a.so", "b.so"}, "unexpected argument"},
      {{"validate", "/nonexistent/plugin.so"}, "cannot load plug-in"},
  };
  for (const auto& c : cases) {
    const RunResult run = RunHost(c.args);
    EXPECT_EQ(run.exitCode, 1) << c.error;
    EXPECT_TRUE(Contains(run.err + run.out, c.error)) << run.err << run.out;
  }
}
