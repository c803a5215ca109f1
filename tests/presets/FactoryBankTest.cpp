// The factory bank: names and order, the programs given in full, value
// ranges and selector forms, the slots it fills, and a save/load round trip
// of every program through a preset file.
#include "presets/FactoryBank.h"
#include "PresetTestSupport.h"
#include "presets/PresetFiles.h"
#include "presets/ZidEVorodProgram.h"
#include "synth/ParamIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace presettest;
using namespace Grindwerk;

namespace {

// Expected program names, indexed by bank slot. Names that begin with '#' are category entries; a
// later test requires each of them to hold the same values as the slot that follows it.
const char* const kNames[128] = {"#BASIC BASSDRUMS#",
                                 "GW Bassdrum",
                                 "GW Basic Bassdrum 1",
                                 "GW Basic Bassdrum 2",
                                 "GW Basic Bassdrum 3 (click)",
                                 "GW Basic Kickdrum 1",
                                 "GW Basic Kickdrum 2",
                                 "GW Basic Kickdrum 3",
                                 "GW Laser 1",
                                 "GW Laser 2",
                                 "GW Laser Kick 1",
                                 "GW Laser Kick 2",
                                 "GW Pulse Beat 1",
                                 "GW Pulse Beat 2",
                                 "Oldschool Bassdrum 1",
                                 "Oldschool Bassdrum 2",
                                 "Oldschool Bassdrum 3",
                                 "Oldschool Bassdrum 4",
                                 "Oldschool Bassdrum 5",
                                 "#HARDCORE BASSDRUMS#",
                                 "Mainstream Bassdrum 1",
                                 "Mainstream Bassdrum 2",
                                 "Mainstream Bassdrum 3",
                                 "Mainstream Bassdrum 4",
                                 "Darkcore Bassdrum 1",
                                 "Darkcore Bassdrum 2",
                                 "Darkcore Bassdrum 3",
                                 "QRX Bassdrum 1",
                                 "QRX Bassdrum 2",
                                 "QRX Bassdrum 3",
                                 "QRX Kickdrum 1",
                                 "QRX Kickdrum 2",
                                 "Industrial Bassdrum",
                                 "Low Q Bassdrum 1",
                                 "Low Q Bassdrum 2",
                                 "Crash-Boom-Beat",
                                 "Varn Darkcore-Kick 1",
                                 "Varn Darkcore-Kick 2",
                                 "Deep-Underground-Beat",
                                 "Heavy-Bass-Beat",
                                 "Terrorcore Beat 1",
                                 "Terrorcore Beat 2",
                                 "Killer Beat 1",
                                 "Killer Beat 2",
                                 "Dirty Beat 1",
                                 "Speedcore Kick 1",
                                 "Speedcore Kick 2",
                                 "Speedcore Kick 3",
                                 "Bounce Kick 1",
                                 "Bounce Kick 2",
                                 "NoiseCore Kick 1",
                                 "NoiseCore Kick 2",
                                 "Amiga 8-bit Powerkick 1",
                                 "Amiga 8-bit Powerkick 2",
                                 "Wendarth Kickdrum 1",
                                 "Wendarth Kickdrum 2",
                                 "Ulfo Kickdrum 1",
                                 "Ulfo Kickdrum 2",
                                 "Gabber Kick 1",
                                 "Gabber Kick 2",
                                 "Gabber Kick 3",
                                 "Gabber Kick 4",
                                 "Grindwerk Kickdrum 1",
                                 "Grindwerk Kickdrum 2",
                                 "Grindwerk Kickdrum 3",
                                 "Grindwerk Kickdrum 4",
                                 "Grindwerk Kickdrum 5",
                                 "Hyper Schranz 1",
                                 "Hyper Schranz 2",
                                 "Industrial Crunch",
                                 "T.Brask Bassdrum 1",
                                 "T.Brask Bassdrum 2",
                                 "#DRUM AND FX SECTION#",
                                 "Closed Hihat",
                                 "Open Hihat",
                                 "Snare-Drum",
                                 "Eight-Bit Enema",
                                 "A Coder Ate My Pigeon",
                                 "Neightbours Nightmare",
                                 "Uncontrolled Detonation",
                                 "Silver Submarine",
                                 "#BASS SECTION#",
                                 "Raw Bassground",
                                 "The shadow out of bass",
                                 "Underground Dub Bass 1",
                                 "The Sorcery of D&B Bass",
                                 "Deadly Spell D&B Bass",
                                 "Fusion Bass 1",
                                 "Fusion Bass 2",
                                 "#STRING SECTION#",
                                 "Orrin Vasch's Violin",
                                 "Virtual Cello",
                                 "Virtual Banjo",
                                 "#BRASS SECTION#",
                                 "Virtual Horn",
                                 "Virtual Harmonica",
                                 "#PAD SECTION#",
                                 "Relic Pad",
                                 "Raw Structured Pad",
                                 "Space-Cut Pad",
                                 "Prophecy Pad",
                                 "Delirium Pad",
                                 "#SYNTH SOUNDS#",
                                 "Saw Lead 1",
                                 "Saw Lead 2 (detuned)",
                                 "Saw Lead 3 (modulated)",
                                 "Super Saw Lead 1",
                                 "Super Saw Lead 2",
                                 "Exothermic Hardstyle Lead",
                                 "Endothermic Hardcore Lead",
                                 "Square Lead 1",
                                 "Square Lead 2 (detuned)",
                                 "Square Lead 3 (mod.)",
                                 "Sternenkind Vela",
                                 "Dark Phuture Lead",
                                 "Event Horizon Lead (phased)",
                                 "GW Hard-D&B-Lead 1",
                                 "Cyber Realizm",
                                 "GW Filter Synth 1",
                                 "GW Filter Synth 2",
                                 "T.Brask Oi-Synth 1",
                                 "T.Brask Oi-Synth 2",
                                 "Big Pitcher",
                                 "GW Vibes 1",
                                 "GW Vibes 2",
                                 "GW Vibes 3",
                                 "1980 GaMe-ViBe",
                                 "Basic Sine wave"};

// The programs given in full.
// clang-format off
const double kGwBassdrum[105] = {1, 0, 0.5, 1, 0, 0.5, 0.5, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0.5, 0, 0, 0.5, 0.5, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0.5, 0, 0, 0.5, 0.5, 0, 1, 0, 0, 0, 0, 0, 0, 0.01, 0.25, 0, 0.05, 0.2, 0.01, 0.25, 0, 0.05, 0.2, 0, 0, 0, 0, 0, 0, 0, 0.5, 1, 1, 0.12, 0.4, 0.62, 0, 0, 0.125, 0, 0.5, 0.5, 0.5, 0.5, 1, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.25, 0, 0, 0, 0.5, 0, 1, 0.5};
// Like kGwBassdrum above, this holds one value per parameter index, 105 in all. The bank is
// compared against it with exact equality, so each literal must be the very double the bank
// stores, not merely a close one.
const double kClick[105] = {1, 0, 0.5, 1, 0, 0.5, 0.5, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0.5, 1, 0, 0.5, 0.5, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0.5, 0, 0, 0.5, 0.5, 0, 1, 0, 0, 0, 0, 0, 0, 0.01, 0.4, 0, 0.05, 0.2, 0.01, 0.4, 0, 0.05, 0.2, 0, 0, 0, 0, 0, 0, 1, 0.5, 1, 1, 0.3, 0.25, 0.8, 0, 0, 0.125, 0, 0.5, 0.5, 0.5, 0.5, 1, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.25, 0, 0, 0, 0.5, 0, 1, 0.5};
// The expected values for slot 104. The slot-filling test also uses them to check that selecting
// program 104 copies these values into the live parameters unchanged.
const double kSawLead2[105] = {1, 0.0286, 0.4, 0.64, 0, 0.25, 0.5, 0, 1, 0, 0, 0.3, 0, 0.2, 0, 1, 0.0286, 0.6, 0.64, 0, 0.75, 0.5, 0, 1, 0, 0, 0.15, 0, 0.1, 0, 0, 0.0286, 0.5, 0.64, 0, 0.5, 0.5, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0.25, 0.5, 0.1, 0.25, 0, 0.25, 0.5, 0.1, 0.25, 0, 0, 0, 0, 0, 0, 0, 0.5, 0, 1, 0, 0, 0, 0, 0, 0.125, 0, 0.5, 0.5, 0.5, 0.5, 1, 0, 0, 0, 0, 1, 1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0.5, 0, 0, 0, 0.5, 0, 1, 0.5};
// The expected values for slot 73, the first sound after the drum-and-FX category entry.
const double kClosedHihat[105] = {1, 0.1714, 0.5, 1, 0, 0.5, 0.5, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0.2, 0.5, 0, 0, 0.5, 0.5, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0.2, 0.5, 0, 0, 0.5, 0.5, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0.088, 0, 0, 0.2, 0, 0.088, 0, 0, 0.2, 1, 0, 0, 0, 0, 0, 0, 0.5, 0, 1, 1, 0.25, 1, 0, 0, 0.125, 0, 0.5, 0.5, 0.5, 0.5, 1, 0, 0, 0, 0, 1, 1, 0, 1, 0, 1, 0.303, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5, 0, 1, 0.5};
// clang-format on

bool IsWaveform(int i) {
  // These three indices are the ones AfterFile rounds to 35 steps.
  return i == kOsc1Waveform || i == kOsc2Waveform || i == kOsc3Waveform;
}

// What a preset file gives back for a bank value: named selectors as exact
// fractions of their index, numbers in single precision.
double AfterFile(int i, double v) {
  // Waveforms come back as an index over 35, computed in double and never narrowed to float. For
  // example, v = 0.0286 gives floor(1.001 + 0.5) = 1, so the result is 1/35.
  if (IsWaveform(i)) return std::floor(35 * v + 0.5) / 35.0;
  // The distortion type uses 34 steps; for example, 14/34 comes back as exactly 14/34.
  if (i == kDistoType) return std::floor(34 * v + 0.5) / 34.0;
  // Filter modes are rounded to thirds and then narrowed to float. So v = 0.6 gives floor(2.3) =
  // 2, and the result is double(float(2/3.0)), not 2/3.0 itself.
  if (i == kFilterMode1 || i == kFilterMode2) return double(float(std::floor(3 * v + 0.5) / 3.0));
  // Every other value only loses precision through float, so 0.0286 comes back as
  // double(float(0.0286)).
  return double(float(v));
}

} // namespace

