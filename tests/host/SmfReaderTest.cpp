// The host's Standard MIDI File reader on byte strings made here: timing by
// the tempo map, running status, several tracks, and the errors.
#include "host/SmfReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using thudhost::ParseSmf;
using thudhost::SmfNotes;

namespace {

std::vector<unsigned char> Bytes(const std::string& s) {
  return std::vector<unsigned char>(s.begin(), s.end());
}

std::string Chunk(const char* type, const std::string& body) {
  std::string c(type, 4);
  const uint32_t n = uint32_t(body.size());
  for (int shift = 24; shift >= 0; shift -= 8)
    c += char((n >> shift) & 0xFF);
  return c + body;
}

// Header: format 1, `tracks` tracks, `ppqn` pulses per quarter note.
std::string Header(int tracks, int ppqn) {
  return Chunk("MThd", std::string{0, 1, 0, char(tracks), char(ppqn >> 8), char(ppqn & 0xFF)});
}

const std::string kEnd("\x00\xFF\x2F\x00", 4);

} // namespace

TEST(SmfReader, TempoChangesTimeTheNotesAfterThem) {
  // 96 pulses per quarter; 120 bpm, then 60 bpm from pulse 192 on.
  const std::string track = std::string("\x00\x90\x24\x64", 4) +                 // on at 0
                            std::string("\x81\x40\xFF\x51\x03\x0F\x42\x40", 8) + // tempo at 192
                            std::string("\x60\x80\x24\x40", 4) +                 // off at 288
                            kEnd;
  const SmfNotes notes = ParseSmf(Bytes(Header(1, 96) + Chunk("MTrk", track)));
  ASSERT_EQ(notes.error, "");
  ASSERT_EQ(notes.events.size(), 2u);
  EXPECT_DOUBLE_EQ(notes.events[0].seconds, 0.0);
  // 192 pulses at 0.5 s per quarter, then 96 at 1 s per quarter.
  EXPECT_DOUBLE_EQ(notes.events[1].seconds, 2.0);
  EXPECT_EQ(notes.events[1].status, 0x80);
}

TEST(SmfReader, RunningStatusAndTracksMergeByTime) {
  const std::string first = std::string("\x00\x91\x28\x50", 4) + // channel 2 on at 0
                            std::string("\x30\x28\x00", 3) +     // running status at 48
                            kEnd;
  const std::string second = std::string("\x30\x90\x30\x70", 4) + kEnd; // on at 48
  const SmfNotes notes =
      ParseSmf(Bytes(Header(2, 96) + Chunk("MTrk", first) + Chunk("MTrk", second)));
  ASSERT_EQ(notes.error, "");
  ASSERT_EQ(notes.events.size(), 3u);
  // At pulse 48 the first track's event comes first.
  EXPECT_EQ(notes.events[1].status, 0x91);
  EXPECT_EQ(notes.events[1].data2, 0);
  EXPECT_EQ(notes.events[2].data1, 0x30);
  EXPECT_DOUBLE_EQ(notes.events[2].seconds, 0.25);
}

TEST(SmfReader, DamagedTracksAreErrors) {
  struct Case {
    const char* what;
    std::string track;
  };
  const std::vector<Case> cases = {
      {"no end of track", std::string("\x00\x90\x40\x40", 4)},
      {"data byte without status", std::string("\x00\x40\x40", 3) + kEnd},
      {"cut inside a message", std::string("\x00\x90\x40", 3)},
      {"status byte as data", std::string("\x00\x90\x90\x40", 4) + kEnd},
      {"tempo of two bytes", std::string("\x00\xFF\x51\x02\x01\x02", 6) + kEnd},
  };
  for (const Case& c : cases) {
    const SmfNotes notes = ParseSmf(Bytes(Header(1, 96) + Chunk("MTrk", c.track)));
    EXPECT_EQ(notes.error.rfind("malformed MIDI data", 0), 0u) << c.what << ": " << notes.error;
    EXPECT_TRUE(notes.events.empty()) << c.what;
  }
}
