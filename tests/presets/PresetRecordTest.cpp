// The program record and its text form: the written file byte for byte, the
// positional reader with all its quirks, named selectors, clamping, rounding,
// locale independence and damaged input.
#include "PresetTestSupport.h"
#include "presets/ZidEVorodProgram.h"
#include "synth/ParamIds.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <random>

using namespace presettest;
using namespace Grindwerk;

namespace {

// The written form of a fresh record: the keys and record defaults in
// parameter order, named selectors by name.
const char* const kDefaultText = R"(Name = Basic Bassdrum;
Osc1OnOff = 1;
OscWaveform1 = Sine;
OscFreq1 = 0.5;
OscVolume1 = 0.3;
OscSat1 = 0;
OscPan1 = 0.5;
OscPitch1 = 0.5;
OscFilterType1 = 0;
OscFilterCutoff1 = 1;
OscFilterResonance1 = 0;
OscInvertWaveform1 = 0;
OscModFrequency1 = 0.05;
OscRingModAmount1 = 0;
OscFreqModAmount1 = 0;
OscFiltModAmount1 = 0;
Osc2OnOff = 1;
OscWaveform2 = Sine;
OscFreq2 = 0.55;
OscVolume2 = 0.3;
OscSat2 = 0;
OscPan2 = 0.5;
OscPitch2 = 0.5;
OscFilterType2 = 0;
OscFilterCutoff2 = 1;
OscFilterResonance2 = 0;
OscInvertWaveform2 = 0;
OscModFrequency2 = 0.05;
OscRingModAmount2 = 0;
OscFreqModAmount2 = 0;
OscFiltModAmount2 = 0;
Osc3OnOff = 1;
OscWaveform3 = Sine;
OscFreq3 = 0.45;
OscVolume3 = 0.3;
OscSat3 = 0;
OscPan3 = 0.5;
OscPitch3 = 0.5;
OscFilterType3 = 0;
OscFilterCutoff3 = 1;
OscFilterResonance3 = 0;
OscInvertWaveform3 = 0;
OscModFrequency3 = 0.05;
OscRingModAmount3 = 0;
OscFreqModAmount3 = 0;
OscFiltModAmount3 = 0;
EnvAttack = 0.05;
EnvDecay = 0.5;
EnvSustain = 0.25;
EnvRelease = 0.1;
EnvDuration = 0.2;
FilterAttack = 0.05;
FilterDecay = 0.5;
FilterSustain = 0.25;
FilterRelease = 0.1;
FilterDuration = 0.2;
Osc1InvertFilEnv = 0;
Osc2InvertFilEnv = 0;
Osc3InvertFilEnv = 0;
BassLayerAmount = 0;
BassLayerSolo = 0;
BassLayerToFilter = 0;
BassLayerClick = 0;
GlobalTranspose = 0.5;
KickTransposeMode = 0;
PitchOnOff = 1;
PitchAmount = 0.4;
PitchDuration = 0.15;
PitchPower = 0.7;
PitchDown = 0;
UnisonVoices = 0;
UnisonDetune = 0;
FmAmount = 0;
BassAmount = 0.5;
MidAmount = 0.5;
HighAmount = 0.5;
DumpExpand = 0.5;
DistortionOnOff = 1;
Distortion = 0;
DistortionType = Linear;
DistortionLoudness = 0;
DistortionInterpMode = 0;
Quantization = 0;
SampleRate = 1;
Gate = 0;
FilterOnOff = 1;
FilterInputDrive = 0;
FilterType = 0;
FilterCutoff = 1;
FilterResonance = 0;
FilterMode1 = RBJ-LP;
FilterMode2 = HP 12dB;
FilterTransition = 1;
ModulationOnOff = 0;
RingModulationAmount = 0;
RingModulationFrequency = 0;
RingModulationWaveForm = 0;
PhaserDepth = 0;
PhaserFeedback = 0.25;
PhaserRate = 0.5;
BypassFX = 0;
LimitOutput = 0;
Pan = 0.5;
Saturation = 0;
DryWet = 1;
Volume = 0.5;
)";

