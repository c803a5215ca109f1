#include "host/WavWriter.h"

#include "host/HostError.h"

#include <sndfile.h>

#include <cstdio>

namespace thudhost {

WavWriter::WavWriter(const std::string& path, int sampleRate, int channels) : mPath(path) {
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  if (!sf_format_check(&info)) throw HostError("unsupported WAV format for '" + path + "'");
  mFile = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!mFile) throw HostError("cannot write '" + path + "': " + sf_strerror(nullptr));
}

WavWriter::~WavWriter() {
  if (mFile) sf_close(mFile);
  if (!mClosed) std::remove(mPath.c_str());
}

void WavWriter::Write(const float* interleaved, int64_t frames) {
  if (sf_writef_float(mFile, interleaved, frames) != frames)
    throw HostError("cannot write '" + mPath + "': " + sf_strerror(mFile));
}

void WavWriter::Close() {
  const int error = sf_close(mFile);
  mFile = nullptr;
  if (error != 0) throw HostError("cannot finish '" + mPath + "': " + sf_error_number(error));
  mClosed = true;
}

} // namespace thudhost