// Streaming the slot number into each failure shows which slot's name is wrong.
TEST(FactoryBank, NamesInOrder) {
  for (int i = 0; i < kFactoryProgramCount; ++i)
    EXPECT_STREQ(kFactoryBank[i].name, kNames[i]) << i;
}

// Slot 0 is a category entry, so it is expected to equal slot 1; that is why both slots use
// kGwBassdrum.
TEST(FactoryBank, ProgramsGivenInFull) {
  // Each case pairs a bank slot with the full 105-value array it must match.
  struct Case {
    int slot;
    const double* values;
  } cases[] = {
      {0, kGwBassdrum}, {1, kGwBassdrum}, {4, kClick}, {104, kSawLead2}, {73, kClosedHihat}};
  // Every one of the 105 values is compared for every case. A failure names the program and the
  // parameter index.
  for (const Case& c : cases)
    for (int i = 0; i < 105; ++i)
      EXPECT_EQ(kFactoryBank[c.slot].values[i], c.values[i]) << kNames[c.slot] << " " << i;
}

// The range check covers every program in the bank, and so do the selector checks.
TEST(FactoryBank, ValuesAreNormalisedAndSelectorsExact) {
  for (int p = 0; p < kFactoryProgramCount; ++p) {
    const double* v = kFactoryBank[p].values;
    for (int i = 0; i < 105; ++i) {
      // Zero and one are both allowed; only values outside that closed range fail.
      EXPECT_GE(v[i], 0.0) << kNames[p] << " " << i;
      EXPECT_LE(v[i], 1.0) << kNames[p] << " " << i;
    }
    // Named selectors sit on their index to four decimals.
    for (int i : {int(kOsc1Waveform), int(kOsc2Waveform), int(kOsc3Waveform)})
      EXPECT_NEAR(v[i], std::floor(35 * v[i] + 0.5) / 35, 0.00006) << kNames[p] << " " << i;
    // The tolerance allows a selector written to four decimals. For example, 1/35 = 0.0285714…
    // stored as 0.0286 is off by about 0.0000286, which is inside 0.00006.
    EXPECT_NEAR(v[kDistoType], std::floor(34 * v[kDistoType] + 0.5) / 34, 0.00006) << kNames[p];
    // Filter modes must sit on a third; 0.3333 misses 1/3 by about 0.0000333, which passes.
    for (int i : {int(kFilterMode1), int(kFilterMode2)})
      EXPECT_NEAR(v[i], std::floor(3 * v[i] + 0.5) / 3, 0.00006) << kNames[p] << " " << i;
  }
}

