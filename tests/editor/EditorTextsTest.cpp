// The instrument's editor follows its parameters: value texts, curve
// displays and read-outs, and an edit in the editor reaches the instrument,
// the other controls of the parameter and the host once, in order.
#include "InstrumentEditorSupport.h"

#include "editor/IGwButtons.h"
#include "editor/IGwCurve.h"
#include "editor/IGwReadouts.h"
#include "synth/ParamIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace edtest;
using namespace Grindwerk;

namespace {

// One edited instrument is shared by every test in this suite, so parameter values set by one test
// remain for later ones. Each test therefore sets the parameters it checks before it asserts on
// them.
class EditorTexts : public testing::Test {
protected:
  // Built once before the first test and deleted after the last one. Plug, Parts and G dereference
  // shared, so they are only valid between those two points.
  static void SetUpTestSuite() { shared = new EditedInstrument(MakeEditedInstrument()); }
  static void TearDownTestSuite() {
    delete shared;
    shared = nullptr;
  }
  // Empties the global host log before each test, so EditCalls and the log scans see only the
  // calls made by the current test.
  void SetUp() override { HostLog().clear(); }
  static Thudmaker& Plug() { return *shared->plug; }
  static EditorParts& Parts() { return *shared->parts; }
  static IGraphics& G() { return *shared->surface; }
  // Sets a parameter as the host does (setParameter).
  static void HostSets(int index, double v) {
    vst::AEffect* e = Plug().GetAEffect();
    // Goes through the effect's setParameter entry with the value narrowed to float. The change
    // therefore arrives the way a host's change would, not through the editor.
    e->setParameter(e, index, float(v));
  }
  static EditedInstrument* shared;
};
EditedInstrument* EditorTexts::shared = nullptr;

using TextOf = std::function<ITextControl*(EditorParts&)>;

struct TextCase {
  int param;
  double value;
  TextOf text;
  const char* expected;
};

// Each row sets one parameter from the host side and then reads one text control of the editor
// parts. Some parameters appear twice to check both ends or both sides of a split; for example,
// kUnisonVoices reads 1 at 0.49 and 2 at 0.5.
const TextCase kTexts[] = {
    {kBitCrushQuantize, 1.0, [](EditorParts& p) { return p.bitDepth; }, "64.0bit"},
    {kBitCrushQuantize, 0.0, [](EditorParts& p) { return p.bitDepth; }, "2.5bit"},
    {kGateCrack, 0.0, [](EditorParts& p) { return p.gate; }, "-oodB"},
    {kGateCrack, 0.5, [](EditorParts& p) { return p.gate; }, "-24.1dB"},
    {kDumpExpand, 0.75, [](EditorParts& p) { return p.dumpExpand; }, "50.0% HP"},
    {kDumpExpand, 0.25, [](EditorParts& p) { return p.dumpExpand; }, "50.0% LP"},
    {kFilterType, 0.25, [](EditorParts& p) { return p.filterType; }, "75.0% / 25.0%"},
    {kFilterCutoff, 0.0, [](EditorParts& p) { return p.cutoff; }, "10Hz"},
    {kFilterMode1, 1.0 / 3, [](EditorParts& p) { return p.modeOne; }, "RBJ-HP"},
    {kFilterMode2, 1.0, [](EditorParts& p) { return p.modeTwo; }, "LP 24dB"},
    {kFilterTransition, 0.0, [](EditorParts& p) { return p.transition; }, "Slow"},
    {kFilterTransition, 1.0 / 3, [](EditorParts& p) { return p.transition; }, "Medium"},
    {kFilterTransition, 1.0, [](EditorParts& p) { return p.transition; }, "Fast"},
    {kUnisonVoices, 0.49, [](EditorParts& p) { return p.unisonVoices; }, "1"},
    {kUnisonVoices, 0.5, [](EditorParts& p) { return p.unisonVoices; }, "2"},
    {kEqBass, 0.5, [](EditorParts& p) { return p.eqGain[0]; }, "0.0dB"},
    {kEqHigh, 1.0, [](EditorParts& p) { return p.eqGain[2]; }, "24.0dB"},
    {kRingWaveform, 0.4, [](EditorParts& p) { return p.ringWaveform; }, "Saw"},
    {kDistoInterpolation, 0.25, [](EditorParts& p) { return p.interpolation; }, "linear"},
    {kDistoType, 0.0, [](EditorParts& p) { return p.distortionType; }, "1: Linear"},
    {kSampleRateReduction, 1.0, [](EditorParts& p) { return p.effectiveRate; }, "44100Hz"},
    {kOsc1Waveform, 0.0, [](EditorParts& p) { return p.waveformName[0]; }, "01: Sine"},
    {kOsc2Waveform, 1.0 / 35, [](EditorParts& p) { return p.waveformName[1]; }, "02: Sawtooth"},
    {kOsc3Waveform, 12.0 / 35, [](EditorParts& p) { return p.waveformName[2]; }, "13: S-Receptor"},
};

TEST_F(EditorTexts, ValueTextsFollowTheHostsChanges) {
  // Rows run in table order, each right after its own host write. On failure, the streamed
  // parameter index and value identify the row.
  for (const TextCase& c : kTexts) {
    HostSets(c.param, c.value);
    ITextControl* text = c.text(Parts());
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text->GetText(), c.expected) << "parameter " << c.param << " at " << c.value;
  }
}

