// Every row of the parameter table against what the built plug-in and the
// preset files do with it: names, labels, keys, defaults, the host's display
// texts read back through text entry, and the people-facing physical texts
// read back through their parser.
#include "instrument/ParameterTable.h"
#include "instrument/ParameterText.h"
#include "presets/ZidEVorodProgram.h"
#include "support/LoadedPlugin.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>
#include <set>
#include <sstream>
#include <string>

using namespace testhost;
using Grindwerk::kNumParams;

namespace {

// Points Host::Current at this fixture's host for the duration of each test and back to null
// afterwards, so no later test reaches a host that has been destroyed.
class Registry : public ::testing::Test {
protected:
  void SetUp() override { Host::Current() = &host; }
  void TearDown() override { Host::Current() = nullptr; }
  Host host;
  Library lib;
};

// Decimals the host prints for a step: 1 -> 0, 0.1 -> 1, 0.001 -> 3, 1/3 -> 6.
int Decimals(double step) {
  int d = 0;
  // Multiplies the step by ten until it is whole, counting the multiplications; the cap of 6 ends
  // the loop for steps such as 1/3 that never become whole in binary floating point.
  for (double s = step; s != std::floor(s) && d < 6; s *= 10.0)
    ++d;
  return d;
}

// Values every row is tried at: the ends, the default and a few in between.
std::vector<double> Probes(const ParameterSpec& row) {
  return {0.0, 1.0, row.defaultValue, 0.25, 0.5, 0.7654321, 0.013};
}

// Line n + 1 of a preset file (after the name line) carries parameter n.
std::vector<std::string> PresetLines() {
  // A default-constructed record gives the text; getline yields no empty last line after a final
  // newline, so the count below is one name line plus one line per parameter.
  std::istringstream text(ZidEVorodProgram().ToText());
  std::vector<std::string> lines;
  for (std::string line; std::getline(text, line);)
    lines.push_back(line);
  return lines;
}

} // namespace

TEST_F(Registry, EveryRowMatchesThePlugInAndThePresetFiles) {
  Plugin plug(lib);
  ASSERT_EQ(plug.effect()->numParams, kNumParams);

  // A program chunk of NaNs: every parameter takes its own default.
  std::vector<uint8_t> chunk(8 + 8 * size_t(kNumParams));
  const int32_t header[2] = {0x70666674, 0x00010000};
  std::memcpy(chunk.data(), header, 8);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (int i = 0; i < kNumParams; ++i)
    std::memcpy(chunk.data() + 8 + 8 * i, &nan, 8);
  ASSERT_EQ(plug.SetChunk(false, chunk), 1);

  const std::vector<std::string> lines = PresetLines();
  // Checked first so that lines[i + 1] below never reads past the end.
  ASSERT_EQ(lines.size(), size_t(kNumParams) + 1);
  const ZidEVorodProgram record;
  std::set<std::string> names, keys;
  for (int i = 0; i < kNumParams; ++i) {
    const ParameterSpec& row = kParameterTable[i];
    // Tags every failure in this iteration with the row's name.
    SCOPED_TRACE(row.name);
    // Name and key: unique, the name fits the host's 32-byte texts.
    EXPECT_TRUE(names.insert(row.name).second);
    EXPECT_TRUE(keys.insert(row.key).second);
    EXPECT_GT(std::strlen(row.name), 0u);
    // Below 32 so that the name and its terminating null fit in 32 bytes.
    EXPECT_LT(std::strlen(row.name), 32u);
    EXPECT_EQ(FindParameterByName(row.name), i);
    EXPECT_EQ(FindParameterByKey(row.key), i);
    // What the host reads.
    EXPECT_EQ(plug.Text(vst::effGetParamName, i), row.name);
    EXPECT_EQ(plug.Text(vst::effGetParamLabel, i), row.label);
    // Exact float equality: the plug-in's value must be the default as converted to float.
    EXPECT_EQ(plug.Get(i), float(row.defaultValue));
    // What preset files carry.
    EXPECT_EQ(record.KeyFor(i), row.key);
    // rfind with position 0 matches only at the very start, so this is a starts-with test on "key
    // = ".
    EXPECT_EQ(lines[size_t(i) + 1].rfind(std::string(row.key) + " = ", 0), 0u)
        << lines[size_t(i) + 1];
    EXPECT_EQ(record.Value(i), row.recordDefault);
    // Every row spans 0..1, the range the probes and chunk values in these tests stay within.
    EXPECT_EQ(row.minimum, 0.0);
    EXPECT_EQ(row.maximum, 1.0);
  }
}

