/*
 * Tests the waveform provider: the tables built at start, the mapping of a selector in [0, 1] onto
 * waveform indices 0 to 35 and their names, the shapes computed from a phase, the static helpers
 * that normalise, resample and invert values, and the loading of user waveforms from raw and WAV
 * files. Most tests build a fresh provider through BuiltProvider, whose default base path does not
 * exist, so only the built-in user tables are present. File tests write into a TempDir, composing
 * little-endian doubles and 44-byte WAV headers byte by byte. Expected results are built with the
 * same static helpers the provider exposes.
 */
#include "synth/WaveformProvider.h"
#include "synth/Random.h"

#include <gtest/gtest.h>

#include "support/Fifo.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using Grindwerk::WaveformProvider;

namespace {

// Indices worked out below, such as 2048, 3072 and 3892, assume a length of 4096, as the Resample
// test states.
constexpr int N = WaveformProvider::kTableSize;

std::unique_ptr<WaveformProvider> BuiltProvider(const std::string& base = "/nonexistent-thud") {
  auto p = std::make_unique<WaveformProvider>();
  p->SetBasePath(base);
  p->BuildTables();
  return p;
}

// Returns the largest absolute value in one table, or 0 for an all-zero table.
double PeakOf(const double* t) {
  double m = 0.0;
  for (int i = 0; i < N; ++i)
    m = std::max(m, std::fabs(t[i]));
  return m;
}

// Independent model of the seeded generator for the noise tables.
struct Lcg {
  // Unsigned arithmetic wraps modulo 2^32. Draw keeps bits 16 to 30, so it returns 0 to 32767, and
  // Noise maps Draw % 2000 onto -1.0 to 0.999; a draw of 1500 gives 0.5.
  std::uint32_t state;
  int Draw() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFF);
  }
  double Noise() { return ((Draw() % 2000) - 1000) / 1000.0; }
};

class TempDir {
public:
  // mkdtemp rewrites the Xs inside the writable array. On failure Path is empty, the file tests
  // assert against that, and the destructor removes nothing.
  TempDir() {
    char pattern[] = "/tmp/thud-synth-XXXXXX";
    const char* made = mkdtemp(pattern);
    dirPath = made ? made : "";
  }
  ~TempDir() {
    if (!dirPath.empty()) std::system(("rm -rf '" + dirPath + "'").c_str());
  }
  const std::string& Path() const { return dirPath; }

private:
  std::string dirPath;
};

void WriteBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Each double is written least significant byte first, whatever the host byte order.
void WriteDoubles(const std::string& path, const std::vector<double>& values) {
  std::vector<unsigned char> bytes;
  for (double v : values) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int b = 0; b < 8; ++b)
      bytes.push_back(static_cast<unsigned char>(bits >> (8 * b)));
  }
  WriteBytes(path, bytes);
}

void Put16(std::vector<unsigned char>& b, size_t at, int v) {
  b[at] = static_cast<unsigned char>(v & 0xFF);
  b[at + 1] = static_cast<unsigned char>((v >> 8) & 0xFF);
}
void Put32(std::vector<unsigned char>& b, size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i)
    b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

// Canonical 44-byte header followed by interleaved 16-bit frames.
std::vector<unsigned char> MakeWav(int channels, int bits, const std::vector<int>& samples) {
  std::vector<unsigned char> b(44 + samples.size() * 2, 0);
  std::memcpy(&b[0], "RIFF", 4);
  Put32(b, 4, static_cast<std::uint32_t>(b.size() - 8));
  std::memcpy(&b[8], "WAVE", 4);
  std::memcpy(&b[12], "fmt ", 4);
  Put32(b, 16, 16);
  Put16(b, 20, 1);
  Put16(b, 22, channels);
  Put32(b, 24, 44100);
  Put32(b, 28, 44100u * static_cast<std::uint32_t>(channels) * 2u);
  Put16(b, 32, channels * 2);
  Put16(b, 34, bits);
  std::memcpy(&b[36], "data", 4);
  Put32(b, 40, static_cast<std::uint32_t>(samples.size() * 2));
  for (size_t i = 0; i < samples.size(); ++i)
    Put16(b, 44 + 2 * i, samples[i]);
  return b;
}

} // namespace