// Each time reads as its stage value multiplied by the seconds per unit set by the duration
// parameter, so the duration is set before the stages. For example, release 1.0 at 2 seconds per
// unit reads 2.000 s.
TEST_F(EditorTexts, EnvelopeTimesInSeconds) {
  HostSets(kVolumeEnvDuration, 0.2); // 1 second per unit
  HostSets(kVolumeEnvAttack, 0.1);
  HostSets(kVolumeEnvDecay, 0.25);
  HostSets(kVolumeEnvRelease, 0.5);
  EXPECT_STREQ(Parts().volumeTimes[0]->GetText(), "0.100 s");
  EXPECT_STREQ(Parts().volumeTimes[1]->GetText(), "0.250 s");
  EXPECT_STREQ(Parts().volumeTimes[2]->GetText(), "0.500 s");
  HostSets(kFilterEnvDuration, 0.4); // 2 seconds per unit
  HostSets(kFilterEnvAttack, 0.0);   // the floor, 0.000001
  // The 0.000001-second floor rounds to 0.000 at three decimals.
  EXPECT_STREQ(Parts().filterTimes[0]->GetText(), "0.000 s");
  HostSets(kFilterEnvRelease, 1.0);
  EXPECT_STREQ(Parts().filterTimes[2]->GetText(), "2.000 s");
}

// A parameter change refills a curve's samples and asks it to redraw.
struct CurveCase {
  // The parameter is moved from `from` to `to`; the two values must produce different curve
  // samples.
  int param;
  double from, to;
  // Returns the buffer that the editor refills in place. The test keeps this pointer and reads it
  // again after the second write.
  std::function<const double*(EditorParts&)> samples;
  std::function<IGwCurve*(EditorParts&)> curve;
  // Number of samples compared, counted from the start of the buffer.
  int count;
};

TEST_F(EditorTexts, CurvesAreRefilledAndRedrawn) {
  const CurveCase cases[] = {
      {kPitchAmount, 0.2, 0.8, [](EditorParts& p) { return p.pitch.data(); },
       [](EditorParts& p) { return p.pitchCurve; }, 146},
      {kVolumeEnvDecay, 0.1, 0.9, [](EditorParts& p) { return p.volume.data(); },
       [](EditorParts& p) { return p.volumeCurve; }, 116},
      {kFilterEnvSustain, 0.1, 0.9, [](EditorParts& p) { return p.filter.data(); },
       [](EditorParts& p) { return p.filterCurve; }, 116},
      {kOsc2Waveform, 0.0, 1.0 / 35, [](EditorParts& p) { return p.waveform[1].data(); },
       [](EditorParts& p) { return p.waveformCurve[1]; }, 78},
      {kDistortion, 0.1, 0.9, [](EditorParts& p) { return p.shaped.data(); },
       [](EditorParts& p) { return p.shapedCurve; }, 98},
      {kDistoType, 0.0, 3.0 / 34, [](EditorParts& p) { return p.transfer.data(); },
       [](EditorParts& p) { return p.transferCurve; }, 108},
  };
  for (const CurveCase& c : cases) {
    HostSets(c.param, c.from);
    const double* s = c.samples(Parts());
    // The samples are copied because the buffer is refilled in place, and s would otherwise
    // already show the new values.
    const std::vector<double> before(s, s + c.count);
    // Clears any redraw request left by the first write, so the check after the second write
    // proves that this write asked for the redraw.
    c.curve(Parts())->IdleRefresh(); // consume an earlier request
    HostSets(c.param, c.to);
    EXPECT_NE(std::vector<double>(s, s + c.count), before) << "parameter " << c.param;
    EXPECT_TRUE(c.curve(Parts())->RedrawRequested()) << "parameter " << c.param;
  }
}

