/*
 * Supplies the oscillators' waveforms: a few shapes are computed on each call and the rest are
 * read from tables. The generated tables are built once per process from a fixed generator seed,
 * and every provider shares them. The user tables start as the shipped built-in set. BuildTables
 * replaces them with the set loaded from the provider's waveform folder, and that set is cached
 * for later builds from the same folder. Until BuildTables runs, generated lookups get a table of
 * zeros. Selector values 0..1 map to waveform indices, which also index the name table.
 */
#include "synth/WaveformProvider.h"

#include "synth/MathConstants.h"
#include "synth/Random.h"
#include "synth/RegularFile.h"
#include "synth/UserWaveformData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>

namespace Grindwerk {

namespace {

constexpr double kPcmFullScale = 32767.0; // largest 16-bit sample value
// Hold lengths (table entries) of the three low-quality noise tables.
constexpr int kLqNoize1Hold = 128;
constexpr int kLqNoize2Hold = 64;
constexpr int kLqNoize3Hold = 32;

// A waveform's display name and, where set, a second name that WaveformIndexFromName also accepts.
struct WaveformEntry {
  const char* name;
  const char* alternate;
};

// Indexed by waveform index, the order that selectors and TableAt follow; the last fifteen entries
// are the user tables.
const WaveformEntry kWaveforms[WaveformProvider::kWaveformCount] = {
    {"Sine", nullptr},        {"Sawtooth", nullptr},   {"Pulse", nullptr},
    {"QuadPulse", nullptr},   {"OctPulse", nullptr},   {"Triangle", nullptr},
    {"WhiteNoize", nullptr},  {"Noize", nullptr},      {"LQ Noize 1", nullptr},
    {"LQ Noize 2", nullptr},  {"LQ Noize 3", nullptr}, {"Pyrokinesis", "Form1"},
    {"S-Receptor", "Form2"},  {"D-Receptor", "Form3"}, {"Shikoku", "Form4"},
    {"KIC 8462852", "Form5"}, {"Synapsis", "Form6"},   {"Brick-Breaker", "Form7"},
    {"Wavescape", "Form8"},   {"Geo-Chirp", "Form9"},  {"Wave-Garden", "Form10"},
    {"User1", nullptr},       {"User2", nullptr},      {"User3", nullptr},
    {"User4", nullptr},       {"User5", nullptr},      {"User6", nullptr},
    {"User7", nullptr},       {"User8", nullptr},      {"User9", nullptr},
    {"User10", nullptr},      {"User11", nullptr},     {"User12", nullptr},
    {"User13", nullptr},      {"User14", nullptr},     {"User15", nullptr},
};

// Generated tables (normalised after loading the user files).
const int kGeneratedIndices[] = {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20};

// Fractional part, kept in [0, 1) for negative x too: Frac(-0.25) is 0.75.
double Frac(double x) {
  return x - std::floor(x);
}

// Signed noise value in -1..0.999 from the calling thread's generator.
double NoiseValue() {
  // RandomDraw % 2000 is 0..1999, so the result runs from -1000/1000 to 999/1000 in steps of
  // 0.001.
  return ((RandomDraw() % 2000) - 1000) / 1000.0;
}

// Little-endian 16-bit read; the WAV parser casts the result to a signed sample.
std::uint16_t ReadU16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t ReadU32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

// Assembles eight little-endian bytes, last byte first, then copies the bits into a double, so the
// result does not depend on the host's integer byte order.
double ReadLeDouble(const unsigned char* p) {
  std::uint64_t bits = 0;
  for (int b = 7; b >= 0; --b)
    bits = (bits << 8) | p[b];
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// Scales each 16-bit entry q to q / 32767 * kBuiltInUserPeak; row n of the array fills block n of
// dst.
void CopyBuiltInUserTables(double* dst) {
  for (int n = 0; n < WaveformProvider::kUserTableCount; ++n)
    for (int k = 0; k < WaveformProvider::kTableSize; ++k)
      dst[n * WaveformProvider::kTableSize + k] =
          kBuiltInUserWaveforms[n][k] / kPcmFullScale * WaveformProvider::kBuiltInUserPeak;
}

// The built-in user waveforms as they ship (peak 0.997), shared while any
// provider holds them (an unbuilt one; a build moves on to its folder's set).
std::shared_ptr<const std::vector<double>> BuiltInUserTables() {
  static std::mutex lock;
  // Only a weak reference is kept, so the set is freed when the last holder lets go and is rebuilt
  // from the array on the next call; the mutex stops two threads from building it at once.
  static std::weak_ptr<const std::vector<double>> shared;
  std::lock_guard<std::mutex> guard(lock);
  std::shared_ptr<const std::vector<double>> set = shared.lock();
  if (!set) {
    auto t = std::make_shared<std::vector<double>>(
        static_cast<size_t>(WaveformProvider::kUserTableCount) * WaveformProvider::kTableSize);
    CopyBuiltInUserTables(t->data());
    set = t;
    shared = set;
  }
  return set;
}

// Slot of each table index 0..20 in the generated set (-1: a computed shape
// without a table).
constexpr int kSlots[WaveformProvider::kFirstUserIndex] = {0, -1, -1, -1, -1, -1, -1, 1,  2,  3, 4,
                                                           5, 6,  7,  8,  9,  10, 11, -1, 12, 13};
// Sine plus the thirteen indices of kGeneratedIndices: slots 0..13.
constexpr int kGeneratedSlots = 14;

// Tables already loaded, by waveform folder: every provider of the process
// that builds from the same folder shares one set. Construction only.
std::mutex& UserTableLock() {
  static std::mutex lock;
  return lock;
}
// Keyed by the WaveformFolder() text; nothing here erases an entry, so each loaded set stays for
// the rest of the process.
std::map<std::string, std::shared_ptr<const std::vector<double>>>& UserTableCache() {
  static std::map<std::string, std::shared_ptr<const std::vector<double>>> cache;
  return cache;
}

// Returned in place of a generated table before BuildTables has run, so a lookup never yields
// null.
const double kZeroTable[WaveformProvider::kTableSize] = {};

} // namespace

WaveformProvider::WaveformProvider() : userTables(BuiltInUserTables()) {}

// Example: basePath "/a" and folderName "w" give "/a/w/"; an empty basePath gives "/w/".
std::string WaveformProvider::WaveformFolder() const {
  std::string folder = basePath;
  if (folder.empty() || folder.back() != '/') folder += '/';
  return folder + folderName + '/';
}

// The generated tables (by slot, see kSlots) and the generator's state after them:
// built once per process, on the thread that first builds a provider.
struct WaveformProvider::Generated {
  // kGeneratedSlots tables of kTableSize entries back to back; slot s starts at s * kTableSize.
  std::vector<double> tables;
  std::uint32_t randomState = 0;
};

const WaveformProvider::Generated& WaveformProvider::SharedGenerated() {
  // Function-local static: the first caller generates under the language's once-only
  // initialisation, and concurrent callers wait and then share the result.
  static const Generated generated = [] {
    Generated g;
    g.tables.assign(static_cast<size_t>(kGeneratedSlots) * kTableSize, 0.0);
    Generate(g.tables.data());
    // Recorded so that each later build can leave its thread's generator where generation left it.
    g.randomState = RandomState();
    return g;
  }();
  return generated;
}

void WaveformProvider::BuildTables() {
  const Generated& generated = SharedGenerated();
  tables = generated.tables.data();
  // The calling thread's generator ends where generating the tables left it.
  RandomSeed(generated.randomState);

  // Every build starts from the built-in user waveforms, so an instance sees
  // the same user tables whatever an earlier build loaded; a folder already
  // loaded in this process is not read again.
  const std::string folder = WaveformFolder();
  {
    // Only the lookup holds the lock; LoadUserWaveforms reads the files without it and takes it
    // again to store the set.
    std::lock_guard<std::mutex> lock(UserTableLock());
    auto found = UserTableCache().find(folder);
    if (found != UserTableCache().end()) {
      userTables = found->second;
      return;
    }
  }
  LoadUserWaveforms();
}

void WaveformProvider::Generate(double* all) {
  // The seed makes every draw below, and so the noise tables, the same in every process;
  // reordering any draw changes every later noise value.
  RandomSeed(kTableSeed);
  auto Table = [all](int index) { return all + static_cast<size_t>(kSlots[index]) * kTableSize; };
  double* sine = Table(kSine);
  double* noize = Table(kNoize);
  double* lq1 = Table(kLqNoize1);
  double* lq2 = Table(kLqNoize2);
  double* lq3 = Table(kLqNoize3);
  double* pyro = Table(kPyrokinesis);
  double* sRec = Table(kSReceptor);
  double* dRec = Table(kDReceptor);
  double* shikoku = Table(kShikoku);
  double* kic = Table(kKic8462852);
  double* synapsis = Table(kSynapsis);
  double* brick = Table(kBrickBreaker);
  double* chirp = Table(kGeoChirp);
  double* garden = Table(kWaveGarden);

  double hold1 = 0.0, hold2 = 0.0, hold3 = 0.0;
  for (int i = 0; i < kTableSize; ++i) {
    // t covers one cycle, [0, 1); s1 = sin(pi t) is a half-sine that is 0 at both ends and 1 at t
    // = 0.5.
    const double t = i / static_cast<double>(kTableSize);
    const double s1 = std::sin(kPi * t);

    sine[i] = std::sin(2.0 * kPi * t);

    const double s = std::sin(2.0 * kPi * t);
    // Beyond |s| = 0.5, Tri(t) is subtracted on the positive side and its magnitude is added on
    // the negative side; the result is then weighted by the half-sine and negated.
    double v = s;
    if (s > 0.5)
      v = s - Tri(t);
    else if (s < -0.5)
      v = s + std::fabs(Tri(t));
    pyro[i] = -v * s1;

    // tan has a pole at t = 0.5 for sRec and at t = 0.25 and 0.75 for dRec; clamping to +-4 turns
    // each pole into flat steps.
    sRec[i] = std::clamp(std::tan(kPi * t), -4.0, 4.0);
    dRec[i] = std::clamp(std::tan(2.0 * kPi * t), -4.0, 4.0);

    // Outer quarters hold a half-height triangle at twice the rate; the middle half holds a full
    // triangle.
    if (t < 0.25 || t >= 0.75)
      shikoku[i] = 0.5 * Tri(Frac(2.0 * t));
    else
      shikoku[i] = Tri(Frac(2.0 * (t - 0.25)));

    // First half: +1 for t < 0.25 and -1 up to 0.5; second half: a half-height triangle.
    if (t < 0.5)
      kic[i] = Frac(2.0 * t) < 0.5 ? 1.0 : -1.0;
    else
      kic[i] = 0.5 * Tri(Frac(2.0 * (t - 0.5)));

    noize[i] = NoiseValue();
    // Sample-and-hold: a fresh value every 128, 64 and 32 entries, drawn after that entry's plain
    // noise value.
    if (i % kLqNoize1Hold == 0) hold1 = NoiseValue();
    lq1[i] = hold1;
    if (i % kLqNoize2Hold == 0) hold2 = NoiseValue();
    lq2[i] = hold2;
    // Each hold is scaled by the sine at its start; at i = 0 that is sin(0) = 0, so the first 32
    // entries are 0.
    if (i % kLqNoize3Hold == 0) hold3 = sine[i] * NoiseValue();
    lq3[i] = hold3;

    const double q = i < kTableSize / 2 ? 1.0 : -1.0;
    // q flips the sign for the second half; sin(16 pi t) adds eight ripples weighted by s1
    // squared.
    synapsis[i] = std::clamp(0.7 * q - 0.4 * q * std::sin(16.0 * kPi * t) * s1 * s1, -1.0, 1.0);

    if (t >= 0.1 && t < 0.3)
      brick[i] = 1.0;
    else if (t >= 0.6 && t < 0.7)
      brick[i] = -1.0;
    else
      brick[i] = 0.0;

    // The phase 60 (1 - t)^15 falls from 60 to 0, fast at first and almost still near the end;
    // cos(pi t / 2) fades the amplitude from 1 to 0.
    chirp[i] = std::cos(kPi * t / 2.0) * Tri(Frac(60.0 * std::pow(1.0 - t, 15.0)));

    const double s1sq = s1 * s1;
    // s1 to the fourth keeps the first term near mid-cycle; the second term, weighted by 1 - s1,
    // sits near the ends.
    garden[i] =
        std::sin(4.0 * kPi * t) * s1sq * s1sq + 0.25 * (1.0 - s1) * std::sin(12.0 * kPi * t);
  }
  // Sine (index 0) and Wavescape (18) are left out; every other generated table is scaled to
  // kGeneratedPeak.
  for (int index : kGeneratedIndices)
    NormalizePeak(kGeneratedPeak, kTableSize, Table(index));
}

void WaveformProvider::LoadUserWaveforms() {
  const std::string folder = WaveformFolder();
  static const char* const kFiles[] = {"user01.raw", "user02.raw", "user03.raw", "user04.raw",
                                       "user05.raw", "user06.raw", "user07.raw", "user08.raw",
                                       "user09.raw", "user10.raw"};
  // Starts from a copy of the built-in set, so a file that cannot be read leaves its table as
  // shipped.
  auto set = std::make_shared<std::vector<double>>(*BuiltInUserTables());
  auto table = [&set](int n) { return set->data() + static_cast<size_t>(n - 1) * kTableSize; };
  for (int n = 1; n <= 10; ++n)
    LoadWaveformFile(folder + kFiles[n - 1], table(n));
  // Tables 11 to 13 are all read from user10.raw; tables 14 and 15 keep the built-in data and are
  // not rescaled.
  for (int n = 11; n <= 13; ++n)
    LoadWaveformFile(folder + kFiles[9], table(n));
  // Scaled to kUserPeak whether or not the file was read.
  for (int n = 1; n <= 13; ++n)
    NormalizePeak(kUserPeak, kTableSize, table(n));
  userTables = set;
  std::lock_guard<std::mutex> lock(UserTableLock());
  UserTableCache()[folder] = set;
}

bool WaveformProvider::LoadWaveformFile(const std::string& path, double* table) {
  if (table == nullptr) return false;
  // ".wav" anywhere in the path, not only at its end, selects the WAV parser.
  if (path.find(".wav") != std::string::npos) return LoadWav(path, table);
  return LoadRaw(path, table);
}

bool WaveformProvider::LoadRaw(const std::string& path, double* table) {
  std::vector<unsigned char> bytes;
  // Reads at most kRawFileBytes; a missing or non-regular file returns false and leaves the table
  // untouched.
  if (!ReadRegularFile(path, kRawFileBytes, bytes)) return false;
  return ParseRaw(bytes.data(), bytes.size(), table);
}

bool WaveformProvider::LoadWav(const std::string& path, double* table) {
  std::vector<unsigned char> bytes;
  if (!ReadRegularFile(path, kWavFileBytes, bytes)) return false;
  return ParseWav(bytes.data(), bytes.size(), table);
}

bool WaveformProvider::ParseRaw(const unsigned char* data, std::size_t size, double* table) {
  if (table == nullptr || (data == nullptr && size > 0)) return false;
  // A full-size file is read as kTableSize doubles of 8 bytes each; a shorter one is read as its
  // whole doubles and stretched over the table.
  if (size >= kRawFileBytes) {
    for (int k = 0; k < kTableSize; ++k)
      table[k] = ReadLeDouble(data + 8 * k);
  } else {
    // Bytes after the last whole double are ignored: 20 bytes give 2 samples.
    const int count = static_cast<int>(size / 8);
    std::vector<double> scratch(kTableSize, 0.0);
    for (int k = 0; k < count; ++k) {
      // Non-finite samples would poison the averaging and the peak scaling.
      const double v = ReadLeDouble(data + 8 * k);
      scratch[k] = std::isfinite(v) ? v : 0.0;
    }
    Resample(scratch.data(), count, table);
  }
  // Non-finite values from a full-size file, or any left by Resample, become 0.
  for (int k = 0; k < kTableSize; ++k)
    if (!std::isfinite(table[k])) table[k] = 0.0;
  return true;
}

bool WaveformProvider::ParseWav(const unsigned char* data, std::size_t size, double* table) {
  constexpr int kHeader = 44;
  if (table == nullptr || (data == nullptr && size > 0)) return false;
  // What the file lacks up to the largest size read counts as zero bytes.
  std::vector<unsigned char> buffer(kWavFileBytes, 0);
  std::copy(data, data + std::min<std::size_t>(size, kWavFileBytes), buffer.begin());
  const unsigned char* b = buffer.data();
  // Offsets of the common 44-byte header: channels at 22, bits per sample at 34, data size at 40
  // and samples from 44.
  if (std::memcmp(b, "RIFF", 4) != 0 || std::memcmp(b + 8, "WAVE", 4) != 0) return false;
  const int bits = ReadU16(b + 34);
  const int channels = ReadU16(b + 22);
  if (bits != 16 || (channels != 1 && channels != 2)) return false;

  const std::uint32_t dataSize = ReadU32(b + 40);
  // Example: 8000 data bytes in stereo give 8000 / 2 / 2 = 2000 frames.
  const std::uint32_t frames = dataSize / 2u / static_cast<std::uint32_t>(channels);
  const int count = static_cast<int>(std::min<std::uint32_t>(frames, kTableSize));
  for (int k = 0; k < count; ++k) {
    const unsigned char* frame = b + kHeader + k * 2 * channels;
    const double first = static_cast<std::int16_t>(ReadU16(frame)) / kPcmFullScale;
    if (channels == 1) {
      table[k] = first;
    } else {
      const double second = static_cast<std::int16_t>(ReadU16(frame + 2)) / kPcmFullScale;
      // Stereo: the first channel plus half of the second.
      table[k] = first + 0.5 * second;
    }
  }
  // Resample writes dst while reading src, so it works from a copy; with 0 frames it returns and
  // the table keeps its old contents.
  if (count < kTableSize) {
    const std::vector<double> scratch(table, table + kTableSize);
    Resample(scratch.data(), count, table);
  }
  return true;
}

void WaveformProvider::Resample(const double* src, int count, double* dst) {
  // Only a count of 1 .. kTableSize - 1 is stretched; any other count leaves dst as it is.
  if (count <= 0 || count > kTableSize - 1) return;
  for (int k = 0; k < kTableSize; ++k) {
    // Example with count half the table: k = 2 gives a = 1 and j = 1, so src[1]; k = 3 gives a =
    // 1.5 and j = 2, so the mean of src[1] and src[2]. Where j rounds up to count, dst[k] keeps
    // its old value.
    const double a = static_cast<double>(count) * k / kTableSize;
    const int j = static_cast<int>(std::floor(a + 0.5));
    if (j < count) dst[k] = (src[static_cast<int>(a)] + src[j]) / 2.0;
  }
}

// Example: with a largest magnitude of 0.5 and peak 1, every value doubles. All zeros or a
// non-finite maximum leave the values unscaled.
void WaveformProvider::NormalizePeak(double peak, int count, double* values) {
  double m = 0.0;
  for (int i = 0; i < count; ++i)
    m = std::max(m, std::fabs(values[i]));
  if (m == 0.0 || !std::isfinite(m)) return;
  for (int i = 0; i < count; ++i)
    values[i] = values[i] / m * peak;
}

int WaveformProvider::WaveformIndex(double selector) {
  // !(selector > 0) catches NaN as well as 0 and below.
  if (!(selector > 0.0)) return 0; // also NaN
  if (selector > 1.0) selector = 1.0;
  // Rounds to the nearest of kSelectorSteps + 1 evenly spaced points: selector k / kSelectorSteps
  // gives index k.
  return static_cast<int>(std::floor(selector * kSelectorSteps + 0.5));
}

const char* WaveformProvider::WaveformName(double selector) {
  return kWaveforms[WaveformIndex(selector)].name;
}

const char* WaveformProvider::WaveformNameAt(int index) {
  if (index < 0 || index >= kWaveformCount) return "";
  return kWaveforms[index].name;
}

// A null or unknown name gives 0; the first entry whose name or second name matches wins.
int WaveformProvider::WaveformIndexFromName(const char* text) {
  if (text == nullptr) return 0;
  for (int i = 0; i < kWaveformCount; ++i) {
    if (std::strcmp(text, kWaveforms[i].name) == 0) return i;
    if (kWaveforms[i].alternate && std::strcmp(text, kWaveforms[i].alternate) == 0) return i;
  }
  return 0;
}

const double* WaveformProvider::TableAt(int index) const {
  if (index >= kFirstUserIndex && index < kWaveformCount)
    return UserTable(index - kFirstUserIndex + 1);
  // Any index without its own slot, such as the computed shapes and Wavescape, falls back to the
  // sine table in slot 0.
  if ((index >= kNoize && index <= kBrickBreaker) || index == kGeoChirp || index == kWaveGarden)
    return tables ? tables + static_cast<size_t>(kSlots[index]) * kTableSize : kZeroTable;
  return tables ? tables : kZeroTable;
}

const double* WaveformProvider::TableFor(double selector) const {
  return TableAt(WaveformIndex(selector));
}

double WaveformProvider::ValueAt(double p, int index) const {
  switch (index) {
  case kSine:
    return BlockMath::SinCycles(p);
  case kSawtooth:
  case kPulse:
  case kQuadPulse:
  case kOctPulse:
  case kTriangle:
    return ShapeAt(WrappedCycle(p), index);
  case kWhiteNoize:
    // Draws afresh on each call from the calling thread's generator, so the value is not tied to
    // the phase.
    return RandomDraw() / static_cast<double>(kRandomMax) * 2.0 - 1.0;
  case kWavescape:
    return WavescapeAt(p);
  default:
    return TableValue(TableAt(index), p);
  }
}

void WaveformProvider::RenderWaveformPreview(bool invert, double* out, double selector) const {
  const int index = WaveformIndex(selector);
  for (int i = 0; i < kPreviewPoints; ++i) {
    // kPreviewPoints evenly spaced phases over one cycle, from 0 up to but not including 1.
    const double v = ValueAt(static_cast<double>(i) / kPreviewPoints, index);
    out[i] = invert ? Invert(v) : v;
  }
}

} // namespace Grindwerk
