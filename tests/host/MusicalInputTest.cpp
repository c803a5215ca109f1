// Musical input to render: note names, beat and bar times at a tempo, and
// MIDI channels played by their own instances; the programs listing and the
// warnings about a damaged preset file, line by line.
#include "HostRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace hosttest;

namespace {

// A type-0 Standard MIDI File from (delta pulses, three bytes) events at 96
// pulses per quarter, 120 bpm.
std::string Smf(const std::vector<std::pair<int, std::vector<unsigned char>>>& events) {
  std::string track;
  for (const auto& [delta, bytes] : events) {
    track += char(delta & 0x7F); // deltas below 128 here
    track.append(bytes.begin(), bytes.end());
  }
  track += std::string("\0\xFF\x2F\0", 4);
  std::string file("MThd\0\0\0\6\0\0\0\1\0\x60MTrk", 18);
  for (int shift = 24; shift >= 0; shift -= 8)
    file += char((track.size() >> shift) & 0xFF);
  return file + track;
}

std::string RenderFile(const ScratchDir& dir, const std::string& name,
                       std::vector<std::string> args) {
  const std::string out = dir.Path(name);
  args.insert(args.begin(), "render");
  args.push_back("-o");
  args.push_back(out);
  const RunResult run = RunHost(args);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  return out;
}

} // namespace

// Beat and bar times against seconds: the render ends one frame after the
// last note off (no tail), so its length gives the note-off time.
TEST(HostMusicalInput, BeatAndBarTimesFollowTheTempo) {
  ScratchDir dir;
  struct Case {
    const char* bpm;
    const char* start;
    const char* length;
    double endSeconds;
  };
  const Case cases[] = {
      {"120", "1.1.1", "b:1", 0.5},
      {"120", "2.1.1", "1/4", 2.5},
      {"150", "2.3.1", "1/16", 2.4 + 0.1},
      {"150", "1.1.3", "b:0.5", 0.2 + 0.2},
      {"140", "b:3", "3/8", (3 + 1.5) * 60.0 / 140},
      {"90", "0.25s", "0.5", 0.75},
      {"174", "3/4", "1/8", (3 + 0.5) * 60.0 / 174},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.bpm) + " " + c.start + " " + c.length);
    const std::string note = std::string("36,") + c.start + "," + c.length + ",100";
    const Wav wav =
        ReadWav(RenderFile(dir, "t.wav", {"--bpm", c.bpm, "--note", note, "--tail", "0"}));
    EXPECT_EQ(wav.frames, std::llround(c.endSeconds * 44100) + 1);
  }
  // A note list takes the same times.
  const std::string list = dir.Write("bars.txt", "C3 1.1.1 1/16 120\nC3 2.1.1 1/16 120\n");
  const Wav wav =
      ReadWav(RenderFile(dir, "l.wav", {"--bpm", "150", "--notes", list, "--tail", "0"}));
  EXPECT_EQ(wav.frames, std::llround(1.7 * 44100) + 1);
}

// A note name plays the same key as its number (C5 = 60, C0 = 0); a
// neighbouring key plays something else.
TEST(HostMusicalInput, NoteNamesAreTheirNumbers) {
  ScratchDir dir;
  const std::vector<std::pair<std::string, std::string>> pairs = {
      {"C5", "60"},  {"c5", "60"},  {"F#2", "30"},  {"Bb0", "10"}, {"C0", "0"},
      {"B#4", "60"}, {"Cb5", "59"}, {"G10", "127"}, {"A4", "57"},
  };
  // A pitched program: the key decides the pitch.
  auto render = [&](const std::string& key, const std::string& name) {
    return ReadFile(RenderFile(
        dir, name,
        {"--program", "Basic Sine wave", "--note", key + ",0,0.1,100", "--tail", "0.1"}));
  };
  for (const auto& [name, number] : pairs) {
    SCOPED_TRACE(name);
    EXPECT_EQ(render(name, "a.wav"), render(number, "b.wav"));
  }
  EXPECT_NE(render("C5", "a.wav"), render("61", "b.wav"));
}