// Each program is checked for an audible source, a raised output and no bypass. If the filter is
// on, its cutoff must not shut the sound out.
TEST(FactoryBank, EveryProgramSoundsThroughAnOpenFilter) {
  for (int p = 0; p < kFactoryProgramCount; ++p) {
    const double* v = kFactoryBank[p].values;
    // At least one oscillator (or the bass layer) plays, and the output is up.
    bool plays = v[kBassLayerAmount] > 0.0;
    // An oscillator counts only if its on switch is above 0.5 and its volume is positive. OscParam
    // turns an oscillator number and a per-oscillator parameter into a flat index.
    for (int osc = 0; osc < 3; ++osc)
      plays = plays || (v[OscParam(osc, kOscOn)] > 0.5 && v[OscParam(osc, kOscVolume)] > 0.0);
    EXPECT_TRUE(plays) << kNames[p];
    // The output must be strictly above 0.1, not just above zero.
    EXPECT_GT(v[kOutputVolume], 0.1) << kNames[p];
    // The bypass has to be exactly zero, not merely small.
    EXPECT_EQ(v[kBypassAllEffects], 0.0) << kNames[p];
    // Bit crushing is either off or keeps at least 5.6 bits.
    EXPECT_TRUE(v[kBitCrushQuantize] == 1.0 || v[kBitCrushQuantize] >= 0.05) << kNames[p];
    // When the filter is off the cutoff cannot shape the sound, so the cutoff checks are skipped.
    if (v[kFilterOn] == 0.0) continue;
    // The mode the fader mostly hears: a low pass must stand above 300 Hz
    // (cutoff 0.44), a high pass below 8 kHz (0.87).
    const bool modeTwo = v[kFilterType] > 0.5;
    // The mode index is the parameter rounded to thirds. For example, 0.6667 gives floor(2.5001) =
    // 2.
    const int mode = int(std::floor(3 * v[modeTwo ? kFilterMode2 : kFilterMode1] + 0.5));
    // In the second set, indices 2 and 3 count as low pass and 0 and 1 as high pass. In the first
    // set only 0 is low pass and 1 high pass, so modes 2 and 3 there get no cutoff check.
    const bool lowPass = modeTwo ? mode >= 2 : mode == 0;
    const bool highPass = modeTwo ? mode <= 1 : mode == 1;
    if (lowPass) {
      EXPECT_GE(v[kFilterCutoff], 0.44) << kNames[p];
    }
    if (highPass) {
      EXPECT_LE(v[kFilterCutoff], 0.87) << kNames[p];
    }
  }
}

