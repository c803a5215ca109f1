/*
 * Checks the synth voice through the VoiceRig harness, which sets normalised parameters, feeds
 * note events at frame positions and renders blocks into left, right and bass buffers. Pitch is
 * measured by zero crossings and level by peaks. Exactness is checked by comparing whole renders
 * sample for sample across block sizes and start offsets. Other tests push random and extreme
 * settings to check that output stays finite and bounded, and count heap allocations during
 * rendering. The rest test the per-oscillator filters, the derived tuning ratios and the note's
 * start and release rules directly.
 */
#include "VoiceHarness.h"
#include "support/AllocationCounter.h"

#include "synth/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

using namespace synthtest;
using namespace testsupport;

namespace {

// One oscillator (sine), pitch envelope off, envelopes held open: a clean tone.
void CleanTone(VoiceRig& rig, double waveformSelector = 0.0) {
  rig.Set(kPitchEnvOn, 0.0);
  rig.Set(kOsc2On, 0.0);
  rig.Set(kOsc3On, 0.0);
  rig.Set(kOsc1Waveform, waveformSelector);
  rig.Set(kVolumeEnvSustain, 1.0);
  rig.Set(kFilterEnvSustain, 1.0);
}

// Every feature switched on, for comparisons that must be exact.
void RichVoice(VoiceRig& rig) {
  rig.Set(kOsc1Waveform, 1.0 / 35);  // Sawtooth
  rig.Set(kOsc2Waveform, 25.0 / 35); // User5
  rig.Set(kOsc3Waveform, 6.0 / 35);  // WhiteNoize
  rig.Set(kOsc2InvertWaveform, 1.0);
  rig.Set(kOsc3Volume, 0.3);
  // Per-oscillator settings differ from oscillator to oscillator, so any mix-up of one
  // oscillator's state with another's would change the output that exact comparisons check.
  for (int osc = 0; osc < kNumOscillators; ++osc) {
    rig.Set(OscParam(osc, kOscSaturation), 0.2 + 0.2 * osc);
    rig.Set(OscParam(osc, kOscPan), 0.2 + 0.3 * osc);
    rig.Set(OscParam(osc, kOscFilterType), 0.3 * osc);
    rig.Set(OscParam(osc, kOscFilterCutoff), 0.8);
    rig.Set(OscParam(osc, kOscFilterRezo), 0.6);
    rig.Set(OscParam(osc, kOscLfoFreq), 0.2 + 0.1 * osc);
    rig.Set(OscParam(osc, kOscLfoRing), 0.4);
    rig.Set(OscParam(osc, kOscLfoTune), 0.5);
    rig.Set(OscParam(osc, kOscLfoFilter), 0.3);
    rig.Set(OscParam(osc, kOscTune), 0.3 + 0.2 * osc);
    rig.Set(OscParam(osc, kOscPitch), 0.25 + 0.25 * osc);
  }
  rig.Set(kOsc2InvertFilterEnv, 1.0);
  rig.Set(kVolumeEnvAttack, 0.01);
  rig.Set(kVolumeEnvRelease, 0.02);
  rig.Set(kFilterEnvAttack, 0.003);
  rig.Set(kFilterEnvRelease, 0.03);
  rig.Set(kBassLayerAmount, 0.5);
  rig.Set(kBassLayerClick, 0.7);
  rig.Set(kUnisonVoices, 1.0);
  rig.Set(kUnisonDetune, 0.4);
  rig.Set(kFmAmount, 0.3);
  rig.Set(kPitchDown, 0.2);
}

// Checks all three buses frame by frame over the left buffer's length, so right and bass must be
// at least that long.
bool AllFinite(const Output& out) {
  for (size_t i = 0; i < out.left.size(); ++i)
    if (!std::isfinite(out.left[i]) || !std::isfinite(out.right[i]) || !std::isfinite(out.bass[i]))
      return false;
  return true;
}

// The largest magnitude in [from, to), clipped to the vector's end. It is 0 for an empty range.
double Peak(const std::vector<double>& x, size_t from, size_t to) {
  double m = 0.0;
  for (size_t i = from; i < to && i < x.size(); ++i)
    m = std::max(m, std::fabs(x[i]));
  return m;
}

} // namespace

