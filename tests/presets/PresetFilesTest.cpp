// Saving and loading preset files on a plug-in: the live parameters, the
// current program slot and its name, the parameter-change sweep and the
// editor, and files that cannot be opened.
#include "presets/PresetFiles.h"
#include "PresetTestSupport.h"
#include "presets/ZidEVorodProgram.h"
#include "synth/ParamIds.h"

#include <gtest/gtest.h>

#include "support/Fifo.h"

#include <cmath>
#include <numeric>

using namespace presettest;
using namespace Grindwerk;

namespace {

std::vector<int> AllIndices() {
  std::vector<int> v(105);
  std::iota(v.begin(), v.end(), 0);
  return v;
}

// Fills the slots with one set of values, selects program 3 and gives the
// live parameters another.
void Prepare(PresetTestPlug& plug) {
  for (int i = 0; i < plug.NParams(); ++i)
    plug.GetParam(i)->Set(0.001 * (i + 1));
  plug.MakeDefaultPrograms(128, "-");
  plug.SelectProgram(3);
  for (int i = 0; i < plug.NParams(); ++i)
    plug.GetParam(i)->Set(0.5 + 0.002 * i);
  plug.changed.clear();
  plug.nameChanges = 0;
}

} // namespace

TEST(PresetFiles, SaveWritesTheLiveValuesUnderTheProgramName) {
  ScratchDir dir;
  PresetTestPlug plug;
  Prepare(plug);
  plug.StoreCurrentProgram("My Kick");
  const std::string path = dir.Path("save.gw");
  ASSERT_TRUE(SavePresetFile(plug, path.c_str()));
  ZidEVorodProgram r;
  ASSERT_TRUE(r.ReadFromFile(path.c_str()));
  EXPECT_EQ(r.name, "My Kick");
  for (int i = 0; i < 105; ++i) {
    const double v = 0.5 + 0.002 * i;
    if (i == kOsc1Waveform || i == kOsc2Waveform || i == kOsc3Waveform)
      EXPECT_EQ(r.Value(i), std::floor(v * 35 + 0.5) / 35) << i;
    else if (i == kDistoType)
      EXPECT_EQ(r.Value(i), std::floor(v * 34 + 0.5) / 34) << i;
    else if (i == kFilterMode1 || i == kFilterMode2)
      EXPECT_EQ(r.Value(i), double(float(std::floor(v * 3 + 0.5) / 3))) << i;
    else
      EXPECT_EQ(r.Value(i), double(float(v))) << i;
  }
  // Saving changes nothing in the plug.
  EXPECT_TRUE(plug.changed.empty());
  EXPECT_FALSE(SavePresetFile(plug, nullptr));
  EXPECT_FALSE(SavePresetFile(plug, dir.Path("no/dir.gw").c_str()));
}

TEST(PresetFiles, LoadSetsEveryParameterAndStoresTheProgram) {
  ScratchDir dir;
  RecordingSurface surface;
  PresetTestPlug plug;
  plug.AttachEditor(&surface);
  Prepare(plug);
  surface.updates.clear();
  const std::string path =
      dir.Write("load.gw", "Name = Loaded;\nOsc1OnOff = 0;\nOscWaveform1 = Form3;\n");
  ASSERT_TRUE(LoadPresetFile(plug, path.c_str()));

  // Values the file did not set take the record defaults.
  const ZidEVorodProgram fresh;
  for (int i = 0; i < 105; ++i) {
    const double expected = i == kOsc1On ? 0.0 : i == kOsc1Waveform ? 13 / 35.0 : fresh.Value(i);
    EXPECT_EQ(plug.GetParam(i)->Value(), expected) << i;
  }
  // Every parameter passed the change handler once, in index order, and the
  // editor followed with normalised values.
  EXPECT_EQ(plug.changed, AllIndices());
  ASSERT_EQ(surface.updates.size(), 105u);
  for (int i = 0; i < 105; ++i) {
    EXPECT_EQ(surface.updates[size_t(i)].index, i);
    EXPECT_TRUE(surface.updates[size_t(i)].normalized);
    EXPECT_EQ(surface.updates[size_t(i)].value, plug.GetParam(i)->Value());
  }
  // The current slot took the name and the loaded sound.
  EXPECT_EQ(plug.GetCurrentProgram(), 3);
  EXPECT_STREQ(plug.ProgramName(3), "Loaded");
  EXPECT_GE(plug.nameChanges, 1);
  const std::vector<double> loaded = plug.Values();
  plug.SelectProgram(0);
  EXPECT_NE(plug.Values(), loaded);
  plug.SelectProgram(3);
  EXPECT_EQ(plug.Values(), loaded);
}

TEST(PresetFiles, ProgramWithoutNameKeepsTheSlotName) {
  PresetTestPlug plug;
  Prepare(plug);
  plug.StoreCurrentProgram("Kept");
  ZidEVorodProgram r;
  r.name.clear();
  r.values[kOsc1On] = 0.0;
  ApplyProgram(plug, r);
  EXPECT_STREQ(plug.ProgramName(3), "Kept");
  EXPECT_EQ(plug.GetParam(kOsc1On)->Value(), 0.0);
  // A file always names its program: an unusable name line keeps the
  // record's own name.
  ScratchDir dir;
  const std::string path = dir.Write("noname.gw", "Name = ;;\nOsc1OnOff = 1;\n");
  ASSERT_TRUE(LoadPresetFile(plug, path.c_str()));
  EXPECT_STREQ(plug.ProgramName(3), "Basic Bassdrum");
  EXPECT_EQ(plug.GetParam(kOsc1On)->Value(), 1.0);
}