// A record whose every plain numeric value differs from its record default
// (so a loaded value and a default are told apart); selectors stay named.
ZidEVorodProgram DistinctRecord() {
  // The record starts from the record defaults; the loop below moves every value away from them.
  ZidEVorodProgram r;
  r.name = "Distinct";
  // Each value becomes 0.001·(i+1), plus 0.5 when the default is at most 0.5. Index 0 (default 1)
  // becomes 0.001 and index 3 (default 0.3) becomes 0.504. A default above 0.5 thus gets a value
  // of at most 0.105, and any other default gets at least 0.501, so no value equals its default
  // and none exceeds 0.605.
  for (int i = 0; i < ZidEVorodProgram::kNumValues; ++i)
    r.values[i] = 0.001 * (i + 1) + (r.values[i] > 0.5 ? 0.0 : 0.5);
  // The selectors are then set to exact fractions of an index, so they are written as names and
  // read back without change.
  r.values[kOsc1Waveform] = 3 / 35.0;
  r.values[kOsc2Waveform] = 12 / 35.0;
  r.values[kOsc3Waveform] = 30 / 35.0;
  r.values[kDistoType] = 20 / 34.0;
  r.values[kFilterMode1] = 1 / 3.0;
  // 1.0 is index 3 of the second filter mode, the last one in that set.
  r.values[kFilterMode2] = 1.0;
  return r;
}

// What reading the written form of `r` gives for every value.
// Waveforms and the distortion type come back as exact fractions of their
// index; numbers (every test value has fewer than six significant digits)
// and filter modes in single precision.
double RoundTripped(const ZidEVorodProgram& r, int i) {
  // Waveforms and the distortion type are written by name and read back as index/35 or index/34 in
  // double. They round-trip unchanged only because DistinctRecord stores exact fractions.
  if (i == kOsc1Waveform || i == kOsc2Waveform || i == kOsc3Waveform || i == kDistoType)
    return r.values[i];
  // Numbers are written with six significant digits and read back through float; filter modes fall
  // through to this case too. For example, 0.504 is written as "0.504" and read back as
  // double(float(0.504)).
  return double(float(r.values[i]));
}

// The fixture provides a scratch directory. Read writes the text to the same file, p.gw, on every
// call.
class PresetRecord : public ::testing::Test {
protected:
  // Reads `text` into a fresh record.
  ZidEVorodProgram Read(const std::string& text) {
    // A failed read is recorded through EXPECT_TRUE, but the record is still returned so the test
    // can go on.
    ZidEVorodProgram r;
    EXPECT_TRUE(r.ReadFromFile(dir.Write("p.gw", text).c_str()));
    return r;
  }
  ScratchDir dir;
};

} // namespace

// This pins the defaults that later tests compare against.
TEST_F(PresetRecord, FreshRecordHoldsTheRecordDefaults) {
  ZidEVorodProgram r;
  EXPECT_EQ(r.name, "Basic Bassdrum");
  EXPECT_TRUE(r.comment.empty());
  // There is one key per parameter, in parameter order.
  EXPECT_EQ(r.keys.size(), 105u);
  EXPECT_EQ(r.KeyFor(0), "Osc1OnOff");
  EXPECT_EQ(r.KeyFor(104), "Volume");
  // Indices outside 0..104 give an empty key rather than failing.
  EXPECT_EQ(r.KeyFor(-1), "");
  EXPECT_EQ(r.KeyFor(105), "");
  EXPECT_DOUBLE_EQ(r.Value(kOsc2Tune), 0.55);
  EXPECT_DOUBLE_EQ(r.Value(kPitchAmount), 0.4);
  EXPECT_DOUBLE_EQ(r.Value(kBitCrushQuantize), 0.0);
  EXPECT_DOUBLE_EQ(r.Value(kFilterCutoff), 1.0);
  // Out-of-range indices read as 0 instead of failing.
  EXPECT_DOUBLE_EQ(r.Value(-1), 0.0);
  EXPECT_DOUBLE_EQ(r.Value(105), 0.0);
}

// SetValue clamps to 0..1, and it skips indices outside the array.
TEST_F(PresetRecord, SetValueClampsAndIgnoresBadIndices) {
  ZidEVorodProgram r;
  struct Case {
    double in, stored;
  } cases[] = {{0.7, 0.7},
               {1.7, 1.0},
               {-3.0, 0.0},
               {std::numeric_limits<double>::infinity(), 1.0},
               {-std::numeric_limits<double>::infinity(), 0.0},
               {std::numeric_limits<double>::quiet_NaN(), 0.0}};
  // The cases run in order on one value, so each one overwrites the last. NaN is stored as 0 and
  // the infinities as the nearest bound.
  for (const Case& c : cases) {
    r.SetValue(kOsc1Volume, c.in);
    EXPECT_EQ(r.Value(kOsc1Volume), c.stored) << c.in;
  }
  // `before` is never touched, so it holds the fresh defaults to compare against.
  const ZidEVorodProgram before;
  ZidEVorodProgram other;
  // Writes at -1 and 105 must leave all 105 values as they were.
  other.SetValue(-1, 0.9);
  other.SetValue(105, 0.9);
  for (int i = 0; i < 105; ++i)
    EXPECT_EQ(other.values[i], before.values[i]);
}