class VoiceAtRate : public ::testing::TestWithParam<double> {};

TEST_P(VoiceAtRate, PitchByZeroCrossings) {
  const double sr = GetParam();
  const long long frames = static_cast<long long>(sr);
  // The measuring window runs from 0.3 s to 0.95 s, past the start of the note.
  const size_t from = static_cast<size_t>(0.3 * sr), to = static_cast<size_t>(0.95 * sr);
  struct Case {
    int note;
    double kickMode, transpose, oscPitch;
    double expectedHz;
  } cases[] = {
      {69, 0.0, 0.5, 0.5, 880.0 * 1.059463094359},  {57, 0.0, 0.5, 0.5, 440.0 * 1.059463094359},
      {69, 0.0, 1.0, 0.5, 1760.0 * 1.059463094359}, // transpose x2
      {69, 0.0, 0.5, 0.0, 440.0 * 1.059463094359},  // oscillator pitch x0.5
      {36, 1.0, 0.5, 0.5, 44.0 * 1.059463094359},   // kick/drum mode
      {60, 1.0, 0.5, 0.5, 44.0 * 1.059463094359},
  };
  for (const Case& c : cases) {
    VoiceRig rig(sr, 512);
    CleanTone(rig);
    rig.Set(kKickDrumMode, c.kickMode);
    rig.Set(kGlobalTranspose, c.transpose);
    rig.Set(kOsc1Pitch, c.oscPitch);
    rig.Set(kBassLayerAmount, 1.0);
    Output out = rig.Run(frames, 512, {{0, true, c.note, 100}});
    EXPECT_NEAR(MeasureFrequency(out.left, from, to, sr), c.expectedHz, c.expectedHz * 2e-4)
        << "note " << c.note;
    // The bass layer follows note and transpose, not the oscillator pitch.
    const double bassHz = c.expectedHz / (c.oscPitch < 0.5 ? c.oscPitch + 0.5 : 2 * c.oscPitch);
    EXPECT_NEAR(MeasureFrequency(out.bass, from, to, sr), bassHz, bassHz * 2e-4) << c.note;
  }
}

TEST_P(VoiceAtRate, TransposeChangeRetunesSoundingNotes) {
  const double sr = GetParam();
  VoiceRig rig(sr, 256);
  CleanTone(rig);
  Output first = rig.Run(static_cast<long long>(0.5 * sr), 256, {{0, true, 69, 127}});
  // Transpose 0 is ratio 0.5 (OctaveRatioFromValue(0.0)). The sounding voice must drop to half
  // frequency without a new note-on, measured from frame 100 of the next run.
  rig.Set(kGlobalTranspose, 0.0); // x0.5, applied at once to the sounding voice
  Output second = rig.Run(static_cast<long long>(0.5 * sr), 256, {});
  const double f = 880.0 * 1.059463094359;
  EXPECT_NEAR(MeasureFrequency(first.left, size_t(0.2 * sr), size_t(0.5 * sr), sr), f, f * 3e-4);
  EXPECT_NEAR(MeasureFrequency(second.left, 100, size_t(0.5 * sr), sr), f / 2, f * 3e-4);
}