TEST(PresetFiles, FilesThatCannotBeOpenedChangeNothing) {
  ScratchDir dir;
  PresetTestPlug plug;
  Prepare(plug);
  const std::vector<double> before = plug.Values();
  const std::string name = plug.ProgramName(3);
  for (const std::string& path : {dir.Path("missing.gw"), dir.Path()}) {
    EXPECT_FALSE(LoadPresetFile(plug, path.c_str())) << path;
  }
  EXPECT_FALSE(LoadPresetFile(plug, nullptr));
  EXPECT_EQ(plug.Values(), before);
  EXPECT_EQ(plug.ProgramName(3), name);
  EXPECT_TRUE(plug.changed.empty());
  EXPECT_EQ(plug.nameChanges, 0);
}

// A FIFO or a device chosen as a preset file is a file that cannot be opened:
// loading never waits for a writer and changes nothing.
TEST(PresetFiles, NonRegularFilesAreNeverWaitedOnNorLoaded) {
  ScratchDir dir;
  PresetTestPlug plug;
  Prepare(plug);
  const std::vector<double> before = plug.Values();
  const std::string fifo = dir.Path("preset.gw");
  ASSERT_TRUE(testsupport::MakeFifo(fifo));
  bool loaded = true;
  EXPECT_TRUE(testsupport::FinishesWithoutWaiting(
      fifo, [&] { loaded = LoadPresetFile(plug, fifo.c_str()); }));
  EXPECT_FALSE(loaded);
  EXPECT_FALSE(LoadPresetFile(plug, "/dev/null"));
  EXPECT_EQ(plug.Values(), before);
  EXPECT_TRUE(plug.changed.empty());
  EXPECT_EQ(plug.nameChanges, 0);
}

TEST(PresetFiles, SaveAndLoadRoundTripBetweenPlugs) {
  ScratchDir dir;
  PresetTestPlug a;
  Prepare(a);
  a.StoreCurrentProgram("Round Trip");
  const std::string path = dir.Path("rt.gw");
  ASSERT_TRUE(SavePresetFile(a, path.c_str()));
  PresetTestPlug b;
  ASSERT_TRUE(LoadPresetFile(b, path.c_str()));
  EXPECT_STREQ(b.ProgramName(0), "Round Trip");
  // A second save of the loaded state writes the same file.
  const std::string again = dir.Path("rt2.gw");
  ASSERT_TRUE(SavePresetFile(b, again.c_str()));
  EXPECT_EQ(ReadFile(again), ReadFile(path));
}

TEST(PresetFiles, PlugsWithFewerParametersTakeWhatFits) {
  ScratchDir dir;
  PresetTestPlug small(10);
  for (int i = 0; i < 10; ++i)
    small.GetParam(i)->Set(0.75);
  const std::string path = dir.Path("small.gw");
  ASSERT_TRUE(SavePresetFile(small, path.c_str()));
  ZidEVorodProgram r;
  ASSERT_TRUE(r.ReadFromFile(path.c_str()));
  EXPECT_EQ(r.Value(kOsc1Volume), 0.75);
  EXPECT_EQ(r.Value(kOutputVolume), 0.5); // record default for a missing parameter
  PresetTestPlug other(10);
  ASSERT_TRUE(LoadPresetFile(other, path.c_str()));
  EXPECT_EQ(other.GetParam(kOsc1Volume)->Value(), 0.75);
  EXPECT_EQ(other.changed.size(), 10u);
}

TEST(PresetFiles, LoadReachesTheHandlerThenTheEditorForEachParameter) {
  // One log for both listeners: 'C' change handler, 'S' editor surface.
  std::vector<std::pair<char, int>> heard;
  struct LoggingPlug : PresetTestPlug {
    std::vector<std::pair<char, int>>* log = nullptr;
    void ParameterChanged(int index) override {
      if (log) log->emplace_back('C', index);
    }
  } plug;
  struct LoggingSurface : RecordingSurface {
    std::vector<std::pair<char, int>>* log = nullptr;
    void SetParameterFromPlug(int index, double value, bool normalized) override {
      if (log) log->emplace_back('S', index);
      RecordingSurface::SetParameterFromPlug(index, value, normalized);
    }
  } surface;
  plug.AttachEditor(&surface);
  plug.log = surface.log = &heard;
  ScratchDir dir;
  ASSERT_TRUE(LoadPresetFile(plug, dir.Write("order.gw", "Name = Order;\n").c_str()));
  std::vector<std::pair<char, int>> expected;
  for (int i = 0; i < 105; ++i) {
    expected.emplace_back('C', i);
    expected.emplace_back('S', i);
  }
  EXPECT_EQ(heard, expected);
}