TEST_F(Registry, HostDisplayTextsReadBackThroughTextEntry) {
  Plugin plug(lib);
  for (int i = 0; i < kNumParams; ++i) {
    const ParameterSpec& row = kParameterTable[i];
    // Three decimals are good to 0.0005, a switch's integer (truncated) to 1.
    const int decimals = Decimals(row.step);
    // For example, a step of 0.01 gives 2 decimals and a tolerance of 0.005 + 1e-6; the 1e-6
    // covers float rounding of the stored value.
    const double within = decimals == 0 ? 1.0 : 0.5 * std::pow(10.0, -decimals) + 1e-6;
    for (double v : Probes(row)) {
      plug.Set(i, float(v));
      const std::string shown = plug.Text(vst::effGetParamDisplay, i);
      // Text entry must accept exactly what the display printed; const_cast only fits the
      // dispatcher's char* argument.
      ASSERT_EQ(plug.Dispatch(vst::effString2Parameter, i, 0, const_cast<char*>(shown.c_str())), 1)
          << row.name << " " << shown;
      EXPECT_NEAR(plug.Get(i), float(v), within) << row.name << " " << v << " " << shown;
      // Displaying again must reproduce the same text, so one display-and-enter round trip leaves
      // the value stable.
      EXPECT_EQ(plug.Text(vst::effGetParamDisplay, i), shown) << row.name;
    }
  }
}

TEST(PhysicalText, EveryRowReadsItsOwnTextsBack) {
  for (int i = 0; i < kNumParams; ++i) {
    const ParameterSpec& row = kParameterTable[i];
    for (double v : Probes(row)) {
      // Compared as texts, not values, because the text quantises the value. back starts at -1, so
      // a parse that wrote nothing fails the range checks.
      const std::string text = PhysicalText(i, v);
      ASSERT_FALSE(text.empty()) << row.name;
      double back = -1.0;
      ASSERT_TRUE(ParsePhysical(i, text, &back)) << row.name << " " << text;
      EXPECT_GE(back, 0.0);
      EXPECT_LE(back, 1.0);
      EXPECT_EQ(PhysicalText(i, back), text) << row.name << " " << v;
    }
    // Nothing reads a text that is neither a number nor a name.
    double untouched = -1.0;
    // The sentinel -1 shows that a refused parse leaves the output untouched.
    EXPECT_FALSE(ParsePhysical(i, "loud", &untouched)) << row.name;
    EXPECT_EQ(untouched, -1.0);
  }
  double v = 0.0;
  EXPECT_FALSE(ParsePhysical(-1, "0.5", &v));
  EXPECT_FALSE(ParsePhysical(kNumParams, "0.5", &v));
  EXPECT_EQ(PhysicalText(kNumParams, 0.5), "");
}