TEST_P(VoiceAtRate, StartOffsetShiftsTheNoteExactly) {
  const double sr = GetParam();
  const long long length = 6000;
  const long long releaseAfter = 2500;
  // Each render uses a fresh rig and reseeds the random source, so the noise oscillator repeats
  // exactly. The note-off always comes releaseAfter frames after the start.
  auto render = [&](int block, long long start, int offsetOverride) {
    VoiceRig rig(sr, 4096);
    RichVoice(rig);
    Grindwerk::RandomSeed(99);
    std::vector<Event> events = {{start, true, 45, 90}, {start + releaseAfter, false, 45, 0}};
    // The override starts voice 0 directly with the given offset and drops the note-on event, but
    // keeps the note-off.
    if (offsetOverride != 0) {
      // Start by hand with a raw (negative) offset in the first block.
      rig.notes[0].Start(45, 90, offsetOverride);
      events.erase(events.begin());
    }
    return rig.Run(start + length, block, events);
  };
  const Output reference = render(64, 0, 0);
  ASSERT_GT(Peak(reference.left, 0, size_t(length)), 0.01);
  ASSERT_GT(Peak(reference.bass, 0, size_t(length)), 0.01);

  // Every block size and start frame must give zeros before the start and then exactly the
  // reference shifted by start. Starts 63, 64, 65 and 4095 fall on and beside block edges.
  for (int block : {1, 2, 3, 17, 64, 100, 512, 4096}) {
    for (long long start : {0LL, 1LL, 7LL, 63LL, 64LL, 65LL, 1000LL, 4095LL}) {
      const Output out = render(block, start, 0);
      bool same = true;
      for (long long i = 0; i < start && same; ++i)
        same =
            out.left[size_t(i)] == 0.0 && out.right[size_t(i)] == 0.0 && out.bass[size_t(i)] == 0.0;
      for (long long i = 0; i < length && same; ++i) {
        const size_t a = size_t(start + i), r = size_t(i);
        same = out.left[a] == reference.left[r] && out.right[a] == reference.right[r] &&
               out.bass[a] == reference.bass[r];
      }
      // On a mismatch, finds the first frame where left or bass differs, for the failure message.
      if (!same) {
        long long firstBad = -1;
        for (long long i = 0; i < length && firstBad < 0; ++i)
          if (out.left[size_t(start + i)] != reference.left[size_t(i)] ||
              out.bass[size_t(start + i)] != reference.bass[size_t(i)])
            firstBad = i;
        ADD_FAILURE() << "block " << block << " start " << start << " differs from frame "
                      << firstBad;
      }
    }
  }
  // A negative start offset is treated as 0.
  const Output negative = render(64, 0, -5);
  EXPECT_EQ(negative.left, reference.left);
  EXPECT_EQ(negative.bass, reference.bass);
}

TEST_P(VoiceAtRate, IdleAfterTheLongerRelease) {
  const double sr = GetParam();
  VoiceRig rig(sr, 128);
  rig.Set(kVolumeEnvRelease, 0.1); // 0.1 s
  rig.Set(kFilterEnvRelease, 0.3); // 0.3 s
  const long long off = static_cast<long long>(0.2 * sr);
  // The note-off falls on the last frame of this run, so the release runs in the following ones.
  Output out = rig.Run(off, 128, {{0, true, 40, 127}, {off - 1, false, 40, 0}});
  EXPECT_FALSE(rig.AllIdle());
  // Released: the filter envelope keeps the voice busy for 0.3 s.
  Output tail = rig.Run(static_cast<long long>(0.28 * sr), 128, {});
  EXPECT_FALSE(rig.AllIdle());
  // At 0.28 s after the note-off the 0.1 s volume release is over. From 0.11 s into the tail the
  // main output is exactly zero, even though the voice is still busy.
  EXPECT_EQ(rig.notes[0].VolumeEnvelope().stage, ADSR::kIdle);
  EXPECT_EQ(Peak(tail.left, size_t(0.11 * sr), tail.left.size()), 0.0);
  // 0.28 + 0.03 = 0.31 s passes the 0.3 s filter release, so only now may the voice be idle.
  rig.Run(static_cast<long long>(0.03 * sr), 128, {});
  EXPECT_TRUE(rig.AllIdle());
  EXPECT_TRUE(AllFinite(out));
  EXPECT_GT(Peak(out.left, 0, out.left.size()), 0.05);
}