TEST(WaveformProvider, SeededTablesAreDeterministicAndMatchTheGenerator) {
  auto a = BuiltProvider();
  // Reseeding the thread's generator between two builds must leave every table identical.
  Grindwerk::RandomSeed(777); // a different thread state must not matter
  auto b = BuiltProvider();
  for (int index = 0; index < WaveformProvider::kWaveformCount; ++index)
    EXPECT_EQ(0, std::memcmp(a->TableAt(index), b->TableAt(index), N * sizeof(double))) << index;

  // Reproduce the noise tables with an independent generator seeded 1500.
  Lcg g{1500};
  // All four tables share one generator, so the order of draws matters. At i = 0 it draws for
  // noize, then h1, h2 and h3. h1 is held for 128 entries, h2 for 64 and h3 for 32, and h3 is
  // scaled by the sine at the start of its hold.
  std::vector<double> noize(N), lq1(N), lq2(N), lq3(N);
  double h1 = 0, h2 = 0, h3 = 0;
  for (int i = 0; i < N; ++i) {
    noize[i] = g.Noise();
    if (i % 128 == 0) h1 = g.Noise();
    if (i % 64 == 0) h2 = g.Noise();
    if (i % 32 == 0) h3 = std::sin(2.0 * M_PI * i / N) * g.Noise();
    lq1[i] = h1;
    lq2[i] = h2;
    lq3[i] = h3;
  }
  const std::vector<double>* expected[] = {&noize, &lq1, &lq2, &lq3};
  // Each expected table is scaled so that its largest magnitude becomes 0.98777, then compared to
  // within 1e-12.
  for (int t = 0; t < 4; ++t) {
    const double* table = a->TableAt(WaveformProvider::kNoize + t);
    double m = 0.0;
    for (double v : *expected[t])
      m = std::max(m, std::fabs(v));
    for (int i = 0; i < N; ++i)
      ASSERT_NEAR(table[i], (*expected[t])[i] / m * 0.98777, 1e-12)
          << "table " << 7 + t << " @" << i;
  }
}

TEST(WaveformProvider, GeneratedTablesArePeakNormalisedAndSineIsNot) {
  auto p = BuiltProvider();
  // The generated tables, with 18 left out, peak at exactly 0.98777, while the sine is compared
  // unscaled.
  for (int index : {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20})
    EXPECT_DOUBLE_EQ(PeakOf(p->TableAt(index)), 0.98777) << index;
  const double* sine = p->TableAt(WaveformProvider::kSine);
  for (int i = 0; i < N; i += 97)
    EXPECT_DOUBLE_EQ(sine[i], std::sin(2.0 * M_PI * i / N));
  // Computed shapes have no table of their own: they report the sine table.
  for (int index : {0, 1, 2, 3, 4, 5, 6, 18})
    EXPECT_EQ(p->TableAt(index), sine) << index;
}

TEST(WaveformProvider, BrickBreakerEntries) {
  auto p = BuiltProvider();
  const double* t = p->TableAt(WaveformProvider::kBrickBreaker);
  // Exact comparison works because each entry is 0 or the exact normalised peak: positive on
  // 410..1228 and negative on 2458..2867.
  for (int i = 0; i < N; ++i) {
    const double expected = (i >= 410 && i <= 1228)    ? 0.98777
                            : (i >= 2458 && i <= 2867) ? -0.98777
                                                       : 0.0;
    ASSERT_EQ(t[i], expected) << i;
  }
}