// The written file must equal kDefaultText byte for byte.
TEST_F(PresetRecord, DefaultRecordIsWrittenAs106Lines) {
  ZidEVorodProgram r;
  const std::string path = dir.Path("default.gw");
  ASSERT_TRUE(r.WriteToFile(path.c_str()));
  const std::string text = ReadFile(path);
  EXPECT_EQ(text, kDefaultText);
  // There are 106 lines: the name line followed by one line per parameter.
  EXPECT_EQ(Lines(text).size(), 106u);
  // ToText must produce the same string that WriteToFile puts on disk.
  EXPECT_EQ(r.ToText(), text);
}

// FormatG must match the C library's "%g". The fixed list covers subnormals, negative zero, large
// numbers that switch to exponent form such as 1234567, and values near rounding boundaries.
TEST_F(PresetRecord, WriterFormatsNumbersAsCLocalePercentG) {
  // Values the record can hold, and the odd ones a copied parameter array
  // may bring (the writer prints whatever the block holds).
  std::vector<double> values = {0.0,       1.0,       0.5,         1 / 3.0,   1 / 35.0,
                                0.0286,    0.1234567, 0.99999951,  0.9999994, 1e-5,
                                0.0001,    1.5e-7,    4.9e-324,    2.2e-308,  123456.0,
                                1234567.0, 1e300,     -0.0,        -0.25,     0.30000001192092896,
                                100000.0,  999999.5,  0.000123456, 7.0e-5};
  // The fixed seed makes the 2000 random values the same on every run.
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  for (int i = 0; i < 2000; ++i)
    values.push_back(unit(rng));
  // ldexp scales values from 2^-30 to 2^30, so both the fixed and the exponent forms of "%g" are
  // exercised.
  for (int e = -30; e <= 30; ++e)
    values.push_back(std::ldexp(unit(rng), e));
  // The reference strings come from snprintf, so the process must be in the C locale for them to
  // use '.'.
  ASSERT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  for (double v : values) {
    char expected[64];
    std::snprintf(expected, sizeof(expected), "%g", v);
    EXPECT_EQ(PresetText::FormatG(v), expected) << v;
  }
  // Infinities and NaNs must also print exactly as snprintf prints them.
  for (double v :
       {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
        std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()}) {
    char expected[64];
    std::snprintf(expected, sizeof(expected), "%g", v);
    EXPECT_EQ(PresetText::FormatG(v), expected);
  }
}

TEST_F(PresetRecord, SelectorsAreWrittenByName) {
  ZidEVorodProgram r;
  r.values[kOsc1Waveform] = 0.0286; // index 1
  r.values[kOsc2Waveform] = 0.3;    // floor(10.5 + 0.5) = 11
  r.values[kOsc3Waveform] = 1.0;    // 35
  r.values[kDistoType] = 14 / 34.0; // 14
  r.values[kFilterMode1] = 0.6;     // floor(2.3) = 2
  r.values[kFilterMode2] = 0.4;     // floor(1.7) = 1
  const std::vector<std::string> lines = Lines(r.ToText());
  EXPECT_EQ(lines[1 + kOsc1Waveform], "OscWaveform1 = Sawtooth;");
  EXPECT_EQ(lines[1 + kOsc2Waveform], "OscWaveform2 = Pyrokinesis;");
  EXPECT_EQ(lines[1 + kOsc3Waveform], "OscWaveform3 = User15;");
  EXPECT_EQ(lines[1 + kDistoType], "DistortionType = Fuzz-Drive1;");
  EXPECT_EQ(lines[1 + kFilterMode1], "FilterMode1 = RBJ-BP1;");
  EXPECT_EQ(lines[1 + kFilterMode2], "FilterMode2 = HP 24dB;");
  // These values test the top of both filter-mode sets.
  r.values[kFilterMode1] = 1.0;
  r.values[kFilterMode2] = 0.9;
  const std::vector<std::string> more = Lines(r.ToText());
  EXPECT_EQ(more[1 + kFilterMode1], "FilterMode1 = RBJ-BS;");
  EXPECT_EQ(more[1 + kFilterMode2], "FilterMode2 = LP 24dB;");
}

// Writing fails for a null path, for a path whose directory does not exist, and for a path that is
// a directory.
TEST_F(PresetRecord, WriteFailsForNullOrUnwritablePath) {
  ZidEVorodProgram r;
  EXPECT_FALSE(r.WriteToFile(nullptr));
  EXPECT_FALSE(r.WriteToFile(dir.Path("missing/dir/p.gw").c_str()));
  EXPECT_FALSE(r.WriteToFile(dir.Path().c_str())); // a directory
}