TEST_P(VoiceAtRate, ClickAndBassLeaveNothingBehind) {
  // Oscillators off: the main buses carry only the click. After the 200 ms
  // click window, and after switching the bass layer off, the buses must be
  // silent however the blocks fall.
  const double sr = GetParam();
  for (int block : {64, 333}) {
    VoiceRig rig(sr, block);
    for (int osc = 0; osc < kNumOscillators; ++osc)
      rig.Set(OscParam(osc, kOscOn), 0.0);
    rig.Set(kBassLayerClick, 1.0);
    rig.Set(kBassLayerAmount, 0.5);
    rig.Set(kVolumeEnvSustain, 1.0);
    Output out = rig.Run(static_cast<long long>(0.3 * sr), block, {{0, true, 40, 127}});
    // 0.001 * sr frames, plus the 200 ms window, plus one frame: at 44100 Hz that is 44 + 8820 + 1
    // = 8865.
    const size_t clickEnd = size_t(0.001 * sr) + size_t(0.2 * sr) + 1;
    EXPECT_GT(Peak(out.left, 0, size_t(0.005 * sr)), 0.1);
    EXPECT_EQ(Peak(out.left, clickEnd, out.left.size()), 0.0) << block;
    // The click reaches both sides equally.
    EXPECT_EQ(out.left, out.right);
    EXPECT_GT(Peak(out.bass, clickEnd, out.bass.size()), 0.1);
    rig.Set(kBassLayerClick, 0.0);
    rig.Set(kBassLayerAmount, 0.0);
    // 2 * block + 5 frames covers two full blocks and a partial one.
    Output later = rig.Run(2 * block + 5, block, {});
    EXPECT_EQ(Peak(later.bass, 0, later.bass.size()), 0.0) << block;
    EXPECT_EQ(Peak(later.left, 0, later.left.size()), 0.0) << block;
  }
}

TEST_P(VoiceAtRate, BalanceAndVelocity) {
  const double sr = GetParam();
  VoiceRig hardLeft(sr, 256), centre(sr, 256), soft(sr, 256);
  for (VoiceRig* rig : {&hardLeft, &centre, &soft})
    CleanTone(*rig);
  hardLeft.Set(kOsc1Pan, 0.0);
  const long long frames = static_cast<long long>(0.2 * sr);
  Output l = hardLeft.Run(frames, 256, {{0, true, 60, 127}});
  Output c = centre.Run(frames, 256, {{0, true, 60, 127}});
  // 127 / 2 is 63 in integer arithmetic, so a linear velocity gain gives a peak ratio of 63 / 127.
  Output s = soft.Run(frames, 256, {{0, true, 60, 127 / 2}});
  EXPECT_GT(Peak(l.left, 0, l.left.size()), 0.3);
  EXPECT_EQ(Peak(l.right, 0, l.right.size()), 0.0);
  // Centre: both sides at full level once the pan smoother has settled.
  for (size_t i = size_t(0.1 * sr); i < c.left.size(); ++i)
    ASSERT_NEAR(c.left[i], c.right[i], 1e-9 + 1e-9 * std::fabs(c.left[i]));
  EXPECT_NEAR(Peak(c.left, 0, c.left.size()), Peak(l.left, 0, l.left.size()), 1e-9);
  EXPECT_NEAR(Peak(s.left, 0, s.left.size()) / Peak(c.left, 0, c.left.size()), 63.0 / 127.0, 1e-9);
}