// This walks the whole bank and checks only the category entries.
TEST(FactoryBank, CategoryEntriesHoldTheirSectionsFirstSound) {
  for (int p = 0; p < kFactoryProgramCount; ++p) {
    if (kNames[p][0] != '#') continue;
    // A category entry in the last slot would have no following sound, so the test stops here
    // instead of reading past the bank.
    ASSERT_LT(p + 1, kFactoryProgramCount);
    // The whole program must match the next slot exactly, not just the values tested elsewhere.
    for (int i = 0; i < 105; ++i)
      EXPECT_EQ(kFactoryBank[p].values[i], kFactoryBank[p + 1].values[i]) << kNames[p] << " " << i;
  }
}

// The bank is built into a test plug, and the slots are then checked separately from the live
// parameter values.
TEST(FactoryBank, FillsTheSlotsWithoutTouchingTheLiveParameters) {
  PresetTestPlug plug;
  // The build runs on a freshly constructed plug, so all 128 slots are free.
  BuildFactoryBank(plug);
  // Each of the 128 slots must come out initialised and carry the matching name.
  for (int p = 0; p < 128; ++p) {
    EXPECT_TRUE(plug.ProgramInitialized(p));
    EXPECT_STREQ(plug.ProgramName(p), kNames[p]);
  }
  // The live values still read 0.25 after the build, so filling the slots did not write to the
  // parameters.
  for (int i = 0; i < 105; ++i)
    EXPECT_EQ(plug.GetParam(i)->Value(), 0.25);
  // No parameter-change notification was recorded during the build.
  EXPECT_TRUE(plug.changed.empty());
  // Entry 1 sounds like entry 0.
  ASSERT_TRUE(plug.SelectProgram(0));
  const std::vector<double> zero = plug.Values();
  ASSERT_TRUE(plug.SelectProgram(1));
  EXPECT_EQ(plug.Values(), zero);
  // Selecting a slot must copy its stored values into the live parameters exactly.
  ASSERT_TRUE(plug.SelectProgram(104));
  for (int i = 0; i < 105; ++i)
    EXPECT_EQ(plug.GetParam(i)->Value(), kSawLead2[i]);
}

