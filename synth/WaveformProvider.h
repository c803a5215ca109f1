// Oscillator waveforms: 36 selectable single-cycle shapes (computed shapes,
// generated tables and fifteen user tables), evaluated at a phase in cycles.
//
// Thread context: constructed and built (BuildTables) on the thread that
// creates the instrument; afterwards the audio thread and the editor thread
// only read the tables. Nothing here takes a lock; WaveformValue and
// RenderWaveformPreview allocate nothing.
#pragma once

#include "synth/BlockMath.h"

#include <cmath>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Grindwerk {

class WaveformProvider {
public:
  static constexpr int kTableSize = 4096;
  static constexpr int kWaveformCount = 36;
  static constexpr double kSelectorSteps = kWaveformCount - 1; // selector 1 is the last waveform
  static constexpr int kUserTableCount = 15;
  static constexpr int kFirstUserIndex = 21;
  static constexpr int kPreviewPoints = 78;
  static constexpr double kGeneratedPeak = 0.98777;
  static constexpr double kUserPeak = 0.998777;
  static constexpr double kBuiltInUserPeak = 0.997;
  // Phases beyond this hold no fraction.
  static constexpr double kLargestWholePhase = 2251799813685248.0; // 2^51
  // A table position beyond this (or not finite) reads 0.
  static constexpr double kMaxTablePosition = 2147483647.0;

  // Waveform indices with their own meaning.
  enum : int {
    kSine = 0,
    kSawtooth = 1,
    kPulse = 2,
    kQuadPulse = 3,
    kOctPulse = 4,
    kTriangle = 5,
    kWhiteNoize = 6,
    kNoize = 7,
    kLqNoize1 = 8,
    kLqNoize2 = 9,
    kLqNoize3 = 10,
    kPyrokinesis = 11,
    kSReceptor = 12,
    kDReceptor = 13,
    kShikoku = 14,
    kKic8462852 = 15,
    kSynapsis = 16,
    kBrickBreaker = 17,
    kWavescape = 18,
    kGeoChirp = 19,
    kWaveGarden = 20,
  };

  // Holds the built-in user waveforms; the generated tables read 0 until
  // BuildTables. Every table lives once per process and is read-only: the
  // generated ones, the built-in user set and each folder's loaded set are
  // shared by every provider.
  WaveformProvider();
  ~WaveformProvider() = default;
  WaveformProvider(const WaveformProvider&) = delete;
  WaveformProvider& operator=(const WaveformProvider&) = delete;

  // Folder that holds the "waveforms" folder (for example the folder of the
  // plug-in file). Set before BuildTables. An empty base path means the
  // "waveforms" folder at the file-system root.
  void SetBasePath(const std::string& directory) { basePath = directory; }
  const std::string& BasePath() const { return basePath; }
  // Full folder path with trailing separator: base + "/waveforms/".
  std::string WaveformFolder() const;

  // Attaches the generated tables (generated, with the calling thread's
  // random generator seeded with 1500, and normalised to peak 0.98777 the
  // first time in the process) and leaves the thread's generator where
  // generating them leaves it; attaches the user tables of the waveform
  // folder (loaded the first time the process builds from that folder).
  // Construction only: may allocate and read files.
  void BuildTables();

  // Loads "user01.raw".."user10.raw" into user tables 1..10 and "user10.raw"
  // again into tables 11..13, starting from the built-in waveforms; then
  // normalises tables 1..13 to peak 0.998777. Missing or unreadable files
  // leave their table unchanged. The set becomes this provider's and the
  // folder's for later builds in the process.
  void LoadUserWaveforms();

  // Reads one waveform file into a 4096-entry table. A path containing ".wav"
  // is parsed as 16-bit PCM WAV (canonical 44-byte header, mono or stereo),
  // every other path as raw little-endian doubles. Short data is stretched to
  // 4096 entries; non-finite samples become 0. Returns false (table
  // unchanged) when the file cannot be opened, is not a regular file (a FIFO
  // or a device is never waited on) or fails the WAV checks.
  bool LoadWaveformFile(const std::string& path, double* table);

  // The two file forms from bytes in memory (`size` bytes at `data`), as
  // LoadWaveformFile reads them: raw doubles (at most kRawFileBytes are used)
  // and WAV (at most kWavFileBytes; missing bytes read as 0).
  static constexpr std::size_t kRawFileBytes = kTableSize * 8;
  static constexpr std::size_t kWavFileBytes = 44 + kTableSize * 8;
  bool ParseRaw(const unsigned char* data, std::size_t size, double* table);
  bool ParseWav(const unsigned char* data, std::size_t size, double* table);

  // Index 0..35 for a selector in [0, 1] (clamped): floor(selector * 35 + 0.5).
  static int WaveformIndex(double selector);
  static double SelectorForIndex(int index) { return index / kSelectorSteps; }
  static const char* WaveformName(double selector);
  static const char* WaveformNameAt(int index); // "" outside 0..35
  // Exact, case-sensitive match against names and alternate names ("Form1"..
  // "Form10"); 0 for no match.
  static int WaveformIndexFromName(const char* text);