TEST_P(VoiceAtRate, RandomParameterSweepStaysFinite) {
  const double sr = GetParam();
  // Seeded from the sample rate, so each rate's sweep is repeatable.
  std::mt19937 rng(static_cast<unsigned>(sr));
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  VoiceRig rig(sr, 512, 6);
  const int block = 256;
  const int blocks = static_cast<int>(3.0 * sr / block);
  long long t = 0;
  double peak = 0.0;
  for (int b = 0; b < blocks; ++b) {
    for (int k = 0; k < 6; ++k) {
      // The % 72 keeps the index below 72 even if the product rounds up to 72.
      const int index = static_cast<int>(unit(rng) * 72) % 72; // every voice parameter
      const double r = unit(rng);
      // About 15% of settings each go to exactly 0 or exactly 1; the rest are uniform.
      rig.Set(index, r < 0.15 ? 0.0 : r > 0.85 ? 1.0 : unit(rng));
    }
    std::vector<Event> events;
    if (unit(rng) < 0.3)
      events.push_back(
          {t + int(unit(rng) * block), true, int(unit(rng) * 128), 1 + int(unit(rng) * 126)});
    if (unit(rng) < 0.3) {
      for (const Note& n : rig.notes)
        if (!n.IsIdle()) events.push_back({t + int(unit(rng) * block), false, n.NoteNumber(), 0});
    }
    Output out;
    // Block takes the absolute start frame t, so the buffers cover every frame up to t + block and
    // the peak is read from t on.
    out.left.assign(size_t(t + block), 0.0);
    out.right = out.left;
    out.bass = out.left;
    rig.Block(t, block, events, out);
    ASSERT_TRUE(AllFinite(out)) << "block " << b;
    peak = std::max({peak, Peak(out.left, size_t(t), size_t(t + block)),
                     Peak(out.right, size_t(t), size_t(t + block))});
    t += block;
  }
  EXPECT_LT(peak, 1e7);
}

TEST_P(VoiceAtRate, FullResonanceStaysBoundedAndRecovers) {
  const double sr = GetParam();
  VoiceRig rig(sr, 256);
  rig.Set(kOsc1Waveform, 2.0 / 35); // Pulse
  for (int osc = 0; osc < kNumOscillators; ++osc) {
    rig.Set(OscParam(osc, kOscFilterRezo), 1.0);
    // The three oscillators get filter types 0, 0.5 and 1.0.
    rig.Set(OscParam(osc, kOscFilterType), osc * 0.5);
    rig.Set(OscParam(osc, kOscLfoFreq), 1.0);
    rig.Set(OscParam(osc, kOscLfoFilter), 1.0);
  }
  rig.Set(kVolumeEnvSustain, 1.0);
  Output wild = rig.Run(static_cast<long long>(2 * sr), 256, {{0, true, 30, 127}});
  ASSERT_TRUE(AllFinite(wild));
  EXPECT_LT(Peak(wild.left, 0, wild.left.size()), 1e7);
  // Calm settings: the same voice is back to a normal level.
  for (int osc = 0; osc < kNumOscillators; ++osc) {
    rig.Set(OscParam(osc, kOscFilterRezo), 0.0);
    rig.Set(OscParam(osc, kOscLfoFilter), 0.0);
  }
  Output calm = rig.Run(static_cast<long long>(0.5 * sr), 256, {});
  ASSERT_TRUE(AllFinite(calm));
  // After 0.25 s of calm settings, the voice must be back below 6 and still sounding.
  EXPECT_LT(Peak(calm.left, size_t(0.25 * sr), calm.left.size()), 6.0);
  EXPECT_GT(Peak(calm.left, size_t(0.25 * sr), calm.left.size()), 0.01);
}

TEST_P(VoiceAtRate, RenderingAllocatesNothing) {
  const double sr = GetParam();
  VoiceRig rig(sr, 512, 4);
  RichVoice(rig);
  rig.Set(kOsc1Waveform, 30.0 / 35); // a user table
  const long long frames = static_cast<long long>(0.5 * sr);
  std::vector<Event> events = {{10, true, 40, 100},        {300, true, 52, 80},
                               {5000, false, 40, 0},       {7000, true, 64, 127},
                               {frames / 2, false, 52, 0}, {frames / 2 + 3, false, 64, 0}};
  Output out;
  out.left.assign(size_t(frames), 0.0);
  out.right = out.left;
  out.bass = out.left;
  // A warm-up run happens before counting starts, so one-time sizing is not counted.
  rig.Run(512, 512, {});      // sizes the rig's own scratch
  StartCountingAllocations(); // the counter itself sees allocations
  // volatile keeps this new and delete from being removed, so the counter must report exactly one.
  void* volatile probe = ::operator new(16);
  ::operator delete(probe);
  ASSERT_EQ(StopCountingAllocations(), 1u);
  StartCountingAllocations();
  // Each Block call gets the whole event list, spanning every block.
  for (long long b = 0; b + 512 <= frames; b += 512)
    rig.Block(b, 512, events, out);
  const size_t allocations = StopCountingAllocations();
  EXPECT_EQ(allocations, 0u);
  EXPECT_GT(Peak(out.left, 0, out.left.size()), 0.01);
}