// A record written to disk is read into a fresh one and compared value by value.
TEST_F(PresetRecord, WrittenRecordReadsBack) {
  const ZidEVorodProgram original = DistinctRecord();
  const std::string path = dir.Path("distinct.gw");
  ASSERT_TRUE(original.WriteToFile(path.c_str()));
  ZidEVorodProgram back;
  ASSERT_TRUE(back.ReadFromFile(path.c_str()));
  EXPECT_EQ(back.name, "Distinct");
  for (int i = 0; i < 105; ++i)
    EXPECT_EQ(back.values[i], RoundTripped(original, i)) << i;
  // Selector names come back as exact fractions, with no float rounding.
  EXPECT_EQ(back.values[kOsc2Waveform], 12 / 35.0);
  EXPECT_EQ(back.values[kDistoType], 20 / 34.0);
  // The filter mode 1/3 comes back narrowed to float, unlike the waveforms.
  EXPECT_EQ(back.values[kFilterMode1], double(float(1 / 3.0)));
}

// A file with only a name line leaves all 105 values at their defaults.
TEST_F(PresetRecord, NameOnlyFileLoadsTheRecordDefaults) {
  const ZidEVorodProgram r = Read("Name = Test;\n");
  EXPECT_EQ(r.name, "Test");
  const ZidEVorodProgram fresh;
  for (int i = 0; i < 105; ++i)
    EXPECT_EQ(r.values[i], fresh.values[i]) << i;
  EXPECT_DOUBLE_EQ(r.Value(kOsc1Volume), 0.3);
  EXPECT_DOUBLE_EQ(r.Value(kModFxOn), 0.0);
}

// Alternate names map to the same index, so Form2 and S-Receptor both give 12. Matching is exact
// and case-sensitive: "sawtooth", a trailing space, an unknown name and "Form11" all give 0, which
// is also this line's Sine default.
TEST_F(PresetRecord, WaveformNamesIncludingAlternates) {
  struct Case {
    const char* text;
    int index;
  } cases[] = {{"Sine", 0},         {"Sawtooth", 1},    {"WhiteNoize", 6}, {"LQ Noize 3", 10},
               {"Form2", 12},       {"S-Receptor", 12}, {"Form10", 20},    {"Wave-Garden", 20},
               {"KIC 8462852", 15}, {"User1", 21},      {"User15", 35},    {"sawtooth", 0},
               {"Nothing", 0},      {"Form11", 0},      {"Sawtooth ", 0}};
  // Only the OscWaveform2 line is replaced, so every other line stays at its position.
  const std::string base = kDefaultText;
  for (const Case& c : cases) {
    std::vector<std::string> lines = Lines(base);
    lines[1 + kOsc2Waveform] = std::string("OscWaveform2 = ") + c.text + ";";
    const ZidEVorodProgram r = Read(Join(lines));
    EXPECT_EQ(r.Value(kOsc2Waveform), c.index / 35.0) << c.text;
  }
}

// "Fuzz-Drive" and "Fuzz-Drive1" both mean 14. A lowercase or unknown name gives 0, which equals
// the Linear default.
TEST_F(PresetRecord, DistortionTypeNamesIncludingAlternates) {
  struct Case {
    const char* text;
    int index;
  } cases[] = {{"Linear", 0},
               {"Compressor", 1},
               {"Fuzz-Drive1", 14},
               {"Fuzz-Drive", 14},
               {"Grindwerk-Drive", 20},
               {"Grindwerk-Drive1", 20},
               {"Grindwerk-Drive4", 23},
               {"MadDog", 33},
               {"Noise-Gate 1", 34},
               {"maddog", 0},
               {"Unknown", 0}};
  for (const Case& c : cases) {
    std::vector<std::string> lines = Lines(kDefaultText);
    lines[1 + kDistoType] = std::string("DistortionType = ") + c.text + ";";
    const ZidEVorodProgram r = Read(Join(lines));
    EXPECT_EQ(r.Value(kDistoType), c.index / 34.0) << c.text;
  }
}