TEST_F(EditorTexts, InvertedWaveformPreview) {
  HostSets(kOsc1Waveform, 1.0 / 35); // sawtooth
  HostSets(kOsc1InvertWaveform, 0.0);
  // Holds a copy of the non-inverted samples, since the array is refilled in place when the invert
  // flag changes.
  const std::array<double, 78> plain = Parts().waveform[0];
  HostSets(kOsc1InvertWaveform, 1.0);
  for (size_t i = 0; i < plain.size(); ++i)
    EXPECT_DOUBLE_EQ(Parts().waveform[0][i], WaveformProvider::Invert(plain[i])) << i;
  // Restores the flag so that later tests on the shared instrument see a non-inverted oscillator
  // 1.
  HostSets(kOsc1InvertWaveform, 0.0);
}

TEST_F(EditorTexts, HostChangesMoveTheControls) {
  HostSets(kOsc3Pan, 0.8);
  // FindBound finds the control of the given type bound to the parameter. Its value must match the
  // host write within float precision.
  EXPECT_NEAR(FindBound<IKnobMultiControl>(G(), kOsc3Pan)->GetValue(), 0.8, 1e-6);
  HostSets(kBassLayerClick, 0.3);
  EXPECT_NEAR(FindBound<IGwClickButton>(G(), kBassLayerClick)->GetValue(), 0.3, 1e-6);
}

// ---- the write path from the editor ----

TEST_F(EditorTexts, EditorDragReachesInstrumentControlsAndHostOnceInOrder) {
  IGraphics& g = G();
  // Oscillator 1's cutoff knob at (248, 96), 40 x 40, and its caption.
  IKnobMultiControl* knob = FindBound<IKnobMultiControl>(g, kOsc1FilterCutoff);
  ICaptionControl* caption = FindBound<ICaptionControl>(g, kOsc1FilterCutoff);
  ASSERT_NE(knob, nullptr);
  ASSERT_NE(caption, nullptr);
  // Starts from 0.5, so the drag's result is a known offset from that value.
  HostSets(kOsc1FilterCutoff, 0.5);
  // Two full draws are made. The first must succeed, and after the second nothing is dirty, so a
  // dirty caption afterwards can only come from the drag.
  ASSERT_TRUE(g.Draw(Rect(0, 0, g.Width(), g.Height()))); // everything clean
  g.Draw(Rect(0, 0, g.Width(), g.Height()));
  ASSERT_FALSE(caption->IsDirty());
  // Drops the host calls from the setup writes so that only the drag's calls are counted.
  HostLog().clear();

  // The press lands below the knob's centre, and the drag moves up 20 pixels, half of the knob's
  // 40-pixel height. That adds 0.125, so from 0.5 the value ends at 0.625.
  g.OnPress(268, 116, MouseMods(true));
  g.OnDrag(268, 96, MouseMods(true)); // up half the height: +0.125
  g.OnRelease(268, 96, MouseMods());

  const double expected = 0.625;
  const std::vector<HostCall> calls = EditCalls();
  // The calls must be exactly begin-edit, one automate with the new value, then end-edit. A second
  // automate caused by the caption or the knob echoing the change would break the count.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].opcode, 43);
  EXPECT_EQ(calls[1].opcode, 0);
  EXPECT_NEAR(calls[1].value, expected, 1e-6);
  EXPECT_EQ(calls[2].opcode, 44);
  for (const HostCall& c : calls)
    EXPECT_EQ(c.index, kOsc1FilterCutoff);
  // Settings holds the instrument's own copy of the value, checked here to 1e-12 rather than to
  // the float precision of the host call.
  EXPECT_NEAR(Plug().Settings()[kOsc1FilterCutoff], expected, 1e-12); // the instrument
  EXPECT_NEAR(knob->GetValue(), expected, 1e-12);
  EXPECT_NEAR(caption->GetValue(), expected, 1e-12); // the other control of the parameter
  // The caption was clean before the drag, so a dirty caption now shows that the edit reached it.
  EXPECT_TRUE(caption->IsDirty());
}

TEST_F(EditorTexts, WaveformArrowChangesTheNameOnce) {
  // The waveform value moves in steps of 1/35, so one step from 0 lands on 1/35, which is named
  // "02: Sawtooth".
  HostSets(kOsc2Waveform, 0.0);
  HostLog().clear();
  // Oscillator 2's next arrow at (173, 245).
  G().OnPress(180, 250, MouseMods(true));
  G().OnRelease(180, 250, MouseMods());
  EXPECT_STREQ(Parts().waveformName[1]->GetText(), "02: Sawtooth");
  const std::vector<HostCall> calls = EditCalls();
  // Exactly one call with an editing opcode may reach the host for this click.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].index, kOsc2Waveform);
  EXPECT_NEAR(calls[0].value, 1.0 / 35, 1e-6);
}