  // Table behind a selector: the generated table for 7-17 and 19-20, user
  // table 1..15 for 21-35, the sine table otherwise.
  const double* TableFor(double selector) const;
  const double* TableAt(int index) const;
  const double* UserTable(int n) const { // n 1..15
    return userTables->data() + static_cast<size_t>(n - 1) * kTableSize;
  }

  // Oscillator value at `phase` cycles (any real value) for a selector.
  // "WhiteNoize" draws from the calling thread's random generator.
  double WaveformValue(double phase, double selector) const {
    return ValueAt(phase, WaveformIndex(selector));
  }
  double ValueAt(double phase, int index) const;

  // The pieces of ValueAt, for loops that evaluate one waveform many times.
  // fmod(p, 1): the signed fractional part of a phase, exact, without a
  // branch (so that loops over it vectorise). Phases beyond 2^51 cycles hold
  // no fraction here.
  static double FractionalCycle(double p) {
    const double nearest = BlockMath::RoundToInteger(p);
    // trunc(p): the nearest integer, one step toward 0 where it lies beyond p.
    const double step = std::copysign(1.0, p);
    const double whole = std::fabs(nearest) > std::fabs(p) ? nearest - step : nearest;
    const double fraction = p - whole;
    return std::fabs(p) < kLargestWholePhase ? fraction : std::copysign(0.0, p) * (p - p);
  }
  // The computed shapes 1-5 at a phase already wrapped into [0, 1).
  static double ShapeAt(double u, int index) {
    switch (index) {
    case kSawtooth:
      return u < 0.5 ? 2.0 * u : 2.0 * (u - 1.0);
    case kPulse:
      return u < 0.5 ? 1.0 : -1.0;
    case kQuadPulse:
      return u < 0.25 ? 1.0 : -1.0;
    case kOctPulse:
      return u < 0.125 ? 1.0 : -1.0;
    default:
      return Tri(u);
    }
  }
  // The wrapped phase that the computed shapes read: a falling pitch can drive
  // the phase negative, where the unwrapped formulas leave the +-1 range.
  static double WrappedCycle(double p) {
    const double h = FractionalCycle(p);
    return h < 0.0 ? h + 1.0 : h;
  }
  // "Wavescape" on the unreduced phase: -sin(4 pi p) sin^2(pi p).
  static double WavescapeAt(double p) {
    const double s = BlockMath::SinCycles(0.5 * p);
    return -BlockMath::SinCycles(2.0 * p) * s * s;
  }
  // Entry of a 4096-entry table at phase p (no interpolation; 0 for a phase
  // that is not finite).
  static double TableValue(const double* table, double p) {
    const double x = FractionalCycle(p) * kTableSize;
    const bool inside = std::fabs(x) < kMaxTablePosition;
    const double position = inside ? x : 0.0;
    const double v = table[static_cast<int>(position) & (kTableSize - 1)];
    return inside ? v : 0.0;
  }

  // Complement of each half-wave toward +-1: v > 0 -> 1 - v, v < 0 -> -1 - v.
  static double Invert(double v) {
    if (v > 0.0) return 1.0 - v;
    if (v < 0.0) return -1.0 - v;
    return 0.0;
  }

  // 78 display points: point i = WaveformValue(i / 78, selector), inverted
  // when `invert` is set.
  void RenderWaveformPreview(bool invert, double* out, double selector) const;

  // Scales values so that the largest magnitude becomes `peak`; an all-zero
  // array is left unchanged.
  static void NormalizePeak(double peak, int count, double* values);

  // Stretches `count` entries of src onto 4096 entries of dst: for entry k,
  // a = count * k / 4096, j = floor(a + 0.5); dst[k] = (src[trunc(a)] +
  // src[j]) / 2 where j < count, else dst[k] is kept. Does nothing for
  // count 0 or count > 4095.
  static void Resample(const double* src, int count, double* dst);

  // Triangle with period 1: 4u, 2 - 4u, 4(u - 1) over the quarters.
  static double Tri(double u) {
    if (u < 0.25) return 4.0 * u;
    if (u < 0.75) return 2.0 - 4.0 * u;
    return 4.0 * (u - 1.0);
  }

private:
  struct Generated;
  static const Generated& SharedGenerated();
  // Fills the generated set (the tables of indices 0-20 by slot) and
  // normalises the generated ones.
  static void Generate(double* all);
  bool LoadRaw(const std::string& path, double* table);
  bool LoadWav(const std::string& path, double* table);

  std::string folderName = "waveforms";
  std::string basePath;
  // Tables by waveform index 0..20 (index 0 holds the sine table; the slots of
  // computed shapes 1-6 and 18 are unused); null before BuildTables.
  const double* tables = nullptr;
  std::shared_ptr<const std::vector<double>> userTables; // 15 x 4096
};

} // namespace Grindwerk
