/*
 * Runs the thudmaker executable as a child process through posix_spawn, with stdin from /dev/null
 * and stdout and stderr sent to files in a ScratchDir of their own. Those files are read into a
 * RunResult after the child is reaped. Lines splits captured text, and ParameterRow and
 * CurrentProgram search an info listing line by line. ScratchDir makes a mkdtemp directory under
 * TMPDIR or /tmp and deletes it with rm -rf on destruction. ReadWav walks the RIFF chunks of a
 * written file and decodes the first data chunk.
 */
#include "HostRun.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawn so the child runs with the test's own environment, including TMPDIR.
extern char** environ;

namespace hosttest {

RunResult RunHost(const std::vector<std::string>& args) {
  // Each run gets its own capture directory. It is removed on return, after both files have been
  // read into the result.
  ScratchDir capture;
  const std::string outPath = capture.Path("stdout");
  const std::string errPath = capture.Path("stderr");

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // With stdin on /dev/null, a command that reads input sees end of file instead of waiting on the
  // terminal.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  // argvStore owns the strings that argv points into, so it must outlive the posix_spawn call.
  // data() gives the non-const char* that argv needs.
  std::vector<std::string> argvStore;
  argvStore.push_back(THUD_HOST_PATH);
  argvStore.insert(argvStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argvStore)
    argv.push_back(arg.data());
  argv.push_back(nullptr);

  RunResult result;
  pid_t pid = 0;
  // posix_spawn returns the error number instead of setting errno, which is why that value goes to
  // strerror below.
  const int spawned = posix_spawn(&pid, THUD_HOST_PATH, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ADD_FAILURE() << "posix_spawn failed: " << std::strerror(spawned);
    // On this path the result keeps exitCode -1 and signaled false, with empty out and err.
    return result;
  }
  int status = 0;
  // waitpid is retried when a signal interrupts it; any other failure ends the run.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      ADD_FAILURE() << "waitpid failed";
      return result;
    }
  }
  if (WIFSIGNALED(status)) {
    result.signaled = true;
    result.signal = WTERMSIG(status);
  } else {
    result.exitCode = WEXITSTATUS(status);
  }
  // The files are read only after waitpid, so the child has exited and written all it will.
  result.out = ReadFile(outPath);
  result.err = ReadFile(errPath);
  return result;
}

// Splits on '\n' with getline. "a\nb" gives {"a", "b"}, "a\n" gives {"a"}, "a\n\n" gives {"a",
// ""}, and "" gives no lines.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line))
    lines.push_back(line);
  return lines;
}

std::string ParameterRow(const std::string& infoOut, const std::string& name) {
  for (const std::string& line : Lines(infoOut))
    if (line.size() > 7 && line.compare(7, name.size() + 1, name + " ") == 0) return line;
  return "<no row for " + name + ">";
}

std::string CurrentProgram(const std::string& infoOut) {
  for (const std::string& line : Lines(infoOut))
    if (line.rfind("current program:", 0) == 0) return line;
  return "<none>";
}

ScratchDir::ScratchDir() {
  // An empty TMPDIR is treated like an unset one, so the pattern never begins with "/".
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/thudhost-XXXXXX";
  // mkdtemp rewrites the XXXXXX in place, so it needs a writable, NUL-terminated copy of the
  // pattern.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) {
    ADD_FAILURE() << "mkdtemp failed";
    return;
  }
  path = buffer.data();
}

ScratchDir::~ScratchDir() {
  // An empty path means mkdtemp failed and the test was already marked failed, so there is nothing
  // to remove.
  if (path.empty()) return;
  // Only flat files are created inside.
  const std::string command = "rm -rf '" + path + "'";
  // A failed removal is only reported on stderr; it does not fail the test.
  if (std::system(command.c_str()) != 0) std::fprintf(stderr, "cannot remove %s\n", path.c_str());
}

std::string ScratchDir::Write(const std::string& name, const std::string& content) const {
  const std::string filePath = Path(name);
  // Binary mode writes content byte for byte, embedded NULs included.
  std::ofstream out(filePath, std::ios::binary);
  out << content;
  EXPECT_TRUE(out.good()) << filePath;
  return filePath;
}

bool FileExists(const std::string& path) {
  struct stat info {};
  // True for anything stat can reach, directories as well as files.
  return ::stat(path.c_str(), &info) == 0;
}