// Two channels through two instances: the mix is the sum of each channel
// rendered alone through its program.
TEST(HostMusicalInput, MappedChannelsAreMixedInstances) {
  ScratchDir dir;
  const std::vector<unsigned char> kickOn = {0x99, 36, 110}, kickOff = {0x89, 36, 0};
  const std::vector<unsigned char> bassOn = {0x91, 40, 100}, bassOff = {0x81, 40, 0};
  const std::string both = dir.Write(
      "both.mid",
      Smf({{0, kickOn}, {0, bassOn}, {48, kickOff}, {48, bassOff}, {0, kickOn}, {48, kickOff}}));
  const std::string kick =
      dir.Write("kick.mid", Smf({{0, kickOn}, {48, kickOff}, {48, kickOn}, {48, kickOff}}));
  const std::string bass = dir.Write("bass.mid", Smf({{0, bassOn}, {96, bassOff}}));
  const std::vector<std::string> mapping = {"--channel-program", "10=Gabber Kick 1",
                                            "--channel-program", "2=Fusion Bass 1"};
  auto render = [&](const std::string& midi, const std::string& name) {
    std::vector<std::string> args = {"--midi", midi, "--tail", "0.5"};
    args.insert(args.end(), mapping.begin(), mapping.end());
    return ReadWav(RenderFile(dir, name, args));
  };
  const Wav mix = render(both, "mix.wav"), kickAlone = render(kick, "kick.wav"),
            bassAlone = render(bass, "bass.wav");
  ASSERT_EQ(mix.frames, kickAlone.frames);
  ASSERT_LT(bassAlone.frames, mix.frames);
  double difference = 0.0, bassEnergy = 0.0;
  for (size_t i = 0; i < mix.samples.size(); ++i) {
    const float b = i < bassAlone.samples.size() ? bassAlone.samples[i] : 0.0f;
    difference = std::max(difference, double(std::fabs(mix.samples[i] - kickAlone.samples[i] - b)));
    bassEnergy += double(b) * b;
  }
  // Below -80 dBFS: the instances share the process's noise generator, so a
  // noise oscillator draws other values beside a second instance.
  EXPECT_LT(difference, 1e-4);
  EXPECT_GT(bassEnergy, 1.0); // the bass instance is heard in the mix

  // Without a mapping both channels play the one default instance: another sound.
  const Wav single = ReadWav(RenderFile(dir, "single.wav", {"--midi", both, "--tail", "0.5"}));
  ASSERT_EQ(single.samples.size(), mix.samples.size());
  EXPECT_NE(single.samples, mix.samples);
}

