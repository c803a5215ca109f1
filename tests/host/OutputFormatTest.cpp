// What render writes: the WAV header of each format, integer samples,
// dither, clipping counts, peak normalization and the numbers of the summary
// line, each checked against the samples read back from the file.
#include "HostRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>

using namespace hosttest;

namespace {

// A loud hit: a hardcore kick at full output volume passes full scale.
const std::vector<std::string> kLoudHit = {"--program",       "58",     "--set",
                                           "Output volume=1", "--note", "36,0,0.2,100"};
// A hit at its program's own output volume. The header, dither, summary and low-rate tests render
// it, and the normalize test renders it next to the loud hit.
const std::vector<std::string> kHit = {"--program", "20", "--note", "36,0,0.2,100"};

// Builds the command in a fixed order: "render", the input words, the extra options, then "-o" and
// the output path. The result is returned unchecked, so each caller asserts the exit code itself.
RunResult Render(const std::vector<std::string>& input, const std::vector<std::string>& extra,
                 const std::string& out) {
  std::vector<std::string> args = {"render"};
  args.insert(args.end(), input.begin(), input.end());
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back("-o");
  args.push_back(out);
  return RunHost(args);
}

// The largest absolute value over the interleaved samples of both channels; 0 for a file without
// samples.
double PeakOf(const Wav& wav) {
  double peak = 0.0;
  for (float s : wav.samples)
    peak = std::max(peak, double(std::fabs(s)));
  return peak;
}

// A number after `label` in the summary line ("peak -3.0 dBFS").
double SummaryValue(const std::string& out, const std::string& label) {
  // The regular expression also matches "dBFS", since it needs only "dB" after the number. It
  // takes the first match in the output, so a label must come before any other text with the same
  // wording.
  std::smatch match;
  const std::regex pattern(label + " ([-+]?[0-9.]+) dB");
  // With no match the failure is recorded, but the test goes on with 0 so that the other checks of
  // the same render still report.
  if (!std::regex_search(out, match, pattern)) {
    ADD_FAILURE() << "no '" << label << "' in " << out;
    return 0.0;
  }
  return std::stod(match[1].str());
}

} // namespace

TEST(HostOutput, EveryFormatHasAPlainHeader) {
  ScratchDir dir;
  struct Case {
    const char* format;
    int tag, bits, formatBytes;
    bool fact;
  };
  // WAV format tag 3 is IEEE float and tag 1 is integer PCM. The float case also needs the 18-byte
  // format chunk and a fact chunk.
  for (const Case& c : {Case{"float", 3, 32, 18, true}, Case{"24", 1, 24, 16, false},
                        Case{"16", 1, 16, 16, false}}) {
    SCOPED_TRACE(c.format);
    const std::string out = dir.Path(std::string("h") + c.format + ".wav");
    const RunResult run = Render(kHit, {"--format", c.format, "--rate", "48000"}, out);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Wav wav = ReadWav(out);
    EXPECT_EQ(wav.formatTag, c.tag);
    EXPECT_EQ(wav.bitsPerSample, c.bits);
    // Float files carry the two-byte extension size and the sample count.
    EXPECT_EQ(wav.formatBytes, c.formatBytes);
    EXPECT_EQ(wav.hasFact, c.fact);
    EXPECT_EQ(wav.channels, 2);
    EXPECT_EQ(wav.sampleRate, 48000);
    // 0.2 s + 1 s = 1.2 s, and 1.2 × 48000 = 57600 frames.
    EXPECT_EQ(wav.frames, 57600); // 0.2 s + 1 s tail
    EXPECT_EQ(int64_t(wav.samples.size()), wav.frames * 2);
  }
}

TEST(HostOutput, IntegerFormatsRoundTheFloatRenderAndCountClipping) {
  ScratchDir dir;
  const std::string floatOut = dir.Path("f.wav");
  ASSERT_EQ(Render(kLoudHit, {}, floatOut).exitCode, 0);
  const Wav reference = ReadWav(floatOut);
  // Counts the float samples beyond ±1. The integer renders must report this same count both in
  // the summary on stdout and in the warning on stderr.
  int64_t over = 0;
  for (float s : reference.samples)
    if (s > 1.0f || s < -1.0f) ++over;
  ASSERT_GT(over, 0) << "the loud hit no longer passes full scale";

  struct Case {
    const char* format;
    double step;
  };
  for (const Case& c : {Case{"16", 1.0 / 32768}, Case{"24", 1.0 / 8388608}}) {
    SCOPED_TRACE(c.format);
    const std::string out = dir.Path(std::string("i") + c.format + ".wav");
    const RunResult run = Render(kLoudHit, {"--format", c.format}, out);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find(std::to_string(over) + " samples clipped"), std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find(std::to_string(over) + " samples clipped at full scale"),
              std::string::npos)
        << run.err;
    const Wav wav = ReadWav(out);
    ASSERT_EQ(wav.samples.size(), reference.samples.size());
    for (size_t i = 0; i < wav.samples.size(); ++i) {
      // Integer codes reach -1 but stop one step below +1. For 16 bits the top code is 32767 /
      // 32768, so a float sample of 1.3 is expected at 1 - 1/32768.
      const double expected = std::clamp(double(reference.samples[i]), -1.0, 1.0 - c.step);
      // Half a step allows rounding to the nearest code. The extra 1e-12 absorbs error in the
      // double arithmetic.
      ASSERT_NEAR(wav.samples[i], expected, 0.5 * c.step + 1e-12) << "sample " << i;
    }
  }
}