INSTANTIATE_TEST_SUITE_P(Rates, VoiceAtRate, ::testing::Values(22050.0, 44100.0, 48000.0, 96000.0));

TEST(Note, UnisonCountNoteNamesAndStartRules) {
  Note n;
  struct {
    double v;
    int count;
  } unison[] = {{0.0, 1}, {0.49, 1}, {0.5, 2}, {1.0, 2}, {7.0, 2}, {-1.0, 1}};
  for (auto c : unison) {
    n.SetUnisonVoices(c.v);
    EXPECT_EQ(n.UnisonCount(), c.count) << c.v;
  }
  char text[16];
  // Note 60 is named C5 and 69 A5, and only 0 to 127 have names.
  EXPECT_TRUE(Note::NoteName(60, text, sizeof text));
  EXPECT_STREQ(text, "C5");
  EXPECT_TRUE(Note::NoteName(69, text, sizeof text));
  EXPECT_STREQ(text, "A5");
  EXPECT_TRUE(Note::NoteName(1, text, sizeof text));
  EXPECT_STREQ(text, "C#0");
  EXPECT_TRUE(Note::NoteName(127, text, sizeof text));
  EXPECT_STREQ(text, "G10");
  EXPECT_FALSE(Note::NoteName(128, text, sizeof text));
  EXPECT_FALSE(Note::NoteName(-1, text, sizeof text));

  VoiceRig rig(44100, 64);
  Note& v = rig.notes[0];
  EXPECT_TRUE(v.IsIdle());
  EXPECT_EQ(v.NoteNumber(), -1);
  // With default settings, note 69 sounds at 880 Hz, and velocity 127 gives gain 1.
  ASSERT_TRUE(v.Start(69, 127, 3));
  EXPECT_DOUBLE_EQ(v.Frequency(), 880.0);
  EXPECT_DOUBLE_EQ(v.VelocityGain(), 1.0);
  EXPECT_EQ(v.StartOffset(), 3);
  EXPECT_FALSE(v.Start(50, 100, 0)); // a sounding voice is never taken over
  v.StartNote(50);
  EXPECT_EQ(v.NoteNumber(), 69);
  EXPECT_EQ(v.VolumeEnvelope().stage, ADSR::kAttack);
  v.Release();
  EXPECT_EQ(v.VolumeEnvelope().stage, ADSR::kRelease);
  EXPECT_EQ(v.FilterEnvelope().stage, ADSR::kRelease);
}

// Has sample rate and buffers but no voice context. The note renders only zeros, yet its envelopes
// still run, so a release in block 2 ends it within the 50-block limit.
TEST(Note, WithoutContextItIsSilentButStillEnds) {
  Note n;
  n.SetSampleRate(44100);
  n.AllocateBuffers(64);
  n.VolumeEnvelope().SetRelease(0.001);
  n.FilterEnvelope().SetRelease(0.001);
  ASSERT_TRUE(n.Start(60, 100, 0));
  std::vector<double> l(64, 0.0), r(64, 0.0), b(64, 0.0);
  for (int block = 0; block < 50 && !n.IsIdle(); ++block) {
    for (int s = 0; s < 64; ++s)
      n.GenerateSample();
    if (block == 2) n.ReleaseAt(0);
    n.Render(l.data(), r.data(), b.data(), 64);
  }
  EXPECT_TRUE(n.IsIdle());
  for (int i = 0; i < 64; ++i)
    EXPECT_EQ(l[i] + r[i] + b[i], 0.0);
}