TEST(WaveformProvider, ClampedTangentAndSquareHalfShapes) {
  auto p = BuiltProvider();
  // S-Receptor: tan(pi t) clamped to +-4, so the peak 4 maps to 0.98777.
  const double* s = p->TableAt(WaveformProvider::kSReceptor);
  // At N/2 the tangent reaches its clamp of 4, which normalises to 0.98777. At N/8 the value is
  // tan(pi/8) times 0.98777 / 4.
  EXPECT_DOUBLE_EQ(s[N / 2], 0.98777);
  EXPECT_NEAR(s[N / 8], std::tan(M_PI / 8) / 4.0 * 0.98777, 1e-12);
  // KIC 8462852: square over the first half, half-height triangle after.
  const double* k = p->TableAt(WaveformProvider::kKic8462852);
  EXPECT_DOUBLE_EQ(k[100], 0.98777);
  EXPECT_DOUBLE_EQ(k[1100], -0.98777);
  // N/2 + N/8 lies in the triangle half, where half height normalises to 0.5 * 0.98777.
  EXPECT_NEAR(k[N / 2 + N / 8], 0.5 * 0.98777, 1e-12);
}

TEST(WaveformProvider, SelectorIndexAndNameLookups) {
  // A selector is scaled by 35 and rounded, clamped to 0..35, and NaN gives 0. So 0.3 * 35 = 10.5
  // rounds to 11, 0.5/35 rounds up to 1, 0.49/35 rounds down to 0, and 7.0 clamps to 35.
  struct Case {
    double selector;
    int index;
    const char* name;
  } cases[] = {{0.0, 0, "Sine"},
               {1.0, 35, "User15"},
               {0.3, 11, "Pyrokinesis"},
               {-0.5, 0, "Sine"},
               {7.0, 35, "User15"},
               {17.0 / 35, 17, "Brick-Breaker"},
               {0.5 / 35, 1, "Sawtooth"},
               {0.49 / 35, 0, "Sine"},
               {18.0 / 35, 18, "Wavescape"},
               {std::numeric_limits<double>::quiet_NaN(), 0, "Sine"}};
  for (const Case& c : cases) {
    EXPECT_EQ(WaveformProvider::WaveformIndex(c.selector), c.index) << c.selector;
    EXPECT_STREQ(WaveformProvider::WaveformName(c.selector), c.name) << c.selector;
  }
  // Name lookup is an exact, case-sensitive match, and unknown, empty and null names all give 0.
  EXPECT_EQ(WaveformProvider::WaveformIndexFromName("Form3"), 13);
  EXPECT_EQ(WaveformProvider::WaveformIndexFromName("Form10"), 20);
  EXPECT_EQ(WaveformProvider::WaveformIndexFromName("KIC 8462852"), 15);
  EXPECT_EQ(WaveformProvider::WaveformIndexFromName("Sine"), 0);
  EXPECT_EQ(WaveformProvider::WaveformIndexFromName("sawtooth"), 0); // case-sensitive
  EXPECT_EQ(WaveformProvider::WaveformIndexFromName("No such wave"), 0);
  EXPECT_EQ(WaveformProvider::WaveformIndexFromName(""), 0);
  EXPECT_EQ(WaveformProvider::WaveformIndexFromName(nullptr), 0);
  // Every index must survive index to selector to index, and index to selector to name to index.
  for (int i = 0; i < WaveformProvider::kWaveformCount; ++i) {
    const double selector = WaveformProvider::SelectorForIndex(i);
    EXPECT_EQ(WaveformProvider::WaveformIndex(selector), i);
    EXPECT_EQ(WaveformProvider::WaveformIndexFromName(WaveformProvider::WaveformName(selector)), i);
  }
  EXPECT_STREQ(WaveformProvider::WaveformNameAt(36), "");
  EXPECT_STREQ(WaveformProvider::WaveformNameAt(-1), "");
}

