#pragma once
// A render written to a WAV file with the output options (format, dither,
// peak normalization), and what is said about it afterwards: the summary
// line on stdout and warnings on stderr. Main thread.
#include "host/Options.h"
#include "host/Renderer.h"

#include <optional>
#include <string>

namespace thudhost {

struct OutputSettings {
  SampleFormat format = SampleFormat::Float32;
  bool dither = false;
  std::optional<double> normalizeDb;
};

OutputSettings OutputSettingsOf(const Options& options);

struct OutputReport {
  std::string path;
  int sampleRate = 0;
  SampleFormat format = SampleFormat::Float32;
  int64_t frames = 0;
  int64_t nonFinite = 0;
  int64_t clipped = 0;       // integer formats: samples beyond full scale
  int64_t overFullScale = 0; // float format: samples beyond full scale, kept
  double peakDb = 0.0;       // of the file as written
  double rmsDb = 0.0;
  bool silent = false;
  std::optional<double> gainDb; // normalization gain applied
};

// Renders the tracks into a stereo WAV file at path.
OutputReport RenderToFile(const std::vector<RenderTrack>& tracks, int64_t totalFrames,
                          const RenderSettings& settings, const OutputSettings& output,
                          const std::string& path);

// "wrote PATH: 1.500 s, 66150 frames, 2 channels, 44100 Hz, 24-bit; peak -0.3 dBFS,
// loudness -9.8 dBFS RMS"
std::string SummaryLine(const OutputReport& report);

// Warnings on stderr: non-finite samples, clipping, a silent render, a
// silence that could not be normalized.
void WarnAbout(const OutputReport& report, const std::string& what);

// Bytes of sample data a stereo render of this many frames needs.
uint64_t WavDataBytes(int64_t frames, SampleFormat format);

} // namespace thudhost
