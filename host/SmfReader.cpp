#include "host/SmfReader.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace thudhost {

namespace {

constexpr uint32_t kDefaultTempo = 500000; // microseconds per quarter note

// One event of a track at its time in pulses.
struct TrackEvent {
  uint64_t pulses;
  int track;
  size_t order;     // position in the file, for stable ties
  uint32_t tempo;   // non-zero for a tempo event
  uint8_t bytes[3]; // note-on or note-off (when tempo is 0)
};

class Cursor {
public:
  Cursor(const unsigned char* begin, size_t size) : p(begin), end(begin + size) {}
  bool AtEnd() const { return p >= end; }
  bool Byte(uint8_t& out) {
    if (p >= end) return false;
    out = *p++;
    return true;
  }
  bool Skip(uint64_t count) {
    if (count > uint64_t(end - p)) return false;
    p += count;
    return true;
  }
  const unsigned char* Here() const { return p; }
  // A variable-length quantity: at most four bytes, seven bits each.
  bool VarLength(uint32_t& out) {
    out = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b;
      if (!Byte(b)) return false;
      out = (out << 7) | (b & 0x7Fu);
      if (!(b & 0x80)) return true;
    }
    return false;
  }

private:
  const unsigned char* p;
  const unsigned char* end;
};

uint32_t BigEndian(const unsigned char* p, int bytes) {
  uint32_t v = 0;
  for (int i = 0; i < bytes; ++i)
    v = (v << 8) | p[i];
  return v;
}

// Data bytes of a channel message by its status.
int DataBytes(uint8_t status) {
  const int kind = status & 0xF0;
  return (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
}

// Reads one track chunk's events; an error text on failure.
std::string ReadTrack(const unsigned char* data, size_t size, int track,
                      std::vector<TrackEvent>& out) {
  const std::string where = "track " + std::to_string(track + 1) + ": ";
  Cursor c(data, size);
  uint64_t pulses = 0;
  uint8_t running = 0; // status of the last channel message; 0 after meta or system data
  while (!c.AtEnd()) {
    uint32_t delta;
    if (!c.VarLength(delta)) return where + "bad delta time";
    pulses += delta;
    uint8_t first;
    if (!c.Byte(first)) return where + "ends inside an event";
    if (first == 0xFF) { // meta event
      uint8_t type;
      uint32_t length;
      if (!c.Byte(type) || !c.VarLength(length)) return where + "ends inside a meta event";
      const unsigned char* body = c.Here();
      if (!c.Skip(length)) return where + "ends inside a meta event";
      running = 0;
      if (type == 0x2F) return ""; // end of track: what follows is ignored
      if (type == 0x51) {
        if (length != 3) return where + "tempo event of " + std::to_string(length) + " bytes";
        const uint32_t tempo = BigEndian(body, 3);
        if (tempo == 0) return where + "tempo of 0 microseconds per quarter note";
        out.push_back({pulses, track, out.size(), tempo, {0, 0, 0}});
      }
      continue;
    }
    if (first == 0xF0 || first == 0xF7) { // system exclusive
      uint32_t length;
      if (!c.VarLength(length) || !c.Skip(length))
        return where + "ends inside system exclusive data";
      running = 0;
      continue;
    }
    uint8_t status = first;
    uint8_t message[3] = {0, 0, 0};
    int have = 0;
    if (first < 0x80) { // running status: this is the first data byte
      if (!running) return where + "data byte without a status";
      status = running;
      message[1] = first;
      have = 1;
    } else if (first >= 0xF0) {
      return where + "system message inside a track";
    }
    running = status;
    message[0] = status;
    for (int i = have; i < DataBytes(status); ++i) {
      uint8_t b;
      if (!c.Byte(b)) return where + "ends inside a channel message";
      if (b & 0x80) return where + "status byte where a data byte belongs";
      message[1 + i] = b;
    }
    const int kind = status & 0xF0;
    if (kind == 0x80 || kind == 0x90)
      out.push_back({pulses, track, out.size(), 0, {message[0], message[1], message[2]}});
  }
  return where + "no end-of-track event";
}

} // namespace

SmfNotes ParseSmf(const std::vector<unsigned char>& bytes) {
  SmfNotes result;
  auto fail = [&result](const std::string& why) {
    result.events.clear();
    result.error = "malformed MIDI data (" + why + ")";
    return result;
  };
  if (bytes.size() < 14 || std::memcmp(bytes.data(), "MThd", 4) != 0) return fail("no MThd header");
  const uint32_t headerLength = BigEndian(bytes.data() + 4, 4);
  if (headerLength < 6 || headerLength > bytes.size() - 8) return fail("bad MThd header");
  const uint32_t division = BigEndian(bytes.data() + 12, 2);
  if (division & 0x8000) return fail("SMPTE time division is not supported");
  if (division == 0) return fail("0 pulses per quarter note");

  std::vector<TrackEvent> events;
  size_t at = 8 + size_t(headerLength);
  int tracks = 0;
  while (at + 8 <= bytes.size()) {
    const uint32_t length = BigEndian(bytes.data() + at + 4, 4);
    if (length > bytes.size() - at - 8) return fail("a chunk runs past the end of the file");
    if (std::memcmp(bytes.data() + at, "MTrk", 4) == 0) {
      const std::string error = ReadTrack(bytes.data() + at + 8, length, tracks, events);
      if (!error.empty()) return fail(error);
      ++tracks;
    }
    at += 8 + size_t(length);
  }
  if (tracks == 0) return fail("no MTrk track");

  // Merged by time; equal times keep track order, then file order.
  std::sort(events.begin(), events.end(), [](const TrackEvent& a, const TrackEvent& b) {
    if (a.pulses != b.pulses) return a.pulses < b.pulses;
    if (a.track != b.track) return a.track < b.track;
    return a.order < b.order;
  });
  // Seconds: the start of the current tempo segment plus the pulses since.
  uint64_t segmentPulses = 0;
  double segmentSeconds = 0.0;
  uint32_t tempo = kDefaultTempo;
  auto secondsAt = [&](uint64_t pulses) {
    return segmentSeconds +
           double(pulses - segmentPulses) * (double(tempo) / (double(division) * 1000000.0));
  };
  for (const TrackEvent& e : events) {
    if (e.tempo) {
      segmentSeconds = secondsAt(e.pulses);
      segmentPulses = e.pulses;
      tempo = e.tempo;
      continue;
    }
    result.events.push_back({secondsAt(e.pulses), e.bytes[0], e.bytes[1], e.bytes[2]});
  }
  return result;
}

} // namespace thudhost
