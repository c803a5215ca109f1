#include "host/MidiInput.h"

#include "host/HostError.h"
#include "host/HostPlatform.h"
#include "host/SmfReader.h"
#include "synth/Utf8File.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace thudhost {

namespace {

constexpr size_t kMaxMidiFileBytes = 64u << 20;

uint32_t BigEndian32(const std::vector<unsigned char>& bytes, size_t at) {
  return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
         uint32_t(bytes[at + 3]);
}

// The chunk frame of the file: an "MThd" chunk of at least 6 bytes first,
// then chunks whose declared lengths fit inside the file, at least one of
// them "MTrk". Returns an empty text when the frame is sound; the events
// inside are checked by ParseSmf.
std::string CheckChunkFrame(const std::vector<unsigned char>& bytes) {
  if (bytes.size() < 14 || std::memcmp(bytes.data(), "MThd", 4) != 0)
    return "not a Standard MIDI File (no MThd header)";
  if (BigEndian32(bytes, 4) < 6) return "MThd header too short";
  size_t at = 0;
  int tracks = 0;
  while (at + 8 <= bytes.size()) {
    const uint32_t length = BigEndian32(bytes, at + 4);
    if (length > bytes.size() - at - 8) return "truncated file (a chunk runs past the end)";
    if (std::memcmp(bytes.data() + at, "MTrk", 4) == 0) ++tracks;
    at += 8 + length;
  }
  if (tracks == 0) return "no MTrk track in the file";
  return "";
}

} // namespace

std::vector<TimedMidi> ReadMidiFile(const std::string& path) {
  const std::string prefix = "cannot read MIDI file '" + path + "': ";
  const PathInfo info = StatPath(path);
  if (!info.exists) throw HostError(prefix + std::strerror(info.error));
  if (!info.regular) throw HostError(prefix + "not a regular file");
  if (size_t(info.size) > kMaxMidiFileBytes) throw HostError(prefix + "file too large");
  std::ifstream in(Grindwerk::PathFromUtf8(path), std::ios::binary);
  if (!in) throw HostError(prefix + std::strerror(errno));
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  if (in.bad()) throw HostError(prefix + "read error");
  const std::string frameProblem = CheckChunkFrame(bytes);
  if (!frameProblem.empty()) throw HostError(prefix + frameProblem);
  SmfNotes notes = ParseSmf(bytes);
  if (!notes.error.empty()) throw HostError(prefix + notes.error);
  return std::move(notes.events);
}

} // namespace thudhost
