/*
 * Plays interleaved stereo float frames on the ALSA default device. Open sets the format and a 40
 * ms latency, Write pushes frames until all are taken, and the destructor drops whatever is still
 * queued before closing.
 */
#include "host/AlsaOutput.h"

#include <alsa/asoundlib.h>

namespace thudhost {

namespace {

// The library's own messages would repeat what Problem() tells in one line.
void Quiet(const char*, int, const char*, int, const char*, ...) {}

} // namespace

AlsaOutput::~AlsaOutput() {
  if (pcm) {
    snd_pcm_drop(pcm);
    snd_pcm_close(pcm);
  }
}

bool AlsaOutput::Open(int sampleRate) {
  snd_lib_error_set_handler(&Quiet);
  int err = snd_pcm_open(&pcm, "default", SND_PCM_STREAM_PLAYBACK, 0);
  if (err < 0) {
    pcm = nullptr;
    problem = snd_strerror(err);
    return false;
  }
  err = snd_pcm_set_params(pcm, SND_PCM_FORMAT_FLOAT_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 2,
                           unsigned(sampleRate), 1, 40000);
  if (err < 0) {
    problem = snd_strerror(err);
    snd_pcm_close(pcm);
    pcm = nullptr;
    return false;
  }
  return true;
}

bool AlsaOutput::Write(const float* interleaved, size_t frames) {
  while (pcm && frames > 0) {
    snd_pcm_sframes_t n = snd_pcm_writei(pcm, interleaved, frames);
    // snd_pcm_recover restarts the stream after an underrun and returns 0, so the loop writes the
    // same frames again; only an unrecoverable error ends the write.
    if (n < 0) n = snd_pcm_recover(pcm, int(n), 1); // an underrun starts again
    if (n < 0) return false;
    interleaved += size_t(n) * 2;
    frames -= size_t(n);
  }
  return pcm != nullptr;
}

} // namespace thudhost