// Each filter-mode parameter has its own name table. "LP 24dB" gives 3 under FilterMode2 but 0
// under FilterMode1, and "RBJ-HP" under FilterMode2 also gives 0.
TEST_F(PresetRecord, FilterModeNamesIncludingAlternates) {
  struct Case {
    int param;
    const char* text;
    int index;
  } cases[] = {
      {kFilterMode1, "RBJ-LP", 0},  {kFilterMode1, "RBJ-HP", 1},  {kFilterMode1, "RBJ-BP1", 2},
      {kFilterMode1, "RBJ-BP", 2},  {kFilterMode1, "RBJ-BS", 3},  {kFilterMode1, "rbj-bp", 0},
      {kFilterMode1, "LP 24dB", 0}, {kFilterMode2, "HP 12dB", 0}, {kFilterMode2, "HP 24dB", 1},
      {kFilterMode2, "LP 12dB", 2}, {kFilterMode2, "LP 24dB", 3}, {kFilterMode2, "RBJ-HP", 0}};
  for (const Case& c : cases) {
    std::vector<std::string> lines = Lines(kDefaultText);
    // The key is taken from the record itself, so the edited line carries the key the reader
    // expects at that position.
    const std::string key = ZidEVorodProgram().KeyFor(c.param);
    lines[1 + size_t(c.param)] = key + " = " + c.text + ";";
    const ZidEVorodProgram r = Read(Join(lines));
    // Mode fractions are kept in single precision.
    EXPECT_EQ(r.Value(c.param), double(float(c.index / 3.0))) << c.text;
  }
}

// These cases give 0 from "abc" rather than the 0.3 default. A matched line with no leading number
// therefore sets 0, while an unusable line keeps the default.
TEST_F(PresetRecord, NumbersAreClampedAndRoundedToSinglePrecision) {
  struct Case {
    const char* text;
    double value;
  } cases[] = {{"1.7", 1.0},
               {"-3", 0.0},
               {"0.1234567891", double(0.1234567891f)},
               {"0.7", double(0.7f)},
               {"  0.25", 0.25},
               {"0.5abc", 0.5},
               {"abc", 0.0},
               {"1e-1", double(0.1f)},
               {"inf", 1.0},
               {"nan", 0.0},
               {"0,75", 0.0}}; // a decimal comma ends the number
  // Each case edits only the OscVolume1 line. The value must be clamped to 0..1 and then narrowed
  // to float.
  for (const Case& c : cases) {
    std::vector<std::string> lines = Lines(kDefaultText);
    lines[1 + kOsc1Volume] = std::string("OscVolume1 = ") + c.text + ";";
    const ZidEVorodProgram r = Read(Join(lines));
    EXPECT_EQ(r.Value(kOsc1Volume), c.value) << c.text;
  }
}

// 0.12345678 is written with six significant digits as 0.123457, so the seventh digit changes.
TEST_F(PresetRecord, SeventhDigitMayChangeOnSaveAndLoad) {
  ZidEVorodProgram r;
  r.values[kOsc1Tune] = 0.12345678;
  EXPECT_EQ(Lines(r.ToText())[1 + kOsc1Tune], "OscFreq1 = 0.123457;");
  const std::string path = dir.Path("seven.gw");
  ASSERT_TRUE(r.WriteToFile(path.c_str()));
  ZidEVorodProgram back;
  ASSERT_TRUE(back.ReadFromFile(path.c_str()));
  // What comes back is the float nearest to the written text, not the original double.
  EXPECT_EQ(back.Value(kOsc1Tune), double(0.123457f));
}

// The reader skips one character after "=" as if it were a space.
TEST_F(PresetRecord, MissingSpaceAfterEqualsLosesTheFirstCharacter) {
  std::vector<std::string> lines = Lines(kDefaultText);
  lines[1 + kOsc1Volume] = "OscVolume1 =0.7;";  // read from ".7"
  lines[1 + kOsc2Volume] = "OscVolume2 =1;";    // ";" right after: unusable
  lines[1 + kOsc3Volume] = "OscVolume3 =10.9;"; // read from "0.9"
  // The same skip applies to the name line, so the 'S' is lost.
  lines[0] = "Name =Short;";                    // name "hort"
  const ZidEVorodProgram r = Read(Join(lines));
  EXPECT_EQ(r.Value(kOsc1Volume), double(0.7f));
  EXPECT_DOUBLE_EQ(r.Value(kOsc2Volume), 0.3);
  EXPECT_EQ(r.Value(kOsc3Volume), double(0.9f));
  EXPECT_EQ(r.name, "hort");
}

// A line only counts if it contains its position's key and then an "=" followed by a ";".
TEST_F(PresetRecord, LinesNeedKeyEqualsAndSemicolonInOrder) {
  const ZidEVorodProgram d = DistinctRecord();
  std::vector<std::string> lines = Lines(d.ToText());
  lines[1 + kOsc1Tune] = "OscFreq1 0.9;";              // no "="
  lines[1 + kOsc1Volume] = "OscVolume1 = 0.9";         // no ";"
  lines[1 + kOsc1Saturation] = "OscSat1 ; = 0.9";      // ";" before "="
  // Each line is checked only against the key for its own position. "Pan" does not contain
  // "OscPan1", so this line is ignored.
  lines[1 + kOsc1Pan] = "Pan = 0.9;";                  // another key
  // Text before the key and after the ";" is tolerated.
  lines[1 + kOsc1Pitch] = "x OscPitch1 y = 0.9; tail"; // key anywhere: used
  const ZidEVorodProgram r = Read(Join(lines));
  const ZidEVorodProgram fresh;
  // The four broken lines keep the fresh defaults, not DistinctRecord's values.
  for (int i : {kOsc1Tune, kOsc1Volume, kOsc1Saturation, kOsc1Pan})
    EXPECT_EQ(r.Value(i), fresh.Value(i)) << i;
  EXPECT_EQ(r.Value(kOsc1Pitch), double(0.9f));
  // Every other line still loads.
  EXPECT_EQ(r.Value(kOsc1FilterType), RoundTripped(d, kOsc1FilterType));
  EXPECT_EQ(r.Value(kOutputVolume), RoundTripped(d, kOutputVolume));
}

