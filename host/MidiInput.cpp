#include "host/MidiInput.h"

#include "host/HostError.h"

#include <glib.h>
#include <smf.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace thudhost {

namespace {

// libsmf reports problems through GLib's log; while a file loads, the
// messages are collected here instead of being printed, and the first one
// becomes part of the single error line.
struct GLogCapture {
  std::string first;

  GLogCapture() { previous = g_log_set_default_handler(&Handler, this); }
  ~GLogCapture() { g_log_set_default_handler(previous, nullptr); }
  GLogCapture(const GLogCapture&) = delete;
  GLogCapture& operator=(const GLogCapture&) = delete;

private:
  GLogFunc previous = nullptr;

  static void Handler(const gchar*, GLogLevelFlags, const gchar* message, gpointer data) {
    auto* self = static_cast<GLogCapture*>(data);
    if (self->first.empty() && message) {
      self->first = message;
      const size_t newline = self->first.find('\n');
      if (newline != std::string::npos) self->first.resize(newline);
    }
  }
};

struct SmfDeleter {
  void operator()(smf_t* smf) const { smf_delete(smf); }
};

} // namespace

std::vector<TimedMidi> ReadMidiFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0)
    throw HostError("cannot read MIDI file '" + path + "': " + std::strerror(errno));
  if (!S_ISREG(info.st_mode))
    throw HostError("cannot read MIDI file '" + path + "': not a regular file");

  GLogCapture log;
  std::unique_ptr<smf_t, SmfDeleter> smf(smf_load(path.c_str()));
  if (!smf) {
    std::string reason = log.first.empty() ? "not a Standard MIDI File" : log.first;
    throw HostError("cannot read MIDI file '" + path + "': " + reason);
  }

  std::vector<TimedMidi> events;
  smf_rewind(smf.get());
  while (smf_event_t* event = smf_get_next_event(smf.get())) {
    if (smf_event_is_metadata(event) || smf_event_is_sysex(event)) continue;
    if (event->midi_buffer_length < 3 || !event->midi_buffer) continue;
    const uint8_t status = event->midi_buffer[0];
    const int kind = status & 0xF0;
    if (kind != 0x80 && kind != 0x90) continue;
    TimedMidi midi;
    midi.seconds = event->time_seconds;
    midi.status = status;
    midi.data1 = event->midi_buffer[1] & 0x7F;
    midi.data2 = event->midi_buffer[2] & 0x7F;
    events.push_back(midi);
  }
  return events;
}

} // namespace thudhost
