// On/off crossfade shared by the filter unit, ring modulator, phaser,
// equalizer and dump/expand: 200-sample fades between the dry input and the
// unit's own output, and no processing at all once faded out.

#include "EffectTestSupport.h"

#include "effects/DumpExpand.h"
#include "effects/Equalizer.h"
#include "effects/FilterUnit.h"
#include "effects/Phaser.h"
#include "effects/RingModulator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Grindwerk;
using FxTest::Stereo;

namespace {

// One unit, set up so that its output clearly differs from its input, with an
// observable piece of running state (oscillator phase, filter output history).
struct Harness {
  std::unique_ptr<AudioProcessingUnit> unit;
  FxTest::Step process;
  std::function<double()> runningState = [] { return 0.0; };
};

using Factory = Harness (*)(double fs);

Harness MakeFilterUnit(double fs) {
  auto u = std::make_unique<FilterUnit>();
  u->SetSampleRate(fs);
  u->EnsureCapacity(512);
  u->Reset();
  u->driveTarget = 0.0; // the driven (dry) signal is then the input itself
  u->faderTarget = 0.0;
  u->modeOne = 0.0; // cookbook low pass
  u->SetCutoff(0.3);
  FilterUnit* p = u.get();
  return {std::move(u), [p](double* l, double* r, int n) { p->Process(l, r, n); }};
}

Harness MakeRing(double fs) {
  auto u = std::make_unique<RingModulator>();
  u->SetSampleRate(fs);
  u->SetAmount(1.0);
  u->SetFrequency(0.1);
  u->SetWaveform(0.5); // saw
  RingModulator* p = u.get();
  Harness h{std::move(u), [p](double* l, double* r, int n) { p->Process(l, r, n); }};
  h.runningState = [p] { return p->phase; };
  return h;
}

Harness MakePhaser(double fs) {
  auto u = std::make_unique<Phaser>();
  u->SetSampleRate(fs);
  u->SetAmount(1.0);
  u->SetFeedback(0.5);
  u->SetRate(0.5);
  Phaser* p = u.get();
  Harness h{std::move(u), [p](double* l, double* r, int n) { p->Process(l, r, n); }};
  h.runningState = [p] { return p->lfoPhase; };
  return h;
}

Harness MakeEqualizer(double fs) {
  auto u = std::make_unique<Equalizer>();
  u->SetSampleRate(fs);
  u->EnsureCapacity(512);
  u->SetBass(1.0);
  u->SetMid(0.8);
  u->SetHigh(0.0);
  Equalizer* p = u.get();
  return {std::move(u), [p](double* l, double* r, int n) { p->Process(l, r, n); }};
}

Harness MakeDumpExpand(double fs) {
  auto u = std::make_unique<DumpExpand>();
  u->SetSampleRate(fs);
  u->EnsureCapacity(512);
  u->Reset();
  u->SetAmount(0.2);
  DumpExpand* p = u.get();
  return {std::move(u), [p](double* l, double* r, int n) { p->Process(l, r, n); }};
}

struct FadeCase {
  const char* name;
  Factory make;
};

const FadeCase kCases[] = {{"FilterUnit", MakeFilterUnit},
                           {"RingModulator", MakeRing},
                           {"Phaser", MakePhaser},
                           {"Equalizer", MakeEqualizer},
                           {"DumpExpand", MakeDumpExpand}};

void RunBlocks(const Harness& h, Stereo& s, int from, int to, int block) {
  for (int start = from; start < to; start += block) {
    const int n = std::min(block, to - start);
    h.process(s.left.data() + start, s.right.data() + start, n);
  }
}

class FadeTest : public ::testing::TestWithParam<std::tuple<FadeCase, double>> {};

// The unit's output during a fade is (1 - mix) * input + mix * (output of an
// identical unit that is never switched), mix moving by 0.005 per sample.
void CheckFade(const Harness& unit, const Harness& reference, bool fadeOut, double fs) {
  const int warm = 1000;
  const int total = warm + 400;
  const Stereo input = FxTest::Sine(total, 1000.0, fs, 0.5);
  Stereo y = input;
  Stereo ref = input;
  RunBlocks(unit, y, 0, warm, 100);
  RunBlocks(reference, ref, 0, warm, 100);
  ASSERT_EQ(y.left, ref.left);

  unit.unit->SetBypassed(fadeOut);
  RunBlocks(unit, y, warm, total, 64);
  RunBlocks(reference, ref, warm, total, 64);

  // The unit must change the signal clearly, or the blend checks prove nothing.
  double difference = 0.0;
  for (int i = warm; i < total; ++i)
    difference = std::max(difference, std::fabs(ref.left[i] - input.left[i]));
  ASSERT_GT(difference, 0.05);

  double mix = fadeOut ? 0.995 : 0.005;
  int settledAt = -1;
  for (int k = 0; k < 400; ++k) {
    const int i = warm + k;
    for (int c = 0; c < 2; ++c) {
      const double x = c == 0 ? input.left[i] : input.right[i];
      const double wet = c == 0 ? ref.left[i] : ref.right[i];
      const double out = c == 0 ? y.left[i] : y.right[i];
      ASSERT_NEAR(out, (1.0 - mix) * x + mix * wet, 1e-9 * (1.0 + std::fabs(wet)))
          << "sample " << k << " channel " << c;
    }
    if (mix > 0.0 && mix < 1.0) mix = std::clamp(mix + (fadeOut ? -0.005 : 0.005), 0.0, 1.0);
    if (settledAt < 0 && (mix == 0.0 || mix == 1.0)) settledAt = k + 1;
  }
  // The fade spans 200 samples (one more if rounding leaves a tiny remainder).
  EXPECT_GE(settledAt, 199);
  EXPECT_LE(settledAt, 201);
  EXPECT_EQ(unit.unit->mix, fadeOut ? 0.0 : 1.0);
  // Once settled: the input itself (fade-out) or exactly the unit's output (fade-in).
  for (int k = 202; k < 400; ++k) {
    const int i = warm + k;
    ASSERT_EQ(y.left[i], fadeOut ? input.left[i] : ref.left[i]) << k;
    ASSERT_EQ(y.right[i], fadeOut ? input.right[i] : ref.right[i]) << k;
  }
}

TEST_P(FadeTest, FadeOutBlendsTowardsTheInputOver200Samples) {
  const auto& [c, fs] = GetParam();
  const Harness unit = c.make(fs);
  const Harness reference = c.make(fs);
  CheckFade(unit, reference, true, fs);
}

TEST_P(FadeTest, FadeInBlendsTowardsTheOutputOver200Samples) {
  const auto& [c, fs] = GetParam();
  const Harness unit = c.make(fs);
  const Harness reference = c.make(fs);
  CheckFade(unit, reference, false, fs);
}

TEST_P(FadeTest, FadedOutUnitReturnsAtOnceAndKeepsItsState) {
  const auto& [c, fs] = GetParam();
  const Harness h = c.make(fs);
  Stereo s = FxTest::Sine(2000, 440.0, fs);
  RunBlocks(h, s, 0, 1000, 128);
  h.unit->SetBypassed(true);
  RunBlocks(h, s, 1000, 1300, 128);
  ASSERT_TRUE(h.unit->IsFadedOut());

  const double state = h.runningState();
  const Stereo input = FxTest::Sine(512, 440.0, fs, 0.7);
  Stereo out = input;
  h.process(out.left.data(), out.right.data(), 512);
  EXPECT_EQ(out.left, input.left);
  EXPECT_EQ(out.right, input.right);
  EXPECT_EQ(h.runningState(), state);
  EXPECT_EQ(h.unit->mix, 0.0);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<FadeCase, double>>& info) {
  return std::string(std::get<0>(info.param).name) + "_" +
         std::to_string(static_cast<int>(std::get<1>(info.param)));
}

INSTANTIATE_TEST_SUITE_P(Units, FadeTest,
                         ::testing::Combine(::testing::ValuesIn(kCases),
                                            ::testing::Values(44100.0, 96000.0)),
                         CaseName);

} // namespace