TEST(PhysicalText, QuantitiesAsTheUnitsMapThem) {
  struct Case {
    int index;
    double value;
    const char* text;
  };
  // Each unit keeps its own decimals: Hz and dB one, semitones two, seconds three, percent one.
  // List entries come out as their names, and plain amounts as three decimals.
  const Case cases[] = {
      {Grindwerk::kFilterCutoff, 0.0, "10.0Hz"},
      {Grindwerk::kFilterCutoff, 1.0, "22040.0Hz"},
      {Grindwerk::kOsc1Tune, 1.0, "1.00st"},
      {Grindwerk::kOsc1Tune, 0.5, "0.00st"},
      {Grindwerk::kOsc2Pitch, 0.0, "-12.00st"},
      {Grindwerk::kGlobalTranspose, 1.0, "12.00st"},
      {Grindwerk::kOsc3LfoFreq, 0.5, "10.00Hz"},
      {Grindwerk::kRingFreq, 0.25, "1000.0Hz"},
      {Grindwerk::kPhaserRate, 0.2, "2.00Hz"},
      {Grindwerk::kVolumeEnvDuration, 0.2, "1.000s"},
      {Grindwerk::kFilterEnvDuration, 0.0, "0.001s"},
      {Grindwerk::kPitchDuration, 0.45, "0.900s"},
      {Grindwerk::kVolumeEnvSustain, 0.25, "25.0%"},
      {Grindwerk::kEqBass, 0.5, "0.0dB"},
      {Grindwerk::kEqHigh, 1.0, "24.0dB"},
      {Grindwerk::kGateCrack, 0.5, "-24.1dB"},
      {Grindwerk::kGateCrack, 0.0, "-infdB"},
      {Grindwerk::kOutputVolume, 1.0, "0.0dB"},
      {Grindwerk::kBitCrushQuantize, 1.0, "64.0bit"},
      {Grindwerk::kBitCrushQuantize, 0.0, "2.5bit"},
      {Grindwerk::kOsc1Waveform, 1 / 35.0, "Sawtooth"},
      {Grindwerk::kFilterMode2, 1.0, "LP 24dB"},
      {Grindwerk::kFilterTransition, 1.0, "Fast"},
      {Grindwerk::kOsc1Volume, 0.35, "0.350"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PhysicalText(c.index, c.value), c.text) << kParameterTable[c.index].name;
}

TEST(PhysicalText, ReadsUnitsScaledUnitsAndNames) {
  struct Case {
    int index;
    const char* text;
    double value;
  };
  // 250ms and 0.25 s both give 0.05, a quarter of the 0.2 that displays as 1.000s above. Amounts
  // out of range are clamped, as 99dB is to 1.0.
  const Case cases[] = {
      {Grindwerk::kRingFreq, "1kHz", 0.25},
      {Grindwerk::kRingFreq, " 1000 hz ", 0.25},
      {Grindwerk::kRingFreq, "1000", 0.25},
      {Grindwerk::kVolumeEnvDuration, "250ms", 0.05},
      {Grindwerk::kVolumeEnvDuration, "0.25 s", 0.05},
      {Grindwerk::kEqBass, "-6dB", 0.375},
      {Grindwerk::kEqBass, "+24dB", 1.0},
      {Grindwerk::kEqBass, "99dB", 1.0}, // clamped
      {Grindwerk::kOutputVolume, "-oodB", 0.0},
      {Grindwerk::kOutputVolume, "-inf dB", 0.0},
      {Grindwerk::kDryWet, "40%", 0.4},
      {Grindwerk::kOsc1Waveform, "Sawtooth", 1 / 35.0},
      {Grindwerk::kDistoType, "Fuzz-Drive", 14 / 34.0},
      {Grindwerk::kFilterMode1, "RBJ-HP", 1 / 3.0},
      {Grindwerk::kOsc1Volume, "0.5", 0.5},
  };
  for (const Case& c : cases) {
    double v = -1.0;
    ASSERT_TRUE(ParsePhysical(c.index, c.text, &v)) << c.text;
    EXPECT_NEAR(v, c.value, 1e-12) << c.text;
  }
  // Units the parameter does not have, names it does not know, numbers for names.
  const Case refused[] = {
      {Grindwerk::kFilterCutoff, "3dB", 0},
      {Grindwerk::kVolumeEnvDuration, "20Hz", 0},
      {Grindwerk::kOsc1Volume, "0.5Hz", 0},
      {Grindwerk::kOsc1Waveform, "0.5", 0},
      {Grindwerk::kOsc1Waveform, "sawtooth", 0},
      {Grindwerk::kEqBass, "nan", 0},
      {Grindwerk::kEqBass, "", 0},
  };
  for (const Case& c : refused) {
    double v = -1.0;
    EXPECT_FALSE(ParsePhysical(c.index, c.text, &v)) << c.text;
  }
}

TEST(PhysicalText, IgnoresTheProcessLocale) {
  const char* previous = std::setlocale(LC_ALL, nullptr);
  // Copied into a string because a later setlocale call may overwrite the returned text.
  const std::string saved = previous ? previous : "C";
  // Either locale may be missing; if both are, the checks below still run under the previous
  // locale.
  const bool haveComma =
      std::setlocale(LC_ALL, "de_DE.UTF-8") || std::setlocale(LC_ALL, "fr_FR.UTF-8");
  EXPECT_EQ(PhysicalText(Grindwerk::kPhaserRate, 0.25), "2.50Hz");
  double v = 0.0;
  EXPECT_TRUE(ParsePhysical(Grindwerk::kPhaserRate, "2.5Hz", &v));
  EXPECT_DOUBLE_EQ(v, 0.25);
  // Refused even under a decimal-comma locale: the parser reads only a point.
  EXPECT_FALSE(ParsePhysical(Grindwerk::kPhaserRate, "2,5Hz", &v));
  // Restored before GTEST_SKIP, which returns from the test and would otherwise leave the locale
  // changed.
  std::setlocale(LC_ALL, saved.c_str());
  if (!haveComma) GTEST_SKIP() << "no decimal-comma locale installed; checked under C only";
}
