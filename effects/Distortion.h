// Distortion stage of the effect chain: sample-rate reduction (sample and
// hold), a one-sided gate and a waveshaper over 35 transfer curves (four
// formulas, 31 precomputed tables with separate positive and negative halves)
// read with one of five interpolation methods. Bit crushing lives in
// BitCrusher. The chain calls ReduceSampleRate, BitCrusher::Process, Gate and
// Shape in that order. No on/off fade: "Disto On/Off" acts at the next block.
//
// Threads: the constructor builds the tables (seeding the calling thread's
// random generator); setters and the block steps run under the instrument's
// lock and allocate nothing.
#pragma once

#include "effects/EffectHelpers.h"
#include "synth/OnePoleSmoother.h"

#include <string_view>
#include <vector>

namespace Grindwerk {

// One table curve: entry k of each half holds the curve at input k / N.
struct CurveTable {
  int interpolation = 4;        // 0..4, see Distortion::Interpolation
  double step = 0.0;            // 1 / N
  std::vector<double> positive; // curve for input > 0
  std::vector<double> negative; // magnitude of the curve for input < 0
  int Size() const { return static_cast<int>(positive.size()); }
};

class Distortion {
public:
  static constexpr int kCurveCount = 35;
  static constexpr int kInterpolationCount = 5;
  static constexpr int kRawPoints = 108;
  static constexpr int kShapedPoints = 98;
  static constexpr double kCurveGain = 20.0;

  enum Interpolation { kNoInterpolation = 0, kLinear, kCosine, kCubic, kHermite };

  Distortion();

  // Hz. The hold length follows only at the next "Sample-Rate Reduction" change.
  void SetSampleRate(double fs);

  // "Disto On/Off": true when the value is exactly 0.
  void SetOff(bool flag) { off = flag; }
  // "Distortion" v in [0, 1]: drive of the waveshaper; 0 stops it at once.
  void SetDrive(double v) { drive = v; }
  // "Disto-Type" v in [0, 1]: curve floor(34v + 0.5).
  void SetType(double v) { curveType = SelectorIndex(v, kCurveCount - 1); }
  // "Disto Interpolation" v in [0, 1]: method floor(4v + 0.5), written into every table.
  void SetInterpolation(double v);
  // "Disto-Loudness": on when v is not 0.
  void SetLoudness(double v) { loudness = (v != 0.0); }
  // "Sample-Rate Reduction" v in [0, 1]: hold length trunc(fs / 44100 * (1 - v) * 127).
  void SetReduction(double v);
  // "Gate-Crack" v in [0, 1]: threshold v^4.
  void SetGate(double v);

  // Block steps, in place on both channels.
  void ReduceSampleRate(double* left, double* right, int count);
  void Gate(double* left, double* right, int count);
  void Shape(double* left, double* right, int count);

  // True when the drive glide has settled (or the shaper does not run).
  bool Settled() const { return off || drive == 0.0 || driveSmoother.Settled(drive); }
  // `frames` samples pass without processing: the hold counter moves on.
  void AdvanceIdle(long long frames) {
    if (!off) holdCounter += static_cast<unsigned int>(frames);
  }

  // One sample through the shaper at drive b (no smoothing, no loudness).
  double ShapeOne(double x, double b) const;
  // The loudness stage: 2 sin(y pi / 2).
  static double Loudness(double y);
  // The plain transfer curve of the current type: no gain, clamp or blend.
  double Curve(double x) const;
  // Table read of curve `type` (a table type) with its interpolation.
  double Lookup(int type, double x) const;

  // Display source: raw[i] = Curve((i / 108 - 0.5) * 2), i < 108; shaped[i] =
  // ShapeOne(sin(2 pi i / 98), drive), i < 98.
  void CurveDisplay(double raw[kRawPoints], double shaped[kShapedPoints]) const;

  // Read-outs for the display texts.
  int EffectiveSampleRate() const;
  const char* InterpolationName() const { return InterpolationNameOf(interpolation); }
  static const char* InterpolationNameOf(int index);
  // Name of curve floor(34 v + 0.5), v clamped to [0, 1].
  static const char* CurveName(double v);
  static const char* CurveNameOf(int index);
  // Reverse lookup for preset texts: exact, case-sensitive; "Fuzz-Drive" is
  // 14, "Grindwerk-Drive" 20; anything else 0.
  static int CurveIndex(std::string_view text);
  // True for the types read from a table.
  static bool IsTableType(int type);

  const CurveTable& Table(int type) const { return tables[type]; }
  double GateThreshold() const { return gateThreshold; }
  int HoldLength() const { return holdLength; }

  double sampleRate = 44100.0;
  double reduction = 1.0;
  unsigned int holdCounter = 0;
  int holdLength = 1;
  double gateAmount = 0.0;
  double gateThreshold = 0.0;
  bool off = false;
  bool loudness = false;
  double heldLeft = 0.0;
  double heldRight = 0.0;
  double curveGain = kCurveGain;
  double drive = 0.0;
  int curveType = 0;
  int interpolation = 0;
  OnePoleSmoother driveSmoother;

private:
  // Builds the 31 tables; seeds the random generator with 1500 first.
  void BuildCurveTables();
  template <int Interpolation> static double LookupIn(const CurveTable& t, double x);
  static double Finish(double c, double x, double b);
  template <class Raw> void ShapeBlock(double* left, double* right, int count, Raw raw);
  template <int Interpolation> void ShapeTable(double* left, double* right, int count);

  CurveTable tables[kCurveCount]; // empty for the formula types 0, 2, 13, 27
};

// Bit crushing of the distortion stage: x -> trunc(x * levels) / levels with
// levels = 2^(bits - 1).
class BitCrusher {
public:
  // "Disto On/Off": true when the value is exactly 0.
  void SetOff(bool flag) { off = flag; }
  // "Bit-Crash Quantize" v in [0, 1]: 64 bits at exactly 1, else 61.5 v + 2.5.
  void SetQuantize(double v);
  double Bits() const { return bits; }

  // Quantises `count` samples of both channels in place (skipped when off or at 64 bits).
  void Process(double* left, double* right, int count) const;

  bool off = false;
  double amount = 1.0;
  double bits = 64.0;
  double levels = 9223372036854775808.0; // 2^63
};

} // namespace Grindwerk