TEST(WaveformProvider, ComputedShapesAndTableReads) {
  auto p = BuiltProvider();
  // index / 35.0 selects that index exactly, so each case names its shape by number.
  auto value = [&](double phase, int index) { return p->WaveformValue(phase, index / 35.0); };
  EXPECT_NEAR(value(0.25, 0), 1.0, 1e-15);
  EXPECT_DOUBLE_EQ(value(0.25, 1), 0.5);
  EXPECT_DOUBLE_EQ(value(0.75, 1), -0.5);
  EXPECT_DOUBLE_EQ(value(0.49, 2), 1.0);
  EXPECT_DOUBLE_EQ(value(0.5, 2), -1.0);
  EXPECT_DOUBLE_EQ(value(0.2, 3), 1.0);
  EXPECT_DOUBLE_EQ(value(0.3, 3), -1.0);
  EXPECT_DOUBLE_EQ(value(0.1, 4), 1.0);
  EXPECT_DOUBLE_EQ(value(0.13, 4), -1.0);
  EXPECT_DOUBLE_EQ(value(0.25, 5), 1.0);
  EXPECT_DOUBLE_EQ(value(0.75, 5), -1.0);
  // Phase 1.125 wraps to 0.125, halfway up the first quarter, which gives 0.5.
  EXPECT_DOUBLE_EQ(value(1.125, 5), 0.5); // phase beyond one cycle
  const double ws = 0.3;
  EXPECT_NEAR(value(ws, 18), -std::sin(4 * M_PI * ws) * std::pow(std::sin(M_PI * ws), 2), 1e-15);

  // Tables: no interpolation; phase -0.25 reads entry 3072.
  const double* pyro = p->TableAt(11);
  // Tables are read without interpolation. -0.25 wraps to 0.75, and 0.75 * 4096 = 3072; 100.4/N
  // truncates to entry 100, and 3 + 5/N wraps to entry 5.
  EXPECT_EQ(value(-0.25, 11), pyro[3072]);
  EXPECT_EQ(value(100.0 / N + 0.4 / N, 11), pyro[100]);
  EXPECT_EQ(value(3.0 + 5.0 / N, 11), pyro[5]);

  // Computed shapes stay within +-1 for negative phases too.
  for (int index = 0; index <= 5; ++index)
    for (double phase = -3.0; phase < 0.0; phase += 0.01) {
      const double v = value(phase, index);
      ASSERT_LE(std::fabs(v), 1.0) << index << " @" << phase;
    }

  // WhiteNoize ignores the phase and draws from the calling thread's generator.
  Grindwerk::RandomSeed(42);
  Lcg g{42};
  for (int i = 0; i < 100; ++i) {
    const double v = value(0.0, 6);
    EXPECT_DOUBLE_EQ(v, g.Draw() / 32767.0 * 2.0 - 1.0);
    EXPECT_GE(v, -1.0);
    EXPECT_LE(v, 1.0);
  }
}

TEST(WaveformProvider, InversionAndPreview) {
  // For these inputs the result is the sign of v times 1 - |v|, except that 0 maps to 0.
  EXPECT_DOUBLE_EQ(WaveformProvider::Invert(0.25), 0.75);
  EXPECT_DOUBLE_EQ(WaveformProvider::Invert(-0.25), -0.75);
  EXPECT_DOUBLE_EQ(WaveformProvider::Invert(-1.0), 0.0);
  EXPECT_DOUBLE_EQ(WaveformProvider::Invert(1.0), 0.0);
  EXPECT_DOUBLE_EQ(WaveformProvider::Invert(0.0), 0.0);

  auto p = BuiltProvider();
  // Preview point i must equal WaveformValue at phase i / 78, and the inverted preview must equal
  // its Invert.
  for (double selector : {0.0, 1.0 / 35, 5.0 / 35, 11.0 / 35, 18.0 / 35, 1.0}) {
    double plain[WaveformProvider::kPreviewPoints];
    double inverted[WaveformProvider::kPreviewPoints];
    p->RenderWaveformPreview(false, plain, selector);
    p->RenderWaveformPreview(true, inverted, selector);
    for (int i = 0; i < WaveformProvider::kPreviewPoints; ++i) {
      const double v = p->WaveformValue(i / 78.0, selector);
      EXPECT_EQ(plain[i], v);
      EXPECT_EQ(inverted[i], WaveformProvider::Invert(v));
    }
  }
}