// ---- read-outs that need the instrument's state ----

void Play(Thudmaker& plug, int note, int blocks) {
  // Sends a note-on at offset 0 with velocity 100, then renders `blocks` blocks of 256 stereo
  // samples so that the instrument's note and peak state advance.
  IMidiMsg on;
  on.offset = 0;
  on.status = 0x90;
  on.data1 = uint8_t(note);
  on.data2 = 100;
  plug.HandleMidiMessage(on);
  std::vector<float> l(256), r(256);
  float* outs[2] = {l.data(), r.data()};
  vst::AEffect* e = plug.GetAEffect();
  // No input buffers are passed, and the same output buffers are overwritten by every block.
  for (int b = 0; b < blocks; ++b)
    e->processReplacing(e, nullptr, outs, 256);
}

// This test builds its own instrument instead of using the suite's shared one. It opens the
// instrument, sets 44100 Hz and 256-sample blocks and switches it on before rendering any audio.
TEST(EditorReadouts, NoteSyncAndPeak) {
  EditedInstrument e = MakeEditedInstrument();
  Thudmaker& plug = *e.plug;
  plug.Dispatch(vst::effOpen, 0, 0, nullptr, 0);
  plug.Dispatch(vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
  plug.Dispatch(vst::effSetBlockSize, 0, 256, nullptr, 0);
  plug.Dispatch(vst::effMainsChanged, 0, 1, nullptr, 0);
  // These values are fixed before the note is played, so the note read-out and the level meter
  // have known inputs.
  plug.SetParameterFromEditor(kKickDrumMode, 0.0);
  plug.SetParameterFromEditor(kGlobalTranspose, 0.5);
  plug.SetParameterFromEditor(kOutputVolume, 1.0);
  EXPECT_EQ(plug.LastNoteText(), "");
  Play(plug, 69, 8);

  IGraphics& g = *e.surface;
  // Idle-refreshes every control so that the read-outs pick up the played note and peak before
  // they are read.
  for (int i = 0; i < g.NControls(); ++i)
    g.GetControl(i)->IdleRefresh();
  EXPECT_STREQ(e.parts->note->GetText(), "880.0Hz [A5]");
  IGwMaxLevelText* level = ControlsOf<IGwMaxLevelText>(g).front();
  // Any signal from the eight rendered blocks must lift the meter off its -oo dB text.
  EXPECT_STRNE(level->GetText(), "MAX LEVEL: -oo dB");

  // Sync: twice the note, written to "Ring Freq" as an editor edit, so the
  // host's automation (and a saved project) follows the sound.
  HostLog().clear();
  // Clicks the sync button. Twice the 880 Hz note is 1760 Hz, which is expected as 1760 / 4000 =
  // 0.44.
  g.OnPress(830, 310, MouseMods(true));
  g.OnRelease(830, 310, MouseMods());
  // The parameter, the ring modulator's own frequency and the bound knob must all hold the same
  // value.
  EXPECT_NEAR(plug.GetParam(kRingFreq)->Value(), 1760.0 / 4000, 1e-12);
  EXPECT_NEAR(plug.Effects().ringModulator.frequency, 1760.0 / 4000, 1e-12);
  EXPECT_NEAR(FindBound<IKnobMultiControl>(g, kRingFreq)->GetValue(), 1760.0 / 4000, 1e-12);
  // Scans the full log rather than EditCalls, counting automate calls for kRingFreq, so a repeated
  // notification would be caught.
  int automations = 0;
  for (const HostCall& c : HostLog())
    if (c.opcode == 0 && c.index == kRingFreq) ++automations;
  EXPECT_EQ(automations, 1) << "the host hears of the sync once";

  // Reset: the meter is cleared at the end of the next block.
  g.OnPress(450, 684, MouseMods(true));
  g.OnRelease(450, 684, MouseMods());
  std::vector<float> l(256), r(256);
  float* outs[2] = {l.data(), r.data()};
  // Renders one more block so the reset takes effect, then refreshes the meter, which must read
  // its floor text.
  plug.GetAEffect()->processReplacing(plug.GetAEffect(), nullptr, outs, 256);
  level->IdleRefresh();
  EXPECT_STREQ(level->GetText(), "MAX LEVEL: -oo dB");
}

} // namespace
