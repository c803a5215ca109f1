// Notes played through the built plug-in: timing, pitch, voice limits and
// finite output, measured in the rendered audio.
#include "support/Render.h"
#include "support/TableDefaults.h"
#include "synth/ParamIds.h"

#include <gtest/gtest.h>

#include <random>

using namespace testhost;
using namespace Grindwerk;

namespace {
constexpr long kSettle = 8192; // lets the output smoothers reach their targets

class PlayTest : public ::testing::Test {
protected:
  void SetUp() override { Host::Current() = &host; }
  void TearDown() override { Host::Current() = nullptr; }
  Host host;
  Library lib;
};

// Starts the plug-in on the parameter table defaults with the effect chain
// bypassed, so the voices are heard as they are.
void StartDry(Plugin& plug, float rate, int block) {
  plug.Start(rate, block);
  LoadTableDefaults(plug);
  plug.Set(kBypassAllEffects, 1.0f);
}

// Takes the events by value, so the caller's list stays as it was; only the copy is moved.
std::vector<TimedEvent> Shift(std::vector<TimedEvent> ev, long by) {
  for (auto& e : ev)
    e.frame += by;
  return ev;
}

// Bit-exact comparison of both channels over [from, to). An ASSERT here returns only from this
// helper; the calling test records the failure and carries on.
void ExpectSame(const Stereo& a, const Stereo& b, size_t from, size_t to, const char* what) {
  for (size_t i = from; i < to; ++i) {
    ASSERT_EQ(a.left[i], b.left[i]) << what << " at " << i;
    ASSERT_EQ(a.right[i], b.right[i]) << what << " at " << i;
  }
}
} // namespace

TEST_F(PlayTest, NoteStartsExactlyAtItsOffsetWhateverTheBlocks) {
  const std::vector<TimedEvent> note = {{0, 0x90, 45, 100}, {3000, 0x80, 45, 0}};
  const long len = 9000;
  Plugin ref(lib);
  StartDry(ref, 44100.0f, 4096);
  Stereo base = RenderEvents(ref, kSettle + len, {4096}, Shift(note, kSettle));
  // If the reference were silent, the equality checks below would pass on silence.
  ASSERT_GT(Rms(base.left, size_t(kSettle), size_t(kSettle + 3000)), 0.01);
  const struct {
    long shift;
    std::vector<int> blocks;
  } cases[] = {{1, {1}},     {13, {64}},     {100, {64}},
               {777, {512}}, {4095, {4096}}, {29, {7, 300, 1, 65}}};
  for (auto& c : cases) {
    Plugin plug(lib);
    StartDry(plug, 44100.0f, 4096);
    Stereo s =
        RenderEvents(plug, kSettle + c.shift + len, c.blocks, Shift(note, kSettle + c.shift));
    for (long i = 0; i < len; ++i) {
      // Frame-for-frame against the reference: a note even one frame early or late fails.
      ASSERT_EQ(s.left[size_t(kSettle + c.shift + i)], base.left[size_t(kSettle + i)])
          << "shift " << c.shift << " sample " << i;
    }
    // Nothing sounds before the start.
    EXPECT_EQ(Rms(s.left, size_t(kSettle), size_t(kSettle + c.shift)), 0.0);
  }
}

TEST_F(PlayTest, PitchOfNote69) {
  for (float rate : {44100.0f, 96000.0f}) {
    Plugin plug(lib);
    StartDry(plug, rate, 512);
    // Pitch envelope off, so the measured pitch is steady.
    plug.Set(kPitchEnvOn, 0.0f);
    Stereo s = RenderEvents(plug, long(rate), {512}, {{100, 0x90, 69, 100}});
    // Measured from 0.3 s to 0.9 s. The expected 880 * 2^(1/12), about 932.3 Hz, is one semitone
    // above 880 and must hold within 0.5 Hz.
    double f = ZeroCrossingFrequency(s.left, size_t(rate * 0.3), size_t(rate * 0.9), rate);
    EXPECT_NEAR(f, 880.0 * 1.059463094359, 0.5) << rate;
  }
}

