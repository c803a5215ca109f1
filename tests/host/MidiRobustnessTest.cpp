// Damaged MIDI files: whatever the bytes, the host ends with either a
// render or a single error line, never a crash or a hang.
#include "HostRun.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace hosttest;

namespace {

// A small valid file: one track, tempo, two notes, end of track.
std::string ValidSmf() {
  const unsigned char track[] = {0x00, 0xFF, 0x51, 0x03,
                                 0x07, 0xA1, 0x20,        // tempo 500000 us per quarter
                                 0x00, 0x90, 0x24, 0x64,  // note on 36
                                 0x60, 0x80, 0x24, 0x40,  // 96 pulses later: note off
                                 0x00, 0x91, 0x28, 0x50,  // note on 40, channel 2
                                 0x30, 0x28, 0x00,        // running status: velocity 0 = off
                                 0x00, 0xFF, 0x2F, 0x00}; // end of track
  std::string file("MThd\0\0\0\6\0\0\0\1\0\x60", 14);
  file += "MTrk";
  const uint32_t length = sizeof track;
  for (int shift = 24; shift >= 0; shift -= 8)
    file += char((length >> shift) & 0xFF);
  file.append(reinterpret_cast<const char*>(track), sizeof track);
  return file;
}

void ExpectRenderOrOneError(const RunResult& run, const std::string& what) {
  ASSERT_FALSE(run.signaled) << what << ": signal " << run.signal;
  if (run.exitCode == 0) return;
  const std::vector<std::string> lines = Lines(run.err);
  ASSERT_EQ(lines.size(), 1u) << what << ": " << run.err;
  EXPECT_EQ(lines[0].rfind("thudmaker: ", 0), 0u) << what << ": " << lines[0];
}

} // namespace

TEST(HostMidiRobustness, ValidFileRenders) {
  ScratchDir dir;
  const std::string midi = dir.Write("valid.mid", ValidSmf());
  const std::string out = dir.Path("valid.wav");
  const RunResult run = RunHost({"render", "--midi", midi, "--tail", "0", "-o", out});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // Last note off: pulse 144 at 96 pulses per quarter, 120 bpm = 0.75 s.
  EXPECT_EQ(ReadWav(out).frames, 33075 + 1);
}

TEST(HostMidiRobustness, TruncatedAndAlteredFilesNeverCrash) {
  ScratchDir dir;
  const std::string valid = ValidSmf();
  const std::string out = dir.Path("out.wav");
  std::vector<std::pair<std::string, std::string>> variants;
  for (size_t cut = 0; cut < valid.size(); cut += 3)
    variants.push_back({"cut at " + std::to_string(cut), valid.substr(0, cut)});
  // Every byte of the track set to a few telling values.
  for (size_t at = 14; at < valid.size(); ++at)
    for (unsigned char value : {0x00, 0x7F, 0xFF}) {
      if (static_cast<unsigned char>(valid[at]) == value) continue;
      std::string changed = valid;
      changed[at] = char(value);
      variants.push_back({"byte " + std::to_string(at) + " = " + std::to_string(value), changed});
    }
  for (const auto& [what, bytes] : variants) {
    const std::string midi = dir.Write("variant.mid", bytes);
    ExpectRenderOrOneError(
        RunHost({"render", "--midi", midi, "--tail", "0", "--max-length", "20", "-o", out}), what);
  }
}
