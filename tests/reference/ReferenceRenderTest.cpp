// Every factory program played through the built plug-in and compared with a
// stored reference render, so that restructuring and optimizing the engine
// cannot change the sound unnoticed.
//
// The renders (tests/reference/renders/, listed in manifest.txt): each
// program on a fresh instance, 0.1 s of silent pre-roll, note 36 at velocity
// 127 held for 0.5 s, then up to 1 s of release tail (ending early once the
// output has stayed below 1e-7 for 0.1 s); at 44.1 kHz in blocks of 512
// frames, and a few programs also at 96 kHz in varying block sizes
// (1..4096 frames). Files are 24-bit FLAC holding sample / 4, so a stored
// sample is within 2.4e-7 of the render; trailing silence is not stored and
// compares as zeros.
//
// A sample matches when it is within 1e-6 of the stored value (plus the
// quantization bound). Hard-edged curves (gate, hard clip, sample-rate
// reduction, bit crush) can turn a last-bit difference into a step, so a few
// samples per render may differ (kAllowedBeyond). The filters' alternating
// anti-denormal offset leaves a tail of about +-2.4e-6 (-112 dB) at 44.1 kHz
// that never falls silent; an exact zero, as an idle instance may output
// instead, matches any stored value up to kIdleLevel.
//
// Under AddressSanitizer each render ends 0.1 s after the note-off: every
// program still runs through the sanitizer, in a fraction of the time.
//
// After a deliberate change of the sound, rewrite the references with
//   tools/regenerate-references.sh
// which runs
//   THUD_REGENERATE_REFERENCES=1 test_reference --gtest_filter=ReferenceRenders.Regenerate
// and then this test against the new files.
#include "reference/Manifest.h"
#include "reference/ProgramRender.h"
#include "reference/ReferenceAudio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using namespace reference;
using testhost::Host;
using testhost::Library;
using testhost::Plugin;

namespace {

constexpr double kPrerollSeconds = 0.1;
constexpr double kHoldSeconds = 0.5;
constexpr double kTailSeconds = 1.0;
constexpr int kNote = 36;
constexpr int kVelocity = 127;
constexpr int kFixedRate = 44100;
constexpr int kFixedBlock = 512;
constexpr int kVaryingRate = 96000;
constexpr int kVaryingMaxBlock = 4096;
constexpr uint64_t kVaryingSeed = 1500;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kShortRenders = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kShortRenders = true;
#else
constexpr bool kShortRenders = false;
#endif
#else
constexpr bool kShortRenders = false;
#endif
constexpr double kShortTailSeconds = 0.1;

constexpr double kTolerance = 1e-6;
constexpr double kIdleLevel = 1e-5; // -100 dB
constexpr long kAllowedBeyond = 8;  // samples (either channel) per render

// Programs rendered again at 96 kHz in varying block sizes.
const int kVaryingPrograms[] = {
    1,   // GW Bassdrum: a plain kick
    58,  // Gabber Kick 1: a hardcore kick through the distortion
    69,  // Industrial Crunch: gate and bit crush
    85,  // The Sorcery of D&B Bass: unison bass with distortion
    97,  // Relic Pad
    108, // Exothermic Hardstyle Lead
    79,  // Uncontrolled Detonation: drum/fx
};

// Programs that play another note than kNote (none is silent there yet).
struct NoteChoice {
  int program;
  int note;
};
const std::vector<NoteChoice> kNoteChoices = {};

const char* const kRegenerateHint =
    "after a deliberate change of the sound run tools/regenerate-references.sh";

std::string RenderDir() {
  return THUD_SOURCE_DIR "/tests/reference/renders/";
}

std::string ManifestPath() {
  return RenderDir() + "manifest.txt";
}

int NoteFor(int program) {
  for (const NoteChoice& c : kNoteChoices)
    if (c.program == program) return c.note;
  return kNote;
}

ManifestEntry Planned(int program, int rate, int maxBlock, uint64_t seed, const char* suffix) {
  ManifestEntry e;
  char file[64];
  std::snprintf(file, sizeof(file), "p%03d-%s.flac", program, suffix);
  e.file = file;
  RenderSetup& s = e.setup;
  s.program = program;
  s.note = NoteFor(program);
  s.velocity = kVelocity;
  s.rate = rate;
  s.maxBlock = maxBlock;
  s.blockSeed = seed;
  s.prerollFrames = std::lround(kPrerollSeconds * rate);
  s.holdFrames = std::lround(kHoldSeconds * rate);
  s.frames = s.holdFrames + std::lround(kTailSeconds * rate);
  e.scale = kScale;
  return e;
}

// Every render the references hold; frames is the longest allowed length.
std::vector<ManifestEntry> Plan(int programCount) {
  std::vector<ManifestEntry> plan;
  for (int p = 0; p < programCount; ++p)
    plan.push_back(Planned(p, kFixedRate, kFixedBlock, 0, "44k"));
  for (int p : kVaryingPrograms)
    plan.push_back(Planned(p, kVaryingRate, kVaryingMaxBlock, kVaryingSeed, "96k-varying"));
  return plan;
}

struct Comparison {
  long beyond = 0; // samples beyond the tolerance
  long firstFrame = -1;
  int firstChannel = 0;
  double maxDifference = 0.0;
  long maxFrame = -1;
  int maxChannel = 0;
};

Comparison Compare(const Rendered& r, const StoredAudio& stored, int scale) {
  const double tolerance = kTolerance + QuantizationBound(scale);
  Comparison c;
  const std::vector<float>* rendered[2] = {&r.left, &r.right};
  const std::vector<int32_t>* kept[2] = {&stored.left, &stored.right};
  for (size_t i = 0; i < r.left.size(); ++i) {
    for (int ch = 0; ch < 2; ++ch) {
      const double expected = i < kept[ch]->size() ? Dequantize((*kept[ch])[i], scale) : 0.0;
      const float x = (*rendered[ch])[i];
      double d = std::fabs(double(x) - expected);
      if (std::isnan(d)) d = HUGE_VAL;
      if (x == 0.0f && std::fabs(expected) <= kIdleLevel) d = 0.0;
      if (d > c.maxDifference) {
        c.maxDifference = d;
        c.maxFrame = long(i);
        c.maxChannel = ch;
      }
      if (d > tolerance) {
        if (c.beyond++ == 0) {
          c.firstFrame = long(i);
          c.firstChannel = ch;
        }
      }
    }
  }
  return c;
}

const char* ChannelName(int ch) {
  return ch == 0 ? "left" : "right";
}

bool Regenerating() {
  const char* flag = std::getenv("THUD_REGENERATE_REFERENCES");
  return flag && std::string(flag) == "1";
}

class ReferenceRenders : public ::testing::Test {
protected:
  void SetUp() override { Host::Current() = &host; }
  void TearDown() override { Host::Current() = nullptr; }

