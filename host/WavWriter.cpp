#include "host/WavWriter.h"

#include "host/HostError.h"

#include <sndfile.h>

#include <cstdio>

namespace thudhost {

WavWriter::WavWriter(const std::string& newPath, int sampleRate, int channels) : path(newPath) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  if (!sf_format_check(&info)) throw HostError("unsupported WAV format for '" + newPath + "'");
  file = sf_open(newPath.c_str(), SFM_WRITE, &info);
  if (!file) throw HostError("cannot write '" + newPath + "': " + sf_strerror(nullptr));
}

WavWriter::~WavWriter() {
  if (file) sf_close(file);
  if (!closed) std::remove(path.c_str());
}

void WavWriter::Write(const float* interleaved, int64_t frames) {
  if (sf_writef_float(file, interleaved, frames) != frames)
    throw HostError("cannot write '" + path + "': " + sf_strerror(file));
}

void WavWriter::Close() {
  const int error = sf_close(file);
  file = nullptr;
  if (error != 0) throw HostError("cannot finish '" + path + "': " + sf_error_number(error));
  closed = true;
}

} // namespace thudhost
