#include "host/MidiInput.h"

#include "host/HostError.h"

#include <glib.h>
#include <smf.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace thudhost {

namespace {

constexpr size_t kMaxMidiFileBytes = 64u << 20;

uint32_t BigEndian32(const std::vector<unsigned char>& bytes, size_t at) {
  return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
         uint32_t(bytes[at + 3]);
}

// The chunk frame of the file: an "MThd" chunk of at least 6 bytes first,
// then chunks whose declared lengths fit inside the file, at least one of
// them "MTrk". The MIDI reader trusts these lengths, so a file that fails
// here never reaches it. Returns an empty text when the frame is sound.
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

// libsmf reports problems through GLib's log; the first message is kept.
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

// Record sent from the reading process: seconds and three MIDI bytes.
struct WireEvent {
  double seconds;
  uint8_t bytes[3];
};

bool WriteAll(int fd, const void* data, size_t size) {
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= size_t(n);
  }
  return true;
}

// Runs in the child: parse with libsmf, send 'O' and the note events, or
// 'E' and a message.
[[noreturn]] void ReadInChild(const std::vector<unsigned char>& bytes, int fd) {
  // libsmf aborts on some malformed input; keep its assertion text off the
  // terminal: the parent reports the failure in its own words.
  const int devNull = ::open("/dev/null", O_WRONLY);
  if (devNull >= 0) ::dup2(devNull, STDERR_FILENO);
  GLogCapture log;
  std::unique_ptr<smf_t, SmfDeleter> smf(smf_load_from_memory(bytes.data(), int(bytes.size())));
  if (!smf) {
    const std::string reason = log.first.empty() ? "not a Standard MIDI File" : log.first;
    WriteAll(fd, "E", 1);
    WriteAll(fd, reason.data(), reason.size());
    ::_exit(0);
  }
  WriteAll(fd, "O", 1);
  smf_rewind(smf.get());
  while (smf_event_t* event = smf_get_next_event(smf.get())) {
    if (smf_event_is_metadata(event) || smf_event_is_sysex(event)) continue;
    if (event->midi_buffer_length < 3 || !event->midi_buffer) continue;
    const uint8_t status = event->midi_buffer[0];
    const int kind = status & 0xF0;
    if (kind != 0x80 && kind != 0x90) continue;
    WireEvent wire{};
    wire.seconds = event->time_seconds;
    wire.bytes[0] = status;
    wire.bytes[1] = event->midi_buffer[1] & 0x7F;
    wire.bytes[2] = event->midi_buffer[2] & 0x7F;
    if (!WriteAll(fd, &wire, sizeof wire)) ::_exit(1);
  }
  ::_exit(0);
}

} // namespace

std::vector<TimedMidi> ReadMidiFile(const std::string& path) {
  const std::string prefix = "cannot read MIDI file '" + path + "': ";
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) throw HostError(prefix + std::strerror(errno));
  if (!S_ISREG(info.st_mode)) throw HostError(prefix + "not a regular file");
  if (size_t(info.st_size) > kMaxMidiFileBytes) throw HostError(prefix + "file too large");
  std::ifstream in(path, std::ios::binary);
  if (!in) throw HostError(prefix + std::strerror(errno));
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
  if (in.bad()) throw HostError(prefix + "read error");
  const std::string frameProblem = CheckChunkFrame(bytes);
  if (!frameProblem.empty()) throw HostError(prefix + frameProblem);

  // The MIDI reader runs in a child process: malformed event data can make
  // it abort, which must not take the host down.
  int fds[2];
  if (::pipe(fds) != 0) throw HostError(prefix + std::strerror(errno));
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    throw HostError(prefix + std::strerror(errno));
  }
  if (pid == 0) {
    ::close(fds[0]);
    ReadInChild(bytes, fds[1]);
  }
  ::close(fds[1]);
  std::string reply;
  char buffer[4096];
  while (true) {
    const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    reply.append(buffer, size_t(n));
  }
  ::close(fds[0]);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || reply.empty())
    throw HostError(prefix + "malformed MIDI data");
  if (reply[0] == 'E') throw HostError(prefix + reply.substr(1));
  if (reply[0] != 'O' || (reply.size() - 1) % sizeof(WireEvent) != 0)
    throw HostError(prefix + "malformed MIDI data");

  std::vector<TimedMidi> events;
  const size_t count = (reply.size() - 1) / sizeof(WireEvent);
  events.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    WireEvent wire;
    std::memcpy(&wire, reply.data() + 1 + i * sizeof(WireEvent), sizeof wire);
    events.push_back({wire.seconds, wire.bytes[0], wire.bytes[1], wire.bytes[2]});
  }
  return events;
}

} // namespace thudhost