// Swapped lines each fail their position's key, so both values keep their defaults. The line count
// is unchanged, so no other value moves.
TEST_F(PresetRecord, SwappedLinesKeepTheirDefaults) {
  const ZidEVorodProgram d = DistinctRecord();
  std::vector<std::string> lines = Lines(d.ToText());
  std::swap(lines[1 + kOsc1Volume], lines[1 + kOsc1Saturation]);
  const ZidEVorodProgram r = Read(Join(lines));
  const ZidEVorodProgram fresh;
  for (int i = 0; i < 105; ++i) {
    const double expected =
        (i == kOsc1Volume || i == kOsc1Saturation) ? fresh.Value(i) : RoundTripped(d, i);
    EXPECT_EQ(r.Value(i), expected) << i;
  }
}

// After one line is removed, each later line is compared with the key of the position before it,
// and the file runs out one line early.
TEST_F(PresetRecord, MissingLineShiftsEveryLaterLine) {
  const ZidEVorodProgram d = DistinctRecord();
  std::vector<std::string> lines = Lines(d.ToText());
  // Without the "DistortionOnOff" line, "Distortion = ..." meets that key
  // (not contained: default), and the next line meets "Distortion", which
  // "DistortionType" contains: its number is taken.
  lines.erase(lines.begin() + 1 + kDistoOn);
  // After the erase, this index holds the old DistortionType line, which is now read at the
  // Distortion position.
  lines[1 + kDistortion] = "DistortionType = 0.6;";
  const ZidEVorodProgram r = Read(Join(lines));
  const ZidEVorodProgram fresh;
  for (int i = 0; i < kDistoOn; ++i)
    EXPECT_EQ(r.Value(i), RoundTripped(d, i)) << i;
  // The on/off value keeps its default because the line at its position was the Distortion line,
  // which does not contain "DistortionOnOff".
  EXPECT_EQ(r.Value(kDistoOn), fresh.Value(kDistoOn));
  EXPECT_EQ(r.Value(kDistortion), double(0.6f));
  for (int i = kDistoType; i < 105; ++i)
    EXPECT_EQ(r.Value(i), fresh.Value(i)) << i;
}

// An extra line makes every later line meet the key of the position after it. Here none of them
// contains that key, so every value from FilterOn onward keeps its default.
TEST_F(PresetRecord, InsertedLineShiftsEveryLaterLine) {
  const ZidEVorodProgram d = DistinctRecord();
  std::vector<std::string> lines = Lines(d.ToText());
  lines.insert(lines.begin() + 1 + kFilterOn, "Comment = nothing;");
  const ZidEVorodProgram r = Read(Join(lines));
  const ZidEVorodProgram fresh;
  for (int i = 0; i < kFilterOn; ++i)
    EXPECT_EQ(r.Value(i), RoundTripped(d, i)) << i;
  for (int i = kFilterOn; i < 105; ++i)
    EXPECT_EQ(r.Value(i), fresh.Value(i)) << i;
}

// Forty ASCII characters are cut to their first 32.
TEST_F(PresetRecord, LongNamesAreCutTo32Characters) {
  const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
  ASSERT_EQ(forty.size(), 40u);
  std::vector<std::string> lines = Lines(kDefaultText);
  lines[0] = "Name = " + forty + ";";
  EXPECT_EQ(Read(Join(lines)).name, forty.substr(0, 32));
}