  int ProgramCount() {
    Plugin plug(lib);
    return plug.effect()->numPrograms;
  }

  Host host;
  Library lib;
};

} // namespace

// Rewrites the references; skipped unless THUD_REGENERATE_REFERENCES=1.
TEST_F(ReferenceRenders, Regenerate) {
  if (!Regenerating()) GTEST_SKIP() << "set THUD_REGENERATE_REFERENCES=1 to rewrite the renders";
  namespace fs = std::filesystem;
  fs::create_directories(RenderDir());
  for (const auto& f : fs::directory_iterator(RenderDir()))
    if (f.path().extension() == ".flac") fs::remove(f.path());

  std::vector<ManifestEntry> written;
  uintmax_t bytes = 0;
  for (ManifestEntry e : Plan(ProgramCount())) {
    const Rendered r = RenderProgram(lib, e.setup, {true, -1});
    float peak = 0.0f;
    for (size_t i = 0; i < r.left.size(); ++i) {
      ASSERT_TRUE(std::isfinite(r.left[i]) && std::isfinite(r.right[i]))
          << e.file << ": non-finite sample at " << i;
      peak = std::max({peak, std::fabs(r.left[i]), std::fabs(r.right[i])});
    }
    ASSERT_GT(peak, 1e-3f) << e.file << " (" << r.name << ") is silent at note " << e.setup.note
                           << ": give it a note in kNoteChoices";
    e.setup.frames = long(r.left.size());
    const Rendered again = RenderProgram(lib, e.setup);
    ASSERT_TRUE(again.left == r.left && again.right == r.right)
        << e.file << " (" << r.name << ") renders differently the second time";

    StoredAudio stored;
    stored.rate = e.setup.rate;
    for (size_t i = 0; i < r.left.size(); ++i) {
      stored.left.push_back(Quantize(r.left[i], kScale));
      stored.right.push_back(Quantize(r.right[i], kScale));
    }
    TrimSilence(stored);
    const std::string path = RenderDir() + e.file;
    ASSERT_EQ(WriteFlac(path, stored), "") << path;
    StoredAudio back;
    ASSERT_EQ(ReadFlac(path, back), "") << path;
    ASSERT_TRUE(back.left == stored.left && back.right == stored.right) << path;

    e.storedFrames = long(stored.left.size());
    e.scale = kScale;
    e.name = r.name;
    written.push_back(e);
    bytes += fs::file_size(path);
  }
  ASSERT_TRUE(WriteManifest(ManifestPath(), written));
  std::printf("%zu reference renders written, %ju bytes of audio\n", written.size(), bytes);
}