TEST(HostOutput, DitherMovesSamplesByAtMostOneStep) {
  ScratchDir dir;
  const std::string plain = dir.Path("p.wav"), dithered = dir.Path("d.wav");
  ASSERT_EQ(Render(kHit, {"--format", "16"}, plain).exitCode, 0);
  ASSERT_EQ(Render(kHit, {"--format", "16", "--dither"}, dithered).exitCode, 0);
  const Wav a = ReadWav(plain), b = ReadWav(dithered);
  ASSERT_EQ(a.samples.size(), b.samples.size());
  size_t differing = 0;
  for (size_t i = 0; i < a.samples.size(); ++i) {
    // The difference in 16-bit steps: a difference of 1/32768 gives 1.0.
    const double steps = std::fabs(double(a.samples[i]) - double(b.samples[i])) * 32768.0;
    EXPECT_LE(steps, 1.0 + 1e-9) << "sample " << i;
    // Counts samples moved by more than half a step, so a difference of 0 or 1e-9 is not counted
    // as a move.
    if (steps > 0.5) ++differing;
  }
  EXPECT_GT(differing, a.samples.size() / 4); // dither touches most samples
  // The same dither every time: renders are repeatable.
  const std::string again = dir.Path("d2.wav");
  ASSERT_EQ(Render(kHit, {"--format", "16", "--dither"}, again).exitCode, 0);
  // Identical bytes on a second run, so the dither values do not change between runs.
  EXPECT_EQ(ReadFile(again), ReadFile(dithered));
}

TEST(HostOutput, NormalizeSetsThePeak) {
  ScratchDir dir;
  struct Case {
    const char* format;
    const char* db;
    double tolerance; // dB
  };
  // The 16-bit case allows 0.01 dB because rounding to integer codes moves the peak slightly. The
  // float and 24-bit cases hold it within 1e-4 dB.
  for (const Case& c : {Case{"float", "-1", 1e-4}, Case{"float", "-12.5", 1e-4},
                        Case{"16", "-0.3", 0.01}, Case{"24", "-6", 1e-4}}) {
    SCOPED_TRACE(std::string(c.format) + " " + c.db);
    const std::string out = dir.Path("n.wav");
    for (const std::vector<std::string>& input : {kHit, kLoudHit}) {
      const RunResult run = Render(input, {"--format", c.format, "--normalize", c.db}, out);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(run.err, ""); // nothing clips after normalizing
      // The file's peak in dBFS is 20·log10(peak). For the "-6" case a peak of about 0.501 passes.
      EXPECT_NEAR(20.0 * std::log10(PeakOf(ReadWav(out))), std::stod(c.db), c.tolerance);
      // The summary prints one decimal, as in "peak -3.0 dBFS", so 0.051 covers its rounding of
      // ±0.05 dB.
      EXPECT_NEAR(SummaryValue(run.out, "peak"), std::stod(c.db), 0.051);
    }
  }
}

TEST(HostOutput, SummaryPeakAndLoudnessMatchTheFile) {
  ScratchDir dir;
  for (const std::vector<std::string>& input : {kHit, kLoudHit}) {
    const std::string out = dir.Path("s.wav");
    const RunResult run = Render(input, {"--tail", "0.3"}, out);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Wav wav = ReadWav(out);
    double squares = 0.0;
    for (float s : wav.samples)
      squares += double(s) * double(s);
    // The mean square over all samples of both channels, in dB. 10·log10 of the mean square equals
    // 20·log10 of the RMS.
    const double rmsDb = 10.0 * std::log10(squares / double(wav.samples.size()));
    EXPECT_NEAR(SummaryValue(run.out, "peak"), 20.0 * std::log10(PeakOf(wav)), 0.051);
    EXPECT_NEAR(SummaryValue(run.out, "loudness"), rmsDb, 0.051);
  }
}

TEST(HostOutput, LowestRateRendersASaneHit) {
  ScratchDir dir;
  const std::string out = dir.Path("low.wav");
  // 8820 Hz is the lowest rate that the option table shows render accepting.
  const RunResult run = Render(kHit, {"--rate", "8820"}, out);
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Wav wav = ReadWav(out);
  EXPECT_EQ(wav.sampleRate, 8820);
  // Not the full-scale blast of a rate the plug-in cannot handle.
  EXPECT_LT(PeakOf(wav), 0.95);
  // A peak between 0.05 and 0.95 means the hit is heard and is not near full scale.
  EXPECT_GT(PeakOf(wav), 0.05);
}
