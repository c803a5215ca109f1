#pragma once
// Helpers for the command-line host tests: run thudmaker as a child process,
// make scratch files, read back the WAV files it writes.
#include <cstdint>
#include <string>
#include <vector>

namespace hosttest {

struct RunResult {
  int exitCode = -1; // valid when !signaled
  bool signaled = false;
  int signal = 0;
  std::string out;
  std::string err;
};

// Runs the thudmaker executable with args (argv[0] is added), stdin from
// /dev/null, stdout and stderr captured.
RunResult RunHost(const std::vector<std::string>& args);

// The lines of a text (without their newlines); a last line without a
// newline counts too.
std::vector<std::string> Lines(const std::string& text);

// A fresh directory removed with its files at destruction.
class ScratchDir {
public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string Path(const std::string& name) const { return path + "/" + name; }
  std::string Write(const std::string& name, const std::string& content) const;

private:
  std::string path;
};

// The row of parameter `name` in an `info` listing ("  %3d  name  ..."), or a
// "<no row for NAME>" text that no expectation matches.
std::string ParameterRow(const std::string& infoOut, const std::string& name);
// The "current program:" line of an `info` listing, or "<none>".
std::string CurrentProgram(const std::string& infoOut);

bool FileExists(const std::string& path);
std::string ReadFile(const std::string& path);

struct Wav {
  int formatTag = 0; // 3 = IEEE float, 0xFFFE = extensible
  int channels = 0;
  int sampleRate = 0;
  int bitsPerSample = 0;
  int formatBytes = 0;  // size of the "fmt " chunk
  bool hasFact = false; // a "fact" chunk came before the data
  int64_t frames = 0;
  std::vector<float> samples; // interleaved: 32-bit float as stored, 16/24-bit PCM scaled to +-1
};

// Parses a RIFF/WAVE file; fails the current test (and returns an empty
// Wav) when it is malformed.
Wav ReadWav(const std::string& path);

} // namespace hosttest