TEST(WaveformProvider, NormalizeAndResample) {
  std::vector<double> zeros(8, 0.0);
  // An all-zero input stays zero rather than being divided by a zero peak.
  WaveformProvider::NormalizePeak(0.5, 8, zeros.data());
  for (double v : zeros)
    EXPECT_EQ(v, 0.0);
  std::vector<double> v = {0.1, -0.4, 0.2};
  // A peak of 0.4 scaled to 0.8 doubles every value.
  WaveformProvider::NormalizePeak(0.8, 3, v.data());
  EXPECT_DOUBLE_EQ(v[0], 0.2);
  EXPECT_DOUBLE_EQ(v[1], -0.8);
  EXPECT_DOUBLE_EQ(v[2], 0.4);

  // Ten samples stretched over 4096: entry k averages src[trunc(a)] and
  // src[round(a)] with a = 10 k / 4096; entries rounding to 10 keep their value.
  std::vector<double> src(10);
  for (int i = 0; i < 10; ++i)
    src[i] = i + 1.0;
  // The value -7 marks entries that Resample leaves alone. For example, k = 409 gives a = 0.9985,
  // lo 0 and hi 1, so the entry is (1 + 2) / 2 = 1.5.
  std::vector<double> dst(N, -7.0);
  WaveformProvider::Resample(src.data(), 10, dst.data());
  int kept = 0;
  for (int k = 0; k < N; ++k) {
    const double a = 10.0 * k / N;
    const int lo = static_cast<int>(a);
    const int hi = static_cast<int>(std::floor(a + 0.5));
    if (hi >= 10) {
      EXPECT_EQ(dst[k], -7.0);
      ++kept;
    } else {
      EXPECT_DOUBLE_EQ(dst[k], (src[lo] + src[hi]) / 2.0);
    }
  }
  // k = 3891 gives a = 38910/4096, just below 9.5, and k = 3892 lands just above it, so 204
  // entries keep -7.
  EXPECT_EQ(kept, N - 3892); // a >= 9.5 from k = 3892 on
  std::vector<double> untouched(N, 3.0);
  // A zero-length source leaves the destination unchanged.
  WaveformProvider::Resample(src.data(), 0, untouched.data());
  EXPECT_EQ(untouched[100], 3.0);
}

// Built-in user tables: one cycle each; minimum, maximum and sign changes
// (counted in order, not wrapping, skipping exact zeros).
TEST(WaveformProvider, BuiltInUserWaveformCharacter) {
  // These are the expected minimum, maximum and sign-change count for user tables 1 to 15; each
  // table has one extreme at exactly 0.997.
  struct Character {
    double min, max;
    int signChanges;
  } table[15] = {{-0.9690, 0.9970, 5},  {-0.8570, 0.9970, 7},   {-0.9141, 0.9970, 26},
                 {-0.9970, 0.7643, 3},  {-0.9970, 0.9692, 25},  {-0.9970, 0.7273, 6},
                 {-0.9970, 0.9476, 10}, {-0.9970, 0.8440, 3},   {-0.9970, 0.7803, 3},
                 {-0.9970, 0.7691, 9},  {-0.9970, 0.9304, 37},  {-0.7773, 0.9970, 33},
                 {-0.9425, 0.9970, 3},  {-0.9970, 0.9970, 112}, {-0.9970, 0.9970, 104}};
  // An unbuilt provider already holds the built-in user waveforms and serves as the reference.
  WaveformProvider fresh; // holds the built-in user waveforms before any build
  for (int n = 1; n <= 15; ++n) {
    const double* t = fresh.UserTable(n);
    double lo = 1e9, hi = -1e9;
    int changes = 0, last = 0;
    for (int i = 0; i < N; ++i) {
      lo = std::min(lo, t[i]);
      hi = std::max(hi, t[i]);
      // s is -1, 0 or 1. Zero samples leave last unchanged, so negative, zero, positive counts as
      // one change.
      const int s = (t[i] > 0) - (t[i] < 0);
      if (s != 0) {
        if (last != 0 && s != last) ++changes;
        last = s;
      }
    }
    EXPECT_NEAR(lo, table[n - 1].min, 0.00005) << "User" << n;
    EXPECT_NEAR(hi, table[n - 1].max, 0.00005) << "User" << n;
    EXPECT_DOUBLE_EQ(std::max(-lo, hi), 0.997) << "User" << n;
    EXPECT_EQ(changes, table[n - 1].signChanges) << "User" << n;
  }
}