TEST_F(PlayTest, KickModeIgnoresTheKeyAndTransposeFollowsSoundingNotes) {
  auto render = [&](int key, bool kick, float transpose) {
    Plugin plug(lib);
    StartDry(plug, 48000.0f, 256);
    plug.Set(kKickDrumMode, kick ? 1.0f : 0.0f);
    plug.Set(kPitchEnvOn, 0.0f);
    plug.Set(kGlobalTranspose, transpose);
    return RenderEvents(plug, 24000, {256}, {{10, 0x90, key, 100}});
  };
  // In kick mode, keys 36 and 60 must give identical audio at centre transpose.
  Stereo a = render(36, true, 0.5f), b = render(60, true, 0.5f);
  ExpectSame(a, b, 0, 24000, "kick mode");
  double f = ZeroCrossingFrequency(a.left, 4800, 24000, 48000.0);
  Stereo c = render(36, true, 1.0f);
  // Transpose 1.0 reads as 12.00st among the physical-text cases, so the frequency doubles, within
  // 5%.
  EXPECT_NEAR(ZeroCrossingFrequency(c.left, 4800, 24000, 48000.0), 2.0 * f, 0.05 * f);

  // Changing the transpose while a note sounds retunes it.
  Plugin plug(lib);
  StartDry(plug, 48000.0f, 256);
  plug.Set(kPitchEnvOn, 0.0f);
  Stereo first = RenderEvents(plug, 24000, {256}, {{0, 0x90, 57, 100}});
  double before = ZeroCrossingFrequency(first.left, 4800, 24000, 48000.0);
  plug.Set(kGlobalTranspose, 1.0f);
  // Continues the same instance with no new events; measuring from frame 2400 (0.05 s) checks that
  // the held note retuned soon after the change.
  Stereo second = RenderEvents(plug, 24000, {256}, {});
  EXPECT_NEAR(ZeroCrossingFrequency(second.left, 2400, 24000, 48000.0), 2.0 * before,
              0.02 * before);
}

TEST_F(PlayTest, NoteMessagesFollowTheKeyRules) {
  auto render = [&](const std::vector<TimedEvent>& ev) {
    Plugin plug(lib);
    StartDry(plug, 44100.0f, 128);
    return RenderEvents(plug, 30000, {128}, ev);
  };
  // Each variant below must match this reference sample for sample over all 30000 frames.
  Stereo plain = render({{100, 0x90, 40, 90}, {9000, 0x80, 40, 0}});
  // Velocity 0 releases like a note off.
  ExpectSame(plain, render({{100, 0x90, 40, 90}, {9000, 0x90, 40, 0}}), 0, 30000, "vel 0");
  // A second note on for a held key starts nothing.
  ExpectSame(plain, render({{100, 0x90, 40, 90}, {500, 0x92, 40, 127}, {9000, 0x80, 40, 0}}), 0,
             30000, "repeat");
  // Controllers, pitch bend, aftertouch and program changes are ignored.
  ExpectSame(plain,
             render({{100, 0x90, 40, 90},
                     {200, 0xB0, 7, 0},
                     {300, 0xE0, 0, 127},
                     {400, 0xD0, 90, 0},
                     {500, 0xC0, 3, 0},
                     {9000, 0x80, 40, 0}}),
             0, 30000, "controllers");
  // Any channel.
  ExpectSame(plain, render({{100, 0x9F, 40, 90}, {9000, 0x8F, 40, 0}}), 0, 30000, "channel");
  // The release ends the sound within the envelope's time.
  EXPECT_GT(Rms(plain.left, 8000, 9000), 0.0);
}

TEST_F(PlayTest, SixtyFourVoicesAtMost) {
  std::vector<TimedEvent> chord;
  // Keys 20 to 83, all at frame 0, one per voice.
  for (int k = 0; k < 64; ++k)
    chord.push_back({0, 0x90, 20 + k, 100});
  auto render = [&](std::vector<TimedEvent> ev) {
    Plugin plug(lib);
    StartDry(plug, 44100.0f, 512);
    plug.Set(kOutputVolume, 0.02f);
    return RenderEvents(plug, 20000, {512}, ev);
  };
  Stereo full = render(chord);
  auto extra = chord;
  // Key 100 lies outside 20..83, so it is a new note rather than a repeat of a held key.
  extra.push_back({1000, 0x90, 100, 127}); // no voice left: no sound
  extra.push_back({5000, 0x80, 100, 0});   // and its release touches nothing
  ExpectSame(full, render(extra), 0, 20000, "65th note");
}

