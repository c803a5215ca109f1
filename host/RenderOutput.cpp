/*
 * Writes the tracks' render to a stereo WAV file and turns the outcome into a report, a summary
 * line and warnings. RenderToFile either renders straight into the WavWriter or, with
 * normalization, renders into a Spool first, derives one gain from its peak and replays the spool
 * into the file. The report's peak, loudness, silence and over-range counts are read from the file
 * writer after Close. They therefore describe the samples as written, gain included.
 */
#include "host/RenderOutput.h"

#include "host/Spool.h"
#include "host/Warn.h"
#include "host/WavWriter.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

namespace thudhost {

namespace {

// Float32 leaves the switch and reaches the shared return, as does any value no case matches.
const char* FormatName(SampleFormat format) {
  switch (format) {
  case SampleFormat::Pcm16:
    return "16-bit";
  case SampleFormat::Pcm24:
    return "24-bit";
  case SampleFormat::Float32:
    break;
  }
  return "32-bit float";
}

// Seconds with three decimals, integer arithmetic (no locale).
std::string Seconds(int64_t frames, int rate) {
  // Rounds to the nearest millisecond: 66150 frames at 44100 Hz give (66150000 + 22050) / 44100 =
  // 1500, printed as 1.500.
  const int64_t millis = (frames * 1000 + rate / 2) / rate;
  char text[48];
  std::snprintf(text, sizeof text, "%" PRId64 ".%03" PRId64, millis / 1000, millis % 1000);
  return text;
}

std::string Count(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

OutputSettings OutputSettingsOf(const Options& options) {
  OutputSettings output;
  output.format = options.format;
  output.dither = options.dither;
  output.normalizeDb = options.normalizeDb;
  return output;
}

uint64_t WavDataBytes(int64_t frames, SampleFormat format) {
  // Frames times two channels times bytes per sample. The frame count is cast to unsigned, so it
  // must not be negative.
  return uint64_t(frames) * 2u * uint64_t(WavWriter::BytesPerSample(format));
}

OutputReport RenderToFile(const std::vector<RenderTrack>& tracks, int64_t totalFrames,
                          const RenderSettings& settings, const OutputSettings& output,
                          const std::string& path) {
  OutputReport report;
  report.path = path;
  report.sampleRate = settings.sampleRate;
  report.format = output.format;
  WavWriter file(path, settings.sampleRate, 2, output.format, output.dither);
  RenderResult result;
  if (output.normalizeDb) {
    // Two passes: the whole render is spooled, its peak sets the gain.
    Spool spool(2);
    result = Render(tracks, totalFrames, settings, spool);
    double gain = 1.0;
    // A zero or silent peak leaves the gain at 1 and gainDb unset, so the summary reports no
    // normalization.
    if (spool.Levels().Peak() > 0.0 && !spool.Levels().Silent()) {
      // The target level divided by the peak. A target of -1 dB with a peak of 0.5 gives 0.891 /
      // 0.5 ≈ 1.78, reported as about +5.0 dB.
      gain = std::pow(10.0, *output.normalizeDb / 20.0) / spool.Levels().Peak();
      report.gainDb = 20.0 * std::log10(gain);
    }
    spool.PlayInto(file, gain);
  } else {
    result = Render(tracks, totalFrames, settings, file);
  }
  file.Close();
  report.frames = result.frames;
  report.nonFinite = result.nonFinite;
  // One writer count fills one of two fields by format: kept over-range samples for float, clipped
  // samples for integer formats. The other field stays 0.
  if (output.format == SampleFormat::Float32)
    report.overFullScale = file.OverFullScale();
  else
    report.clipped = file.OverFullScale();
  report.peakDb = file.Levels().PeakDb();
  report.rmsDb = file.Levels().RmsDb();
  report.silent = file.Levels().Silent();
  return report;
}

std::string SummaryLine(const OutputReport& report) {
  std::string line = "wrote " + report.path + ": " + Seconds(report.frames, report.sampleRate) +
                     " s, " + std::to_string(report.frames) + " frames, 2 channels, " +
                     std::to_string(report.sampleRate) + " Hz, " + FormatName(report.format) +
                     "; peak " + FormatDb(report.peakDb) + " dBFS, loudness " +
                     FormatDb(report.rmsDb) + " dBFS RMS";
  // The gain appears only when normalization applied one. Float over-range samples are left to the
  // warnings, not the summary.
  if (report.gainDb) line += ", normalized by " + FormatDb(*report.gainDb) + " dB";
  if (report.clipped > 0) line += ", " + Count(report.clipped, "sample", "samples") + " clipped";
  return line;
}

// Each condition adds its own warning, prefixed by what, so one report can give several.
void WarnAbout(const OutputReport& report, const std::string& what) {
  if (report.nonFinite > 0)
    Warn(what + ": " + Count(report.nonFinite, "non-finite sample", "non-finite samples") +
         " written as 0");
  if (report.clipped > 0)
    Warn(what + ": " + Count(report.clipped, "sample", "samples") +
         " clipped at full scale (try --normalize -1 or a lower output volume)");
  if (report.overFullScale > 0)
    Warn(what + ": " + Count(report.overFullScale, "sample is", "samples are") +
         " above full scale (kept in the float file; integer formats would clip them)");
  if (report.silent)
    Warn(what + ": the render is silent (peak below " + FormatDb(LevelMeter::kSilenceDb) +
         " dBFS)");
}

} // namespace thudhost
