// thudmaker render: lengths, format and finiteness of what it writes.
#include "HostRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>

using namespace hosttest;

namespace {

// Rounds seconds times rate to the nearest whole frame; 0.8 s at 44100 Hz gives 35280.
int64_t Frames(double seconds, int rate) {
  return std::llround(seconds * rate);
}

// Requires 32-bit float stereo, with format tag 3 (IEEE float) or 0xFFFE (extensible), the given
// rate and an exact frame count. Samples are interleaved, so there are two per frame, and every
// one must be finite.
void ExpectStereoFloat(const Wav& wav, int rate, int64_t frames) {
  EXPECT_TRUE(wav.formatTag == 3 || wav.formatTag == 0xFFFE) << wav.formatTag;
  EXPECT_EQ(wav.channels, 2);
  EXPECT_EQ(wav.bitsPerSample, 32);
  EXPECT_EQ(wav.sampleRate, rate);
  EXPECT_EQ(wav.frames, frames);
  ASSERT_EQ(int64_t(wav.samples.size()), frames * 2);
  for (float sample : wav.samples)
    ASSERT_TRUE(std::isfinite(sample));
}

// A MIDI file written through libsmf, loaded at run time so that the test
// binary needs no link-time dependency on it.
class SmfWriter {
public:
  // When libsmf.so.0 cannot be opened, every pointer stays null and Ready() reports false. A
  // symbol dlsym cannot find is left null too.
  SmfWriter() {
    lib = dlopen("libsmf.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return;
    Bind(smfNew, "smf_new");
    Bind(smfSetPpqn, "smf_set_ppqn");
    Bind(trackNew, "smf_track_new");
    Bind(addTrack, "smf_add_track");
    Bind(eventFromPointer, "smf_event_new_from_pointer");
    Bind(addEventPulses, "smf_track_add_event_pulses");
    Bind(save, "smf_save");
    Bind(smfDelete, "smf_delete");
  }
  ~SmfWriter() {
    if (lib) dlclose(lib);
  }
  // Checks only the library handle and the create, save and delete entry points.
  bool Ready() const { return lib && smfNew && save && smfDelete; }

  struct Event {
    int track;
    int pulses;
    std::vector<unsigned char> bytes;
  };

  // Appends `tracks` tracks in order, so Event::track indexes them from 0. Each event is placed at
  // its pulse time, so events may be listed out of time order. Returns false when creating the
  // file, setting the ppqn or building an event fails, and otherwise returns whether smf_save
  // succeeded.
  bool Write(const std::string& path, int ppqn, int tracks, const std::vector<Event>& events) {
    void* smf = smfNew();
    if (!smf || smfSetPpqn(smf, ppqn) != 0) return false;
    std::vector<void*> trackList;
    for (int t = 0; t < tracks; ++t) {
      trackList.push_back(trackNew());
      addTrack(smf, trackList.back());
    }
    for (const Event& event : events) {
      // The event builder takes a non-const pointer, so it gets a local copy of the bytes rather
      // than the caller's const vector.
      std::vector<unsigned char> bytes = event.bytes;
      void* e = eventFromPointer(bytes.data(), int(bytes.size()));
      if (!e) return false;
      // event.track must be below `tracks`, or the index runs past trackList.
      addEventPulses(trackList[size_t(event.track)], e, event.pulses);
    }
    const bool ok = save(smf, path.c_str()) == 0;
    smfDelete(smf);
    return ok;
  }

private:
  // Casts the dlsym result to the member's function-pointer type; a missing symbol gives null.
  template <typename F> void Bind(F& function, const char* name) {
    function = reinterpret_cast<F>(dlsym(lib, name));
  }
  void* lib = nullptr;
  void* (*smfNew)() = nullptr;
  int (*smfSetPpqn)(void*, int) = nullptr;
  void* (*trackNew)() = nullptr;
  void (*addTrack)(void*, void*) = nullptr;
  void* (*eventFromPointer)(void*, int) = nullptr;
  void (*addEventPulses)(void*, void*, int) = nullptr;
  int (*save)(void*, const char*) = nullptr;
  void (*smfDelete)(void*) = nullptr;
};

// Builds a MIDI tempo meta event: FF 51 03 and then the microseconds per quarter note as 24 bits,
// big-endian. 500000 (120 bpm) is 0x07A120, so the bytes are 07 A1 20.
std::vector<unsigned char> Tempo(int microsecondsPerQuarter) {
  return {0xFF,
          0x51,
          0x03,
          (unsigned char)(microsecondsPerQuarter >> 16),
          (unsigned char)(microsecondsPerQuarter >> 8),
          (unsigned char)microsecondsPerQuarter};
}

} // namespace

// A note list file: the render ends tail seconds after the last note off.
TEST(HostRender, NoteListLengthIsLastNoteOffPlusTail) {
  ScratchDir dir;
  // Lines are key, start, length and velocity, separated by spaces or tabs. Blank lines and text
  // after '#' are skipped. The notes end at 0.25, 1.0 and 0.875 s, so the last note off is at 1.0
  // s.
  const std::string notes = dir.Write("notes.txt", "# kick pattern\n"
                                                   "36 0     0.25 127\n"
                                                   "\n"
                                                   "38\t0.5\t0.5\t100   # snare, ends at 1.0\n"
                                                   "36 0.75 0.125 90\n");
  struct Case {
    int rate;
    const char* tail;
    double tailSeconds;
  };
  for (const Case& c : {Case{44100, "1.5", 1.5}, Case{48000, "0.25", 0.25}, Case{22050, "0", 0}}) {
    SCOPED_TRACE(c.rate);
    const std::string out = dir.Path("out" + std::to_string(c.rate) + ".wav");
    const RunResult run = RunHost({"render", "--notes", notes, "--rate", std::to_string(c.rate),
                                   "--tail", c.tail, "-o", out});
    ASSERT_FALSE(run.signaled);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // With no tail one frame past the note off is rendered so it is delivered.
    const int64_t expected = c.tailSeconds > 0 ? Frames(1.0, c.rate) + Frames(c.tailSeconds, c.rate)
                                               : Frames(1.0, c.rate) + 1;
    ExpectStereoFloat(ReadWav(out), c.rate, expected);
  }
}

// --note values, both process callbacks, fixed and varying blocks.
TEST(HostRender, NoteOptionsWithEveryProcessingMode) {
  ScratchDir dir;
  struct Mode {
    std::vector<std::string> options;
  };
  // Each option set (64-bit processing, fixed blocks, varying blocks) must give the same length as
  // the default.
  const std::vector<Mode> modes = {
      {{}},
      {{"--float64"}},
      {{"--block", "64"}},
      {{"--block", "1000", "--block-varying", "12345"}},
      {{"--block-varying", "7", "--float64"}},
  };
  for (int rate : {44100, 96000}) {
    for (size_t m = 0; m < modes.size(); ++m) {
      SCOPED_TRACE(testing::Message() << "rate " << rate << " mode " << m);
      const std::string out = dir.Path("note.wav");
      std::vector<std::string> args = {"render",
                                       "--note",
                                       "48,0.1,0.4,100",
                                       "--note",
                                       "55,0.2,0.6,80",
                                       "--rate",
                                       std::to_string(rate),
                                       "-o",
                                       out};
      args.insert(args.end(), modes[m].options.begin(), modes[m].options.end());
      const RunResult run = RunHost(args);
      ASSERT_FALSE(run.signaled);
      ASSERT_EQ(run.exitCode, 0) << run.err;
      // The later note ends at 0.2 + 0.6 = 0.8 s, and with no --tail a second of tail follows. At
      // 44100 Hz that is 35280 + 44100 = 79380 frames.
      ExpectStereoFloat(ReadWav(out), rate, Frames(0.8, rate) + Frames(1.0, rate));
    }
  }
}

// Notes from several sources are merged; the longest one decides the end.
TEST(HostRender, NoteFilesAndNoteOptionsCombine) {
  ScratchDir dir;
  const std::string a = dir.Write("a.txt", "60 0 0.5 100\n");
  const std::string b = dir.Write("b.txt", "64 1 0.5 100\n");
  const std::string out = dir.Path("mix.wav");
  // The notes end at 0.5 s (a.txt), 1.5 s (b.txt) and 0.5 s (--note). The latest, 1.5 s, plus the
  // 0.5 s tail gives 66150 + 22050 = 88200 frames.
  const RunResult run = RunHost({"render", "--notes", a, "--notes", b, "--note", "67,0.2,0.3,64",
                                 "--tail", "0.5", "-o", out});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ExpectStereoFloat(ReadWav(out), 44100, Frames(1.5, 44100) + Frames(0.5, 44100));
}

// A Standard MIDI File with two tracks, notes on several channels, a
// velocity-0 note off and a tempo change: event times follow the tempo map.
TEST(HostRender, MidiFileFollowsTheTempoMap) {
  SmfWriter writer;
  // The test fails rather than skips when libsmf cannot be loaded.
  ASSERT_TRUE(writer.Ready()) << "libsmf not loadable";
  ScratchDir dir;
  const std::string midi = dir.Path("song.mid");
  // 96 pulses per quarter; 60 bpm for the first quarter, then 120 bpm.
  //   pulse  48 -> 0.5 s, 96 -> 1.0 s, 144 -> 1.25 s, 240 -> 1.75 s
  ASSERT_TRUE(writer.Write(midi, 96, 2,
                           {
                               {0, 0, Tempo(1000000)},
                               {0, 96, Tempo(500000)},
                               {0, 48, {0x92, 36, 120}},
                               {0, 144, {0x82, 36, 0}},
                               {1, 96, {0x99, 40, 100}},
                               {1, 240, {0x99, 40, 0}},
                           }));
  for (int rate : {44100, 48000}) {
    SCOPED_TRACE(rate);
    const std::string out = dir.Path("song.wav");
    const RunResult run =
        RunHost({"render", "--midi", midi, "--rate", std::to_string(rate), "-o", out});
    ASSERT_FALSE(run.signaled);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The last event, the velocity-0 note on for key 40, is at 1.75 s, and the default one-second
    // tail follows. At 44100 Hz that is 77175 + 44100 = 121275 frames.
    ExpectStereoFloat(ReadWav(out), rate, Frames(1.75, rate) + Frames(1.0, rate));
  }
}

// A note that is never released ends with the input (the last MIDI event).
TEST(HostRender, MidiNoteWithoutNoteOffEndsWithTheInput) {
  SmfWriter writer;
  ASSERT_TRUE(writer.Ready()) << "libsmf not loadable";
  ScratchDir dir;
  const std::string midi = dir.Path("hanging.mid");
  // 120 bpm default: pulse 192 = 1.0 s, 288 = 1.5 s.
  ASSERT_TRUE(writer.Write(
      midi, 96, 1, {{0, 0, {0x90, 60, 100}}, {0, 192, {0x90, 64, 100}}, {0, 288, {0x80, 64, 64}}}));
  const std::string out = dir.Path("hanging.wav");
  const RunResult run = RunHost({"render", "--midi", midi, "--tail", "0.5", "-o", out});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  ExpectStereoFloat(ReadWav(out), 44100, Frames(1.5, 44100) + Frames(0.5, 44100));
}

TEST(HostRender, ProgressOnRequest) {
  ScratchDir dir;
  const std::string out = dir.Path("p.wav");
  // --progress writes "rendering" and a final "100%" to stderr.
  const RunResult run = RunHost({"render", "--note", "60,0,0.5,100", "--progress", "-o", out});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("rendering"), std::string::npos);
  EXPECT_NE(run.err.find("100%"), std::string::npos);
  // Without --progress and without a terminal: nothing on stderr.
  const RunResult quiet = RunHost({"render", "--note", "60,0,0.5,100", "-o", out});
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(quiet.err, "");
}

// State options before a render: a program by number, parameters by name.
TEST(HostRender, ProgramAndParameterOptionsAreAccepted) {
  ScratchDir dir;
  const std::string out = dir.Path("state.wav");
  const RunResult run =
      RunHost({"render", "--note", "60,0,0.25,100", "--program", "5", "--set", "Osc1 pan=0.3",
               "--set", "Osc1 volume=1", "--tail", "0.25", "-o", out});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The note ends at 0.25 s, and the 0.25 s tail makes 0.5 s, which is 22050 frames.
  ExpectStereoFloat(ReadWav(out), 44100, Frames(0.5, 44100));
}