TEST(OscillatorFilters, FourPoleZeroInputAndUnityDcGain) {
  for (double res : {0.0, 0.5, 0.9}) {
    FourPoleLowpass lp;
    double y = 0.0;
    // 20000 samples of constant 0.7 settle the filter, which must pass DC at unity gain at every
    // resonance tested.
    for (int i = 0; i < 20000; ++i)
      y = lp.Process(0.7, 0.2, res);
    EXPECT_NEAR(y, 0.7, 1e-9) << res;
    const double p[4] = {lp.p0, lp.p1, lp.p2, lp.p3};
    EXPECT_EQ(lp.Process(0.0, 0.5, res), 0.0);
    EXPECT_EQ(p[0], lp.p0);
    EXPECT_EQ(p[3], lp.p3);
  }
}

TEST(OscillatorFilters, HighPassIsButterworthAtZeroResonance) {
  for (double sr : {44100.0, 96000.0}) {
    // At 44100 Hz, fc = 0.1 * 0.5 * 0.957 * 44100 = 2110.185 Hz.
    const double cut = 0.1; // fc = 0.1 * 0.5 * 0.957 of the sample rate
    const double fc = cut * 0.5 * 0.957 * sr;
    for (double ratio : {0.25, 1.0, 4.0}) {
      BiquadTweakedButterworthHP<double> hp;
      hp.SetSampleRate(sr);
      const double f = fc * ratio;
      double peak = 0.0;
      // The first 0.1 s is discarded so start-up transients settle; the peak is taken over the
      // next 0.1 s.
      const int settle = static_cast<int>(sr / 10);
      for (int i = 0; i < settle + static_cast<int>(sr / 10); ++i) {
        const double y = hp.Process(std::sin(2 * M_PI * f * i / sr), cut, 0.0);
        if (i >= settle) peak = std::max(peak, std::fabs(y));
      }
      // |H| of a 2nd-order Butterworth high-pass, with bilinear prewarping.
      const double w = std::tan(M_PI * f / sr) / std::tan(M_PI * fc / sr);
      const double expected = w * w / std::sqrt(1 + std::pow(w, 4));
      EXPECT_NEAR(peak, expected, 2e-3) << sr << " x" << ratio;
    }
  }
}

TEST(OscillatorFilters, FullResonanceWithMovingCutoffStaysFinite) {
  FourPoleLowpass lp;
  BiquadTweakedButterworthHP<double> hp;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  double peak = 0.0;
  for (int i = 0; i < 2000000; ++i) {
    // The input is a square wave with a period of 100 samples, and the cutoff wanders randomly
    // between 0 and 1.
    const double in = (i / 50) % 2 ? 1.0 : -1.0;
    const double cut = 0.5 + 0.5 * std::sin(i * 0.001) * unit(rng);
    const double a = lp.Process(in, cut, 1.0);
    const double b = hp.Process(in, cut, 1.0);
    ASSERT_TRUE(std::isfinite(a) && std::isfinite(b)) << i;
    peak = std::max({peak, std::fabs(a), std::fabs(b)});
  }
  // Even under these conditions the peak stays below kOscFilterStateLimit.
  EXPECT_LT(peak, kOscFilterStateLimit);
}