// The cut falls at 32 bytes unless that would split a UTF-8 character; then
// the whole character goes.
TEST_F(PresetRecord, LongNamesAreCutBeforeACharacterThatDoesNotFit) {
  // Each case places a multi-byte character across the 32-byte boundary, or just inside it.
  const std::string ascii31(31, 'a');
  const struct {
    std::string name, kept;
  } cases[] = {
      {ascii31 + "\xC3\xA9" + "z", ascii31}, // e acute: 2 bytes over 31..32
      {std::string(30, 'a') + "\xE2\x82\xAC" + "z", std::string(30, 'a')},           // euro sign
      {std::string(29, 'a') + "\xF0\x9F\xA5\x81" + "z", std::string(29, 'a')},       // 4 bytes
      {std::string(30, 'a') + "\xC3\xA9" + "zz", std::string(30, 'a') + "\xC3\xA9"}, // fits
      {std::string(8, 'a') + "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82"
                             "\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC",
       std::string(8, 'a') + "\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82\xAC\xE2\x82"
                             "\xAC\xE2\x82\xAC\xE2\x82\xAC"},
  };
  // The last case has eight ASCII bytes and nine 3-byte characters, 35 bytes in all. Since 8 + 8·3
  // = 32 lands on a character boundary, exactly eight of those characters are kept.
  for (const auto& c : cases) {
    std::vector<std::string> lines = Lines(kDefaultText);
    lines[0] = "Name = " + c.name + ";";
    const std::string name = Read(Join(lines)).name;
    EXPECT_EQ(name, c.kept) << c.name;
    // The cut name never exceeds kMaxNameLength bytes.
    EXPECT_LE(name.size(), ZidEVorodProgram::kMaxNameLength);
  }
}

// The reader takes lines in pieces of at most 1023 characters.
TEST_F(PresetRecord, LinesLongerThan1023CharactersAreReadInPieces) {
  const ZidEVorodProgram d = DistinctRecord();
  {
    // 1023 characters exactly: still one line.
    std::vector<std::string> lines = Lines(d.ToText());
    // "Name = " is 7 characters; with 1015 x's and the ";", the line is exactly 1023.
    lines[0] = "Name = " + std::string(1015, 'x') + ";";
    ASSERT_EQ(lines[0].size(), 1023u);
    const ZidEVorodProgram r = Read(Join(lines));
    // The line reads whole, but the name is still cut to 32.
    EXPECT_EQ(r.name, std::string(32, 'x'));
    for (int i = 0; i < 105; ++i)
      EXPECT_EQ(r.Value(i), RoundTripped(d, i)) << i;
  }
  {
    // 1500 characters on the "OscVolume1" line: two pieces, so every later
    // line meets the wrong key.
    std::vector<std::string> lines = Lines(d.ToText());
    // The first 17 characters are "OscVolume1 = 0.9;". The 1483 spaces after them become a second
    // piece that takes the next position, so every later line is shifted by one.
    lines[1 + kOsc1Volume] = "OscVolume1 = 0.9;" + std::string(1500 - 17, ' ');
    const ZidEVorodProgram r = Read(Join(lines));
    const ZidEVorodProgram fresh;
    for (int i = 0; i < kOsc1Volume; ++i)
      EXPECT_EQ(r.Value(i), RoundTripped(d, i)) << i;
    // The first piece still holds the complete value, so 0.9 loads.
    EXPECT_EQ(r.Value(kOsc1Volume), double(0.9f));
    for (int i = kOsc1Saturation; i < 105; ++i)
      if (i != kDistortion) {
        EXPECT_EQ(r.Value(i), fresh.Value(i)) << i;
      }
    // Shifted by one, the "DistortionOnOff" line meets "Distortion", which
    // it contains.
    EXPECT_EQ(r.Value(kDistortion), RoundTripped(d, kDistoOn));
  }
}

// Trailing carriage returns do not break the key, "=" and ";" matching.
TEST_F(PresetRecord, CarriageReturnsAndExtraLinesAreHarmless) {
  const ZidEVorodProgram d = DistinctRecord();
  std::string crlf;
  for (const std::string& line : Lines(d.ToText()))
    crlf += line + "\r\n";
  // Lines after the 106th are ignored, so this extra Volume line does not replace the earlier one.
  crlf += "Volume = 0.01;\r\nmore text\r\n";
  const ZidEVorodProgram r = Read(crlf);
  EXPECT_EQ(r.name, "Distinct");
  for (int i = 0; i < 105; ++i)
    EXPECT_EQ(r.Value(i), RoundTripped(d, i)) << i;
  // Without a final line break the last line still counts.
  std::string text = d.ToText();
  // Dropping the final '\n' leaves the Volume line without a line break.
  text.pop_back();
  EXPECT_EQ(Read(text).Value(kOutputVolume), RoundTripped(d, kOutputVolume));
}

// `before` is a copy made before the reads, so any change made by a failed read would show up.
TEST_F(PresetRecord, FilesThatCannotBeOpenedChangeNothing) {
  ZidEVorodProgram r = DistinctRecord();
  const ZidEVorodProgram before = r;
  EXPECT_FALSE(r.ReadFromFile(nullptr));
  EXPECT_FALSE(r.ReadFromFile(dir.Path("no such file.gw").c_str()));
  EXPECT_FALSE(r.ReadFromFile(dir.Path().c_str())); // a directory
  EXPECT_EQ(r.name, before.name);
  for (int i = 0; i < 105; ++i)
    EXPECT_EQ(r.values[i], before.values[i]);
}