TEST(WaveformProvider, MissingFolderKeepsBuiltInUserTables) {
  WaveformProvider fresh;
  auto p = BuiltProvider("/nonexistent-thud-folder/deeper");
  for (int n = 1; n <= 15; ++n) {
    // A build rescales built-in user tables 1 to 13 from peak 0.997 to 0.998777, while 14 and 15
    // keep 0.997.
    const double expectedPeak = n <= 13 ? 0.998777 : 0.997;
    EXPECT_NEAR(PeakOf(p->UserTable(n)), expectedPeak, 1e-15) << n;
    const double scale = expectedPeak / 0.997;
    for (int i = 0; i < N; i += 61)
      ASSERT_NEAR(p->UserTable(n)[i], fresh.UserTable(n)[i] * scale, 1e-12) << n;
  }
  // User waveforms play from their tables.
  EXPECT_EQ(p->WaveformValue(0.5, 1.0), p->UserTable(15)[2048]);
  EXPECT_EQ(p->TableFor(21.0 / 35), p->UserTable(1));
}

TEST(WaveformProvider, UserFolderRawFiles) {
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  // User files are looked up as waveforms/userNN.raw under the base path.
  const std::string folder = dir.Path() + "/waveforms/";
  ASSERT_EQ(0, mkdir(folder.c_str(), 0755));

  // user01: full table (plus extra data that must be cut), one NaN.
  std::vector<double> full(N + 100);
  for (int i = 0; i < N + 100; ++i)
    full[i] = 2.0 * std::sin(2.0 * M_PI * 3 * i / N);
  // This table has peak 2 and a NaN at entry 10. The NaN becomes 0 and the rest is scaled by
  // 0.998777 / 2.
  full[10] = std::numeric_limits<double>::quiet_NaN();
  WriteDoubles(folder + "user01.raw", full);
  // user02: 10 doubles (80 bytes), stretched.
  std::vector<double> ten = {0.0, 0.5, 1.0, 0.5, 0.0, -0.5, -1.0, -0.5, 0.0, 0.25};
  WriteDoubles(folder + "user02.raw", ten);
  // user03: short file with infinities and NaN.
  WriteDoubles(folder + "user03.raw", {1.0, std::numeric_limits<double>::infinity(), -0.5,
                                       -std::numeric_limits<double>::infinity(),
                                       std::numeric_limits<double>::quiet_NaN(), 0.25});
  // user04: empty file changes nothing; user05: 5 bytes (no whole double).
  WriteBytes(folder + "user04.raw", {});
  WriteBytes(folder + "user05.raw", {1, 2, 3, 4, 5});
  // user10: feeds tables 10..13.
  std::vector<double> ramp(N);
  for (int i = 0; i < N; ++i)
    ramp[i] = -1.0 + 2.0 * i / N;
  WriteDoubles(folder + "user10.raw", ramp);

  WaveformProvider fresh;
  auto p = BuiltProvider(dir.Path());

  const double* t1 = p->UserTable(1);
  EXPECT_EQ(t1[10], 0.0);
  EXPECT_NEAR(PeakOf(t1), 0.998777, 1e-15);
  for (int i = 0; i < N; i += 37)
    if (i != 10) {
      ASSERT_NEAR(t1[i], full[i] / 2.0 * 0.998777, 1e-12) << i;
    }

  // Stretched 10-sample file: entries with floor(a + 0.5) >= 10 keep the
  // built-in content, all rescaled together.
  std::vector<double> expected(fresh.UserTable(2), fresh.UserTable(2) + N);
  WaveformProvider::Resample(ten.data(), 10, expected.data());
  WaveformProvider::NormalizePeak(0.998777, N, expected.data());
  for (int i = 0; i < N; ++i)
    ASSERT_NEAR(p->UserTable(2)[i], expected[i], 1e-12) << i;

  for (int i = 0; i < N; ++i)
    ASSERT_TRUE(std::isfinite(p->UserTable(3)[i])) << i;
  EXPECT_NEAR(PeakOf(p->UserTable(3)), 0.998777, 1e-15);

  for (int n : {4, 5}) {
    const double scale = 0.998777 / 0.997;
    for (int i = 0; i < N; i += 41)
      ASSERT_NEAR(p->UserTable(n)[i], fresh.UserTable(n)[i] * scale, 1e-12);
  }
  for (int n = 10; n <= 13; ++n)
    for (int i = 0; i < N; i += 29)
      ASSERT_NEAR(p->UserTable(n)[i], ramp[i] * 0.998777, 1e-12) << n;
  for (int n = 14; n <= 15; ++n)
    EXPECT_NEAR(PeakOf(p->UserTable(n)), 0.997, 1e-15);

  // A second build from the same folder gives the same tables.
  auto again = BuiltProvider(dir.Path());
  for (int n = 1; n <= 15; ++n)
    EXPECT_EQ(0, std::memcmp(p->UserTable(n), again->UserTable(n), N * sizeof(double))) << n;
}