// At full resonance the filters still decay: a steady tone at the resonance
// does not build up without bound, and the ringing dies away once it stops.
TEST(OscillatorFilters, FullResonanceIsDampedJustEnough) {
  for (double cut : {0.05, 0.2, 0.6}) {
    BiquadTweakedButterworthHP<double> hp;
    // For cut 0.2 that is 0.0957 cycles per sample.
    const double fc = cut * 0.5 * 0.957; // cycles per sample
    double peak = 0.0;
    for (int i = 0; i < 400000; ++i)
      peak = std::max(peak, std::fabs(hp.Process(std::sin(2 * M_PI * fc * i), cut, 1.0)));
    // A steady sine at the resonance peaks between 10 and 200.
    EXPECT_LT(peak, 200.0) << cut;
    EXPECT_GT(peak, 10.0) << cut; // still strongly resonant

    FourPoleLowpass lp;
    // After the impulse the input stays at 1e-300 rather than 0, because a zero input returns
    // exactly 0 (see FourPoleZeroInputAndUnityDcGain), which would hide the ringing.
    for (int i = 0; i < 1000; ++i)
      lp.Process(i == 0 ? 1.0 : 1e-300, cut, 1.0);
    double ringing = 0.0;
    for (int i = 0; i < 1000; ++i)
      ringing = std::max(ringing, std::fabs(lp.Process(1e-300, cut, 1.0)));
    for (int i = 0; i < 50000; ++i)
      lp.Process(1e-300, cut, 1.0);
    // After 50000 more samples, the output must be below a thousandth of the ringing peak.
    EXPECT_LT(std::fabs(lp.Process(1e-300, cut, 1.0)), 1e-3 * std::max(ringing, 1e-12)) << cut;
  }
}

TEST(VoiceContext, DerivedRatios) {
  // Tune values 0 to 1 span one step of 1.059463094359 down to one step up; octave values span 0.5
  // to 2.
  EXPECT_DOUBLE_EQ(TuneRatioFromValue(0.0), 1.0 / 1.059463094359);
  EXPECT_DOUBLE_EQ(TuneRatioFromValue(0.5), 1.0);
  EXPECT_DOUBLE_EQ(TuneRatioFromValue(1.0), 1.059463094359);
  EXPECT_DOUBLE_EQ(OctaveRatioFromValue(0.0), 0.5);
  EXPECT_DOUBLE_EQ(OctaveRatioFromValue(0.5), 1.0);
  EXPECT_DOUBLE_EQ(OctaveRatioFromValue(1.0), 2.0);

  std::vector<double> settings = DefaultSettings();
  settings[kOsc2Tune] = 1.0;
  settings[kOsc3Pitch] = 0.0;
  settings[kGlobalTranspose] = 1.0;
  VoiceContext context;
  context.settings = settings.data();
  context.RecomputeAll();
  EXPECT_DOUBLE_EQ(context.tuneRatio[0], 1.0);
  EXPECT_DOUBLE_EQ(context.tuneRatio[1], 1.059463094359);
  EXPECT_DOUBLE_EQ(context.pitchRatio[2], 0.5);
  EXPECT_DOUBLE_EQ(context.transposeRatio, 2.0);
  settings[kOsc1Pitch] = 0.75;
  // ParameterChanged updates a single derived ratio after RecomputeAll. Pitch value 0.75 gives
  // 1.5.
  context.ParameterChanged(kOsc1Pitch);
  EXPECT_DOUBLE_EQ(context.pitchRatio[0], 1.5);
}

TEST(Note, NonFiniteSettingsGiveSilenceNotNaN) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Each of these settings is set to NaN, then to infinity, while a note sounds, and the output
  // must stay finite.
  for (int index : {kOsc1Pan, kOsc1Volume, kOsc1Saturation, kOsc1FilterCutoff, kOsc1FilterRezo,
                    kOsc1LfoRing, kOsc1Tune, kGlobalTranspose, kBassLayerClick, kUnisonDetune}) {
    for (double bad : {nan, inf}) {
      VoiceRig rig(44100, 128);
      rig.Set(kBassLayerAmount, 0.5);
      rig.Set(kBassLayerClick, 0.5);
      rig.Run(300, 128, {{0, true, 50, 100}});
      rig.Set(index, bad);
      Output out = rig.Run(2000, 128, {});
      ASSERT_TRUE(AllFinite(out)) << index;
      // Back to a sane value: the next note sounds again.
      rig.Set(index, DefaultSettings()[static_cast<size_t>(index)]);
      rig.notes[0].Release();
      rig.Run(static_cast<long long>(44100), 128, {});
      Output again = rig.Run(4000, 128, {{10, true, 50, 100}});
      ASSERT_TRUE(AllFinite(again)) << index;
      EXPECT_GT(Peak(again.left, 0, again.left.size()), 0.01) << index;
    }
  }
}