// When only some slots are free, the bank fills them from its first entry onward.
TEST(FactoryBank, FewerFreeSlotsTakeTheFirstEntries) {
  PresetTestPlug plug;
  // This initialises slots 0 to 119, leaving 8 free. The build then fills slots 120 to 127 with
  // entries 0 to 7, so slot 120 gets kNames[0].
  plug.MakeDefaultPrograms(120, "-");
  BuildFactoryBank(plug);
  for (int p = 120; p < 128; ++p)
    EXPECT_STREQ(plug.ProgramName(p), kNames[p - 120]);
}

// Each program is saved, then loaded into a separate plug, and the values are compared with what
// the file format can carry.
TEST(FactoryBank, EveryProgramRoundTripsThroughAPresetFile) {
  ScratchDir dir;
  PresetTestPlug bank;
  BuildFactoryBank(bank);
  for (int p = 0; p < kFactoryProgramCount; ++p) {
    ASSERT_TRUE(bank.SelectProgram(p));
    // The same path is used for every program, so each save overwrites the previous file.
    const std::string path = dir.Path("program.gw");
    ASSERT_TRUE(SavePresetFile(bank, path.c_str()));
    // A new plug is made for each program so nothing carries over from the last load. The loaded
    // program lands in slot 0, the fresh plug's current slot, which is where the name is checked.
    PresetTestPlug fresh;
    fresh.MakeDefaultPrograms(128, "-");
    ASSERT_TRUE(LoadPresetFile(fresh, path.c_str()));
    // Program names of the bank are at most 32 characters, so they survive.
    EXPECT_STREQ(fresh.ProgramName(0), kNames[p]);
    // Every value must equal AfterFile's prediction exactly, not merely lie close to it.
    for (int i = 0; i < 105; ++i)
      EXPECT_EQ(fresh.GetParam(i)->Value(), AfterFile(i, kFactoryBank[p].values[i]))
          << kNames[p] << " " << i;
    // This repeats the waveform rule directly: oscillator 1's waveform comes back as an exact
    // index over 35, with no float narrowing.
    EXPECT_EQ(fresh.GetParam(kOsc1Waveform)->Value(),
              std::floor(35 * kFactoryBank[p].values[kOsc1Waveform] + 0.5) / 35);
  }
}