TEST(WaveformProvider, WavFiles) {
  TempDir dir;
  WaveformProvider p;
  std::vector<double> table(N, 0.123);

  // Mono, 8 frames: stretched from 8 entries.
  std::vector<int> mono = {0, 16384, 32767, 16384, 0, -16384, -32767, -16384};
  WriteBytes(dir.Path() + "/mono.wav", MakeWav(1, 16, mono));
  ASSERT_TRUE(p.LoadWaveformFile(dir.Path() + "/mono.wav", table.data()));
  std::vector<double> src(8);
  // 16-bit samples are scaled by 1/32767 and the eight frames are stretched with Resample. Entries
  // whose rounded position reaches 8 stay at 0.123.
  for (int i = 0; i < 8; ++i)
    src[i] = mono[i] / 32767.0;
  std::vector<double> expected(N, 0.123);
  for (int i = 0; i < 8; ++i)
    expected[i] = src[i];
  WaveformProvider::Resample(src.data(), 8, expected.data());
  for (int i = 0; i < N; ++i)
    ASSERT_DOUBLE_EQ(table[i], expected[i]) << i;

  // Stereo with 4096 frames: first channel plus half the second.
  std::vector<int> stereo;
  // Exactly N frames need no stretching, and each entry is the left sample plus half the right.
  for (int k = 0; k < N; ++k) {
    stereo.push_back((k % 200) * 100 - 10000);
    stereo.push_back(8000 - (k % 50) * 300);
  }
  WriteBytes(dir.Path() + "/stereo.wav", MakeWav(2, 16, stereo));
  ASSERT_TRUE(p.LoadWaveformFile(dir.Path() + "/stereo.wav", table.data()));
  for (int k = 0; k < N; k += 7)
    ASSERT_DOUBLE_EQ(table[k], stereo[2 * k] / 32767.0 + 0.5 * (stereo[2 * k + 1] / 32767.0)) << k;

  // Rejected: 8-bit data, three channels, not RIFF, missing file.
  std::vector<double> before = table;
  WriteBytes(dir.Path() + "/eight.wav", MakeWav(1, 8, mono));
  WriteBytes(dir.Path() + "/three.wav", MakeWav(3, 16, {1, 2, 3, 4, 5, 6}));
  auto junk = MakeWav(1, 16, mono);
  std::memcpy(&junk[0], "RIFX", 4);
  WriteBytes(dir.Path() + "/junk.wav", junk);
  WriteBytes(dir.Path() + "/tiny.wav", {'R', 'I'});
  for (const char* name : {"/eight.wav", "/three.wav", "/junk.wav", "/tiny.wav", "/missing.wav"})
    EXPECT_FALSE(p.LoadWaveformFile(dir.Path() + name, table.data())) << name;
  EXPECT_FALSE(p.LoadWaveformFile(dir.Path() + "/missing.raw", table.data()));
  EXPECT_EQ(table, before);

  // A data size larger than the file reads zeros, never past the buffer.
  auto liar = MakeWav(1, 16, mono);
  // The claimed data size goes far beyond the 8 real frames. Frames past the end of the file read
  // as 0, and with more than N frames claimed nothing is stretched, so entry 2 is 32767/32767 = 1.
  Put32(liar, 40, 0xFFFFFFF0u);
  WriteBytes(dir.Path() + "/liar.wav", liar);
  ASSERT_TRUE(p.LoadWaveformFile(dir.Path() + "/liar.wav", table.data()));
  EXPECT_DOUBLE_EQ(table[2], 1.0);
  EXPECT_EQ(table[100], 0.0);
}