// The manifest lists every planned render, made the way the plan says, and
// every program of the plug-in at 44.1 kHz.
TEST_F(ReferenceRenders, ManifestHoldsEveryPlannedRender) {
  const std::vector<ManifestEntry> manifest = ReadManifest(ManifestPath());
  const std::vector<ManifestEntry> plan = Plan(ProgramCount());
  ASSERT_EQ(manifest.size(), plan.size()) << kRegenerateHint;
  for (size_t i = 0; i < plan.size(); ++i) {
    const RenderSetup &m = manifest[i].setup, &p = plan[i].setup;
    SCOPED_TRACE(plan[i].file);
    EXPECT_EQ(manifest[i].file, plan[i].file) << kRegenerateHint;
    EXPECT_EQ(m.program, p.program);
    EXPECT_EQ(m.note, p.note) << kRegenerateHint;
    EXPECT_EQ(m.velocity, p.velocity);
    EXPECT_EQ(m.rate, p.rate);
    EXPECT_EQ(m.maxBlock, p.maxBlock);
    EXPECT_EQ(m.blockSeed, p.blockSeed);
    EXPECT_EQ(m.prerollFrames, p.prerollFrames);
    EXPECT_EQ(m.holdFrames, p.holdFrames);
    EXPECT_GT(m.frames, m.holdFrames);
    EXPECT_LE(m.frames, p.frames);
    EXPECT_LE(manifest[i].storedFrames, m.frames);
    EXPECT_GT(manifest[i].scale, 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(RenderDir() + manifest[i].file));
  }
}

namespace reference {
// Names a render in test output.
void PrintTo(const ManifestEntry& e, std::ostream* os) {
  *os << e.file << " (program " << e.setup.program << ")";
}
} // namespace reference

namespace {

class ReferenceRender : public ::testing::TestWithParam<ManifestEntry> {
protected:
  void SetUp() override { Host::Current() = &host; }
  void TearDown() override { Host::Current() = nullptr; }
  Host host;
  Library lib;
};

std::string TestName(const ::testing::TestParamInfo<ManifestEntry>& info) {
  std::string name = info.param.file.substr(0, info.param.file.rfind('.'));
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

} // namespace

TEST_P(ReferenceRender, MatchesTheStoredRender) {
  const ManifestEntry& e = GetParam();
  StoredAudio stored;
  ASSERT_EQ(ReadFlac(RenderDir() + e.file, stored), "") << e.file;
  ASSERT_EQ(stored.rate, e.setup.rate) << e.file;
  ASSERT_EQ(long(stored.left.size()), e.storedFrames) << e.file;

  EarlyEnd end;
  if (kShortRenders)
    end.atFrame = e.setup.holdFrames + std::lround(kShortTailSeconds * e.setup.rate);
  const Rendered r = RenderProgram(lib, e.setup, end);
  EXPECT_EQ(r.name, e.name) << e.file;
  const Comparison c = Compare(r, stored, e.scale);
  std::ostringstream report;
  report << "program " << e.setup.program << " \"" << e.name << "\" (" << e.file
         << "): " << c.beyond << " samples differ by more than " << kTolerance
         << "; first at frame " << c.firstFrame << " (" << ChannelName(c.firstChannel)
         << "), largest difference " << c.maxDifference << " at frame " << c.maxFrame << " ("
         << ChannelName(c.maxChannel) << ")";
  EXPECT_LE(c.beyond, kAllowedBeyond) << report.str() << "; " << kRegenerateHint;
  if (c.beyond > 0 && c.beyond <= kAllowedBeyond) std::printf("%s\n", report.str().c_str());
}

INSTANTIATE_TEST_SUITE_P(FactoryPrograms, ReferenceRender,
                         ::testing::ValuesIn(ReadManifest(ManifestPath())), TestName);