TEST(HostMusicalInput, ProgramsAreListedBySection) {
  const RunResult run = RunHost({"programs"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> headings;
  int rows = 0, expectedNumber = 0;
  std::string previous;
  for (const std::string& line : Lines(run.out)) {
    if (line.empty()) continue;
    if (line[0] != ' ') {
      headings.push_back(line);
      previous = line;
      continue;
    }
    // "  %3d  name", numbered in order; a section's own program opens it.
    EXPECT_EQ(std::stoi(line.substr(0, 5)), expectedNumber++) << line;
    const std::string name = line.substr(7);
    if (!previous.empty()) {
      EXPECT_EQ(name, "#" + previous + "#");
    }
    previous.clear();
    ++rows;
  }
  EXPECT_EQ(rows, 128);
  EXPECT_EQ(headings,
            (std::vector<std::string>{"BASIC BASSDRUMS", "HARDCORE BASSDRUMS",
                                      "DRUM AND FX SECTION", "BASS SECTION", "STRING SECTION",
                                      "BRASS SECTION", "PAD SECTION", "SYNTH SOUNDS"}));
}

// info: the display column starts at the same place on every parameter row,
// also after the longest names.
TEST(HostMusicalInput, InfoAlignsParameterColumns) {
  const RunResult run = RunHost({"info", "--set", "Kick/drum transpose mode=1"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> rows;
  bool inside = false;
  for (const std::string& line : Lines(run.out)) {
    if (line.rfind("parameters (", 0) == 0)
      inside = true;
    else if (inside && line.empty())
      break;
    else if (inside)
      rows.push_back(line);
  }
  ASSERT_EQ(rows.size(), 105u);
  size_t longest = 0;
  for (const std::string& row : rows)
    longest = std::max(longest, row.find("  ", 7) - 7); // name length
  for (const std::string& row : rows) {
    ASSERT_GT(row.size(), 7 + longest + 2) << row;
    EXPECT_EQ(row.substr(7 + longest, 2), "  ") << row;
    EXPECT_NE(row[7 + longest + 2], ' ') << row; // the display value starts here
  }
  EXPECT_GT(longest, 20u); // names longer than the old fixed column
}

TEST(HostMusicalInput, PresetWarningsNameEachLine) {
  ScratchDir dir;
  const std::string file = dir.Write("p.gw", "Name = A name longer than thirty-two characters;\n"
                                             "Osc1OnOff = 1;\n"
                                             "OscWaveform1 = Blub;\n"
                                             "OscFreq1 = half;\n"
                                             "OscVolume1 = 1.7;\n"
                                             "Cutoff = 0.3;\n");
  const RunResult run = RunHost({"info", "--preset", file});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const std::vector<std::string> expected = {
      "thudmaker: warning: preset file '" + file +
          "': 1 line ignored, 2 values read as 0, 1 value clamped, 100 keys missing (parameters "
          "the file does not set keep the record defaults)",
      "thudmaker: warning:   line 1: name cut to its first 32 characters: 'A name longer than "
      "thirty-two ch'",
      "thudmaker: warning:   line 3: OscWaveform1: unknown name 'Blub', read as 'Sine'",
      "thudmaker: warning:   line 4: OscFreq1: 'half' is not a number, read as 0",
      "thudmaker: warning:   line 5: OscVolume1: 1.7 clamped to 1",
      "thudmaker: warning:   line 6: expected key 'OscSat1', found key 'Cutoff': ignored, the "
      "parameter keeps its record default",
      "thudmaker: warning:   the file ends at line 6: 100 keys from 'OscPan1' on keep the record "
      "defaults",
  };
  EXPECT_EQ(Lines(run.err), expected);
  // A file the writer made loads without a word.
  const std::string saved = dir.Path("saved.gw");
  ASSERT_EQ(RunHost({"save-preset", "--program", "30", "-o", saved}).exitCode, 0);
  const RunResult clean = RunHost({"info", "--preset", saved});
  ASSERT_EQ(clean.exitCode, 0);
  EXPECT_EQ(clean.err, "");
}

// The demo inputs in tools/ render as the main job uses them: the note lists
// at 140 bpm, and the MIDI file with notes on both mapped channels (a mapped
// channel without notes would be warned about).
TEST(HostMusicalInput, ShippedDemoInputsRender) {
  ScratchDir dir;
  const std::string tools = std::string(THUD_SOURCE_DIR) + "/tools/";
  const Wav kick = ReadWav(RenderFile(
      dir, "kick.wav", {"--bpm", "140", "--notes", tools + "demo-kick.txt", "--tail", "0"}));
  // Last kick: bar 2 beat 4 plus half a beat = 7.5 beats.
  EXPECT_EQ(kick.frames, std::llround(7.5 * 60.0 / 140.0 * 44100) + 1);
  const std::string out = dir.Path("mix.wav");
  const RunResult run =
      RunHost({"render", "--midi", tools + "demo.mid", "--channel-program", "10=Gabber Kick 1",
               "--channel-program", "2=Fusion Bass 1", "--tail", "0", "-o", out});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // Four bars at 150 bpm; the last bass note ends 3/8 beat after the last off-beat.
  EXPECT_EQ(ReadWav(out).frames, std::llround((15.5 + 0.375) * 0.4 * 44100) + 1);
}
