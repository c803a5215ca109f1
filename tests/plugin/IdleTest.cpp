// Silence through the built plug-in: once no voice sounds and the effect
// tails have died away the output is exact zeros, and the next note (or
// parameter change) sounds as it would have had the effect chain run all
// along. The companion instance receives a parameter change that touches no
// sound (oscillator 3's fine tune, with oscillator 3 off) before every block,
// which keeps its chain running.
#include "support/LoadedPlugin.h"
#include "synth/ParamIds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace testhost;
using namespace Grindwerk;

namespace {

struct Setting {
  int index;
  float value;
};

struct Case {
  const char* name;
  int program;
  float rate;
  int block; // frames per callback (odd sizes make odd skips)
  std::vector<Setting> settings;
};

class IdleTest : public ::testing::TestWithParam<Case> {
protected:
  void SetUp() override { Host::Current() = &host; }
  void TearDown() override { Host::Current() = nullptr; }
  Host host;
  Library lib;
};

// Renders `frames` in blocks on both instances; the awake one first receives
// its no-op change. Appends to the outputs.
void RenderBoth(Plugin& idle, Plugin& awake, int block, long frames, std::vector<float>& idleOut,
                std::vector<float>& awakeOut) {
  std::vector<float> l, r;
  for (long done = 0; done < frames; done += block) {
    const int n = int(std::min<long>(block, frames - done));
    idle.Render(l, r, n);
    idleOut.insert(idleOut.end(), l.begin(), l.end());
    idleOut.insert(idleOut.end(), r.begin(), r.end());
    awake.Set(kOsc3Tune, awake.Get(kOsc3Tune) > 0.5f ? 0.5f : 0.51f);
    awake.Render(l, r, n);
    awakeOut.insert(awakeOut.end(), l.begin(), l.end());
    awakeOut.insert(awakeOut.end(), r.begin(), r.end());
  }
}

void Note(Plugin& a, Plugin& b, int status, int velocity) {
  a.SendMidi({{0, status, 40, velocity}});
  b.SendMidi({{0, status, 40, velocity}});
}

} // namespace

TEST_P(IdleTest, SilenceIsExactZerosAndTheChainResumesSeamlessly) {
  const Case& c = GetParam();
  Plugin idle(lib), awake(lib);
  for (Plugin* p : {&idle, &awake}) {
    p->Start(c.rate, c.block);
    p->Dispatch(vst::effSetProgram, 0, c.program);
    p->Set(kOsc3On, 0.0f);
    for (const Setting& s : c.settings)
      p->Set(s.index, s.value);
  }
  const long second = long(c.rate);
  std::vector<float> a, b; // interleaved per block: left block, right block

  // A hit, then three seconds of silence.
  Note(idle, awake, 0x90, 120);
  RenderBoth(idle, awake, c.block, second / 5, a, b);
  Note(idle, awake, 0x80, 0);
  RenderBoth(idle, awake, c.block, 3 * second, a, b);
  const size_t silenceEnd = a.size();

  // The last second of silence: exact zeros from the idle instance; the
  // awake one only holds the filters' residue.
  long zeros = 0;
  for (size_t i = silenceEnd - size_t(2 * second); i < silenceEnd; ++i) {
    zeros += a[i] == 0.0f;
    ASSERT_LE(std::fabs(b[i]), 1e-5f) << i;
  }
  EXPECT_EQ(zeros, 2 * second) << "the idle instance never went silent";

  // A second hit wakes the chain: from then on both instances give the same
  // sound (no step, no lost phase of a modulator) within 1e-6; where the idle
  // instance has fallen silent again its zeros stand for the residue.
  Note(idle, awake, 0x90, 120);
  RenderBoth(idle, awake, c.block, second / 2, a, b);
  Note(idle, awake, 0x80, 0);
  RenderBoth(idle, awake, c.block, 2 * second, a, b);
  double peak = 0.0;
  for (size_t i = silenceEnd; i < a.size(); ++i) {
    peak = std::max(peak, double(std::fabs(a[i])));
    if (a[i] == 0.0f && std::fabs(b[i]) <= 1e-5f) continue;
    ASSERT_NEAR(a[i], b[i], 1e-6) << "frame " << i - silenceEnd << " after the silence";
  }
  EXPECT_GT(peak, 0.05) << "the second hit is silent";

  // A parameter change wakes the chain too; the note after it sounds the
  // same. (Right after a change while silent, the filters' offset residue,
  // below -100 dB, may settle along another path for a few milliseconds.)
  const size_t changeStart = a.size();
  idle.Set(kFilterCutoff, 0.8f);
  awake.Set(kFilterCutoff, 0.8f);
  RenderBoth(idle, awake, c.block, second / 4, a, b);
  Note(idle, awake, 0x90, 120);
  RenderBoth(idle, awake, c.block, second / 2, a, b);
  for (size_t i = changeStart; i < a.size(); ++i) {
    if (a[i] == 0.0f && std::fabs(b[i]) <= 1e-5f) continue;
    ASSERT_NEAR(a[i], b[i], i < changeStart + size_t(second / 2) ? 1e-5 : 1e-6)
        << "frame " << i - changeStart << " after the change";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Programs, IdleTest,
    ::testing::Values(
        Case{"plain_kick", 1, 44100.0f, 512, {}}, Case{"odd_blocks", 1, 96000.0f, 377, {}},
        Case{"modulation_and_hold",
             1,
             44100.0f,
             101,
             {{kModFxOn, 1.0f},
              {kRingAmount, 0.6f},
              {kRingFreq, 0.3f},
              {kPhaserAmount, 0.7f},
              {kPhaserRate, 0.4f},
              {kSampleRateReduction, 0.8f},
              {kEqBass, 0.7f},
              {kDumpExpand, 0.3f}}},
        Case{"bass_layer_path",
             1,
             48000.0f,
             64,
             {{kBassLayerAmount, 0.8f}, {kBassLayerToFilter, 1.0f}, {kFilterType, 0.5f}}}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

// A host that announces an absurd sample rate while the chain is skipped (no
// suspend, so nothing is reset): waking the chain must still work out its
// frames without overflow (the sanitizer pass checks the arithmetic) and the
// output stays finite.
TEST(IdleSkip, WakingAfterAnAbsurdSampleRateStaysFinite) {
  Host host;
  Host::Current() = &host;
  Library lib;
  for (float rate : {INFINITY, 3.0e38f, NAN, -1.0f}) {
    Plugin p(lib);
    p.Start(44100.0f, 512);
    p.SendMidi({{0, 0x90, 40, 120}});
    std::vector<float> l, r;
    p.Render(l, r, 512);
    p.SendMidi({{0, 0x80, 40, 0}});
    for (int i = 0; i < 44100 * 2 / 512; ++i)
      p.Render(l, r, 512);
    ASSERT_EQ(l.back(), 0.0f) << "the chain never went idle";
    p.Dispatch(vst::effSetSampleRate, 0, 0, nullptr, rate);
    p.Set(kFilterCutoff, 0.7f); // wakes the chain
    p.SendMidi({{0, 0x90, 40, 120}});
    p.Render(l, r, 512);
    for (size_t i = 0; i < l.size(); ++i)
      ASSERT_TRUE(std::isfinite(l[i]) && std::isfinite(r[i])) << "rate " << rate << " frame " << i;
  }
  Host::Current() = nullptr;
}