// Only regular files are waveform files. A FIFO named like one (which would
// make the open wait for a writer, hanging the instrument's constructor and a
// host's plug-in scan) and a device count as files that cannot be opened.
TEST(WaveformProvider, NonRegularFilesAreNeverWaitedOnNorRead) {
  TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  const std::string folder = dir.Path() + "/waveforms/";
  ASSERT_EQ(0, mkdir(folder.c_str(), 0755));
  // A FIFO, a link to a character device and a directory are each named like a user file.
  ASSERT_TRUE(testsupport::MakeFifo(folder + "user01.raw"));
  ASSERT_EQ(0, symlink("/dev/zero", (folder + "user02.raw").c_str()));
  ASSERT_EQ(0, mkdir((folder + "user03.raw").c_str(), 0755));

  std::unique_ptr<WaveformProvider> p;
  // The build must finish without blocking on the FIFO and leave users 1 to 3 equal to a build
  // that finds no folder.
  EXPECT_TRUE(testsupport::FinishesWithoutWaiting(folder + "user01.raw",
                                                  [&] { p = BuiltProvider(dir.Path()); }));
  const auto reference = BuiltProvider();
  for (int n = 1; n <= 3; ++n)
    for (int k = 0; k < N; ++k)
      ASSERT_EQ(p->UserTable(n)[k], reference->UserTable(n)[k]) << "user table " << n;

  // The same through the single-file loader, in both file forms.
  ASSERT_TRUE(testsupport::MakeFifo(folder + "fifo.wav"));
  std::vector<double> table(N, 0.25);
  for (const char* name : {"user01.raw", "fifo.wav"}) {
    // loaded starts true, so a false can only come from the call.
    bool loaded = true;
    EXPECT_TRUE(testsupport::FinishesWithoutWaiting(folder + name, [&] {
      loaded = p->LoadWaveformFile(folder + name, table.data());
    })) << name;
    EXPECT_FALSE(loaded) << name;
  }
  EXPECT_FALSE(p->LoadWaveformFile(folder + "user02.raw", table.data()));
  ASSERT_EQ(0, symlink("/dev/zero", (folder + "zero.wav").c_str()));
  EXPECT_FALSE(p->LoadWaveformFile(folder + "zero.wav", table.data()));
  for (double v : table)
    ASSERT_EQ(v, 0.25);
}