std::string ReadFile(const std::string& path) {
  // A missing or unreadable file gives an empty string.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

namespace {

uint32_t U32(const std::string& bytes, size_t at) {
  // Little-endian. Each char is cast to uint8_t before widening so that bytes of 0x80 and above
  // are not sign-extended; bytes 10 00 00 00 give 16.
  return uint32_t(uint8_t(bytes[at])) | uint32_t(uint8_t(bytes[at + 1])) << 8 |
         uint32_t(uint8_t(bytes[at + 2])) << 16 | uint32_t(uint8_t(bytes[at + 3])) << 24;
}
uint16_t U16(const std::string& bytes, size_t at) {
  return uint16_t(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
}

} // namespace

Wav ReadWav(const std::string& path) {
  Wav wav;
  const std::string bytes = ReadFile(path);
  // A RIFF file opens with "RIFF", a 4-byte size and "WAVE". The size field is not checked; chunks
  // are read from offset 12.
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
    ADD_FAILURE() << path << " is not a RIFF/WAVE file";
    return wav;
  }
  bool haveFormat = false;
  size_t at = 12;
  // Each chunk starts with a 4-byte id and a 4-byte little-endian body size.
  while (at + 8 <= bytes.size()) {
    const std::string id = bytes.substr(at, 4);
    const uint32_t size = U32(bytes, at + 4);
    const size_t body = at + 8;
    if (body + size > bytes.size()) {
      ADD_FAILURE() << path << ": chunk " << id << " runs past the end";
      return Wav{};
    }
    // Inside "fmt ", the format tag is at 0, channels at 2, sample rate at 4 and bits per sample
    // at 14.
    if (id == "fmt " && size >= 16) {
      wav.formatTag = U16(bytes, body);
      wav.channels = U16(bytes, body + 2);
      wav.sampleRate = int(U32(bytes, body + 4));
      wav.bitsPerSample = U16(bytes, body + 14);
      wav.formatBytes = int(size);
      haveFormat = true;
    } else if (id == "fact") {
      // Reading stops at the data chunk, so hasFact is set only when "fact" comes before the data.
      wav.hasFact = true;
    } else if (id == "data") {
      if (!haveFormat || wav.channels <= 0 || wav.bitsPerSample <= 0) {
        ADD_FAILURE() << path << ": data before format";
        return Wav{};
      }
      // For example, 2 channels of 24 bits make 6 bytes per frame, so a 600-byte body gives 100
      // frames.
      const size_t frameBytes = size_t(wav.channels) * size_t(wav.bitsPerSample / 8);
      wav.frames = int64_t(size / frameBytes);
      // Any 32-bit data is copied as raw floats, whatever the format tag.
      if (wav.bitsPerSample == 32) {
        wav.samples.resize(size / 4);
        std::memcpy(wav.samples.data(), bytes.data() + body, wav.samples.size() * 4);
      } else if (wav.formatTag == 1 && (wav.bitsPerSample == 16 || wav.bitsPerSample == 24)) {
        // Little-endian signed integers, scaled so that full scale is 1.
        const size_t width = size_t(wav.bitsPerSample / 8);
        const double scale = wav.bitsPerSample == 16 ? 32768.0 : 8388608.0;
        // A trailing partial sample shorter than width is not decoded.
        for (size_t p = body; p + width <= body + size; p += width) {
          uint32_t v = 0;
          for (size_t b = 0; b < width; ++b)
            v |= uint32_t(uint8_t(bytes[p + b])) << (8 * b);
          // The shifts sign-extend the sample into 32 bits. For 24 bits, bytes FF FF FF give v =
          // 0xFFFFFF, shifted left by 8 to 0xFFFFFF00 (-256 as int32), then right by 8 to -1,
          // stored as -1/8388608.
          const int32_t value = int32_t(v << (32 - 8 * width)) >> (32 - 8 * width);
          wav.samples.push_back(float(value / scale));
        }
      }
      // Returns at the first data chunk; any chunk after it is not read. Other sample formats
      // leave samples empty but still set frames.
      return wav;
    }
    // RIFF pads odd-sized bodies to an even length, so a 3-byte body puts the next chunk at body +
    // 4.
    at = body + size + (size & 1);
  }
  ADD_FAILURE() << path << ": no data chunk";
  return Wav{};
}

} // namespace hosttest