// Damaged files must read without crashing, and values must stay in range.
TEST_F(PresetRecord, DamagedFilesNeverCrash) {
  const ZidEVorodProgram fresh;
  {
    // Empty: true, nothing set.
    ZidEVorodProgram r = Read("");
    EXPECT_EQ(r.name, "Basic Bassdrum");
    for (int i = 0; i < 105; ++i)
      EXPECT_EQ(r.values[i], fresh.values[i]);
  }
  {
    // Binary garbage, with NUL bytes and stray "=" and ";": whatever is
    // read stays inside 0..1.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
      std::string junk(20000, '\0');
      for (char& c : junk)
        c = char(rng() % 7 == 0 ? "=;\n 0.Ke"[rng() % 8] : char(rng()));
      ZidEVorodProgram r = Read(junk);
      // Whatever is read from junk, the name stays within 32 bytes and every value stays within
      // 0..1.
      EXPECT_LE(r.name.size(), 32u);
      for (int i = 0; i < 105; ++i) {
        EXPECT_GE(r.values[i], 0.0);
        EXPECT_LE(r.values[i], 1.0);
      }
    }
  }
  {
    // 10 MB: a valid file followed by junk loads the valid part; one line
    // of 10 MB loads nothing.
    const ZidEVorodProgram d = DistinctRecord();
    // The 10 MiB of 'z' comes after the 106 valid lines, so only extra pieces past the last
    // position are added.
    std::string big = d.ToText() + std::string(10 << 20, 'z');
    ZidEVorodProgram r = Read(big);
    for (int i = 0; i < 105; ++i)
      EXPECT_EQ(r.Value(i), RoundTripped(d, i)) << i;
    // One 10 MiB line with no break yields only pieces that match no key, so the name and every
    // value stay at their defaults.
    ZidEVorodProgram one = Read(std::string(10 << 20, '='));
    EXPECT_EQ(one.name, "Basic Bassdrum");
    for (int i = 0; i < 105; ++i)
      EXPECT_EQ(one.values[i], fresh.values[i]);
  }
}

// Line breaks inside a name must not add lines to the file.
TEST_F(PresetRecord, LineBreaksInTheNameDoNotShiftTheFile) {
  ZidEVorodProgram r = DistinctRecord();
  r.name = "Two\nLines\r";
  const std::string path = dir.Path("breaks.gw");
  ASSERT_TRUE(r.WriteToFile(path.c_str()));
  EXPECT_EQ(Lines(ReadFile(path)).size(), 106u);
  ZidEVorodProgram back;
  ASSERT_TRUE(back.ReadFromFile(path.c_str()));
  // After the round trip, each break character in the name has become a space.
  EXPECT_EQ(back.name, "Two Lines ");
  EXPECT_EQ(back.Value(kOutputVolume), RoundTripped(r, kOutputVolume));
}

// Both the C locale and the C++ global locale are switched to one that uses a decimal comma.
TEST_F(PresetRecord, TextDoesNotDependOnTheProcessLocale) {
  // setlocale returns null when the locale is not installed, and the test is then skipped.
  const char* german = std::setlocale(LC_ALL, "de_DE.UTF-8");
  if (!german) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
  std::locale previous = std::locale::global(std::locale("de_DE.UTF-8"));
  char probe[16];
  std::snprintf(probe, sizeof(probe), "%g", 0.5);
  // This probe confirms that snprintf really prints a comma under this locale.
  EXPECT_STREQ(probe, "0,5"); // the locale is really in effect

  ZidEVorodProgram r;
  const std::string path = dir.Path("locale.gw");
  ASSERT_TRUE(r.WriteToFile(path.c_str()));
  const std::string text = ReadFile(path);
  std::vector<std::string> lines = Lines(text);
  EXPECT_EQ(lines[1 + kOsc1Tune], "OscFreq1 = 0.5;");
  // The whole written file is identical to the C-locale text.
  EXPECT_EQ(text, kDefaultText);

  lines[1 + kOsc1Volume] = "OscVolume1 = 0.7;";
  const ZidEVorodProgram back = Read(Join(lines));
  // Reading still treats '.' as the decimal point under this locale.
  EXPECT_EQ(back.Value(kOsc1Volume), double(0.7f));

  // Both locales are put back, because the formatting test asserts that the process runs in the C
  // locale.
  std::locale::global(previous);
  std::setlocale(LC_ALL, "C");
}