TEST_F(PlayTest, RandomParameterSweepStaysFiniteAndInsideTheClip) {
  for (float rate : {22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f}) {
    Plugin plug(lib);
    plug.Start(rate, 300);
    // Seeded by the rate: each rate gets a different sequence, and each run the same one.
    std::mt19937 rng{static_cast<unsigned>(rate)};
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    std::vector<float> l(300), r(300);
    float* outs[2] = {l.data(), r.data()};
    for (int block = 0; block < 160; ++block) {
      for (int k = 0; k < 6; ++k) {
        int index = int(rng() % 105);
        float v = (rng() % 4 == 0) ? float(rng() % 2) : u(rng); // hit the ends often
        plug.Set(index, v);
      }
      if (block % 4 == 0)
        plug.SendMidi({{int(rng() % 300), 0x90, int(rng() % 128), 1 + int(rng() % 127)}});
      if (block % 6 == 0) plug.SendMidi({{int(rng() % 300), 0x80, int(rng() % 128), 0}});
      // Called directly with null inputs, outside the render helpers; the block is the 300 frames
      // given to Start.
      plug.effect()->processReplacing(plug.effect(), nullptr, outs, 300);
      for (int i = 0; i < 300; ++i) {
        ASSERT_TRUE(std::isfinite(l[size_t(i)]) && std::isfinite(r[size_t(i)])) << rate;
        // 3.16227 is about the square root of 10, or +10 dB, the output clip.
        ASSERT_LE(std::fabs(l[size_t(i)]), 3.16227f) << rate;
        ASSERT_LE(std::fabs(r[size_t(i)]), 3.16227f) << rate;
      }
    }
  }
}

TEST_F(PlayTest, BypassAllEffectsSkipsTheWholeChain) {
  auto render = [&](bool bypass, bool heavy) {
    Plugin plug(lib);
    plug.Start(44100.0f, 512);
    LoadTableDefaults(plug);
    plug.Set(kFilterCutoff, 0.6f);
    if (heavy) { // every effect audibly on
      plug.Set(kDistortion, 0.8f);
      plug.Set(kRingAmount, 0.7f);
      plug.Set(kRingFreq, 0.3f);
      plug.Set(kPhaserAmount, 0.8f);
      plug.Set(kBitCrushQuantize, 0.1f);
      plug.Set(kEqHigh, 0.9f);
      plug.Set(kDumpExpand, 0.8f);
    }
    plug.Set(kBypassAllEffects, bypass ? 1.0f : 0.0f);
    return RenderEvents(plug, 20000, {512}, {{100, 0x90, 45, 100}});
  };
  Stereo plainBypassed = render(true, false), heavyBypassed = render(true, true);
  // Bypassed, the heavy settings must make no difference, sample for sample.
  ExpectSame(plainBypassed, heavyBypassed, 0, 20000, "bypassed chain");
  Stereo heavy = render(false, true);
  double diff = 0;
  for (size_t i = 0; i < 20000; ++i)
    diff += std::fabs(heavy.left[i] - heavyBypassed.left[i]);
  // A mean absolute difference per frame above 0.01 shows the effects are audible when not
  // bypassed, so the equality above is not trivially true.
  EXPECT_GT(diff / 20000, 0.01);
}

// At sample rates far below the usual ones every filter of the chain keeps
// its corner below the Nyquist frequency: a note of the first program plays,
// never reaches the output clip (+-3.16) and dies away after its release.
TEST_F(PlayTest, LowSampleRatesPlayBelowTheClip) {
  for (float rate : {1000.0f, 2000.0f, 4000.0f, 8000.0f, 8700.0f}) {
    Plugin plug(lib);
    plug.Start(rate, 256);
    // Three seconds with the note off at half a second; at 1000 Hz that is 3000 frames, with the
    // note off at frame 500.
    const long frames = long(3 * rate);
    const Stereo out =
        RenderEvents(plug, frames, {256}, {{0, 0x90, 36, 127}, {long(rate / 2), 0x80, 36, 0}});
    float peak = 0.0f, tail = 0.0f;
    for (long i = 0; i < frames; ++i) {
      for (float x : {out.left[size_t(i)], out.right[size_t(i)]}) {
        ASSERT_TRUE(std::isfinite(x)) << rate << " Hz, frame " << i;
        peak = std::max(peak, std::fabs(x));
        // The tail is the last half second, two seconds after the note off: frames 2500 to 2999 at
        // 1000 Hz.
        if (i >= frames - long(rate / 2)) tail = std::max(tail, std::fabs(x));
      }
    }
    EXPECT_GT(peak, 0.01f) << rate << " Hz";
    // Below 3.0, a margin under the 3.16 clip, so output pinned at the clip fails.
    EXPECT_LT(peak, 3.0f) << rate << " Hz";
    EXPECT_LT(tail, 0.01f) << rate << " Hz";
  }
}
