// The instrument's own controls on a headless surface with a small plug-in
// that stands in for the instrument: mode switches, the sync, reset and link
// buttons, captions, read-outs, curves and text that does not fit.
#include "EditorTestSupport.h"

#include "editor/IGwButtons.h"
#include "editor/IGwCaptionControl.h"
#include "editor/IGwCurve.h"
#include "editor/IGwInstrument.h"
#include "editor/IGwModeSwitch.h"
#include "editor/IGwReadouts.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

using namespace edtest;

namespace {

// Background colour, checked outside the curve and text rectangles.
constexpr LICE_pixel kBlack = LICE_RGBA(0, 0, 0, 255);
constexpr LICE_pixel kWhite = LICE_RGBA(255, 255, 255, 255);

// The instrument side of the controls, recorded.
class GwPlug : public TestPlug, public IGwInstrument {
public:
  GwPlug() : TestPlug(4) {}
  // Each field is what the matching override below reports or collects. The tests set the inputs
  // directly before a refresh or press.
  double lastNoteHz = 0.0;
  // One normalised frequency for each sync request, in call order.
  std::vector<double> syncs;
  double peakLeft = 0.0, peakRight = 0.0;
  int peakResets = 0;
  std::string noteText;

  double LastNoteFrequency() override { return lastNoteHz; }
  std::string LastNoteText() override { return noteText; }
  void SyncRingFrequency(double normalized) override { syncs.push_back(normalized); }
  void PeakLevels(double& left, double& right) override {
    left = peakLeft;
    right = peakRight;
  }
  void RequestPeakReset() override { ++peakResets; }
  // Preset saving and loading report failure and touch no files.
  bool SavePreset(const char*) override { return false; }
  bool LoadPreset(const char*) override { return false; }
};

// A headless surface that records the web addresses it is asked to open.
class WebGraphics : public HeadlessGraphics {
public:
  using HeadlessGraphics::HeadlessGraphics;
  // Every address asked for, in call order.
  std::vector<std::string> opened;
  std::vector<bool> answers;
  // The n-th call answers with answers[n-1], and with false once the answers run out.
  bool OpenWebAddress(const char* address, const char*, const char*, const char*) override {
    opened.push_back(address);
    return opened.size() <= answers.size() && answers[opened.size() - 1];
  }
};

// Image numbers 96xx belong to this file.
class GwControls : public testing::Test {
protected:
  // The host log is shared between tests, so it is cleared first and EditCalls sees only this
  // test. The button strip has two 20 by 10 frames.
  void SetUp() override {
    HostLog().clear();
    g.AddBackground(LoadSynthetic(g, 9600, MakeSolid(200, 120, kBlack), 1));
    button = LoadSynthetic(g, 9601, MakeStrip(20, 10, 2), 2);
  }
  GwPlug plug;
  // The surface knows the plug-in, so bound controls and step switches on it reach the plug-in.
  WebGraphics g{&plug, 200, 120};
  BitmapStrip button;
};

// ---- mode switch ----

struct StepCase {
  // Number of positions. Normalised positions lie 1 / (positions - 1) apart.
  int positions;
  bool wrap;
  int direction;
  // A big step moves ten positions instead of one.
  bool bigStep;
  double from;
  double expected;
};

constexpr int kNext = IGwModeSwitch::kNext, kPrev = IGwModeSwitch::kPrevious;

// With 36 positions one step is 1/35. Starting at 0.3, 0.3 * 35 = 10.5 rounds to position 11, so
// the next is 12/35. Big steps are held at the ends even with wrap on, so ten up from 0 of five
// positions gives 1.0. With 35 positions, one down from 1.0 gives 33/34.
const StepCase kSteps[] = {
    {36, false, kNext, false, 0.0, 1.0 / 35},        // one position up
    {36, false, kNext, false, 1.0, 1.0},             // last position: stays
    {36, false, kNext, true, 30.0 / 35, 1.0},        // ten up, held at the end
    {36, false, kPrev, false, 0.0, 0.0},             // first position: stays
    {36, false, kPrev, true, 5.0 / 35, 0.0},         // ten down, held at the start
    {36, false, kPrev, false, 20.0 / 35, 19.0 / 35}, //
    {36, false, kNext, false, 0.3, 12.0 / 35},       // from position 11 (0.3 * 35 = 10.5)
    {4, true, kNext, false, 1.0, 0.0},               // wraps to the first
    {4, true, kNext, false, 0.0, 1.0 / 3},           //
    {4, true, kPrev, false, 0.0, 1.0},               // wraps to the last
    {5, true, kNext, true, 0.0, 1.0},                // ten up of five: the last
    {35, false, kPrev, false, 1.0, 33.0 / 34},       //
};

TEST_F(GwControls, ModeSwitchStepsAndWraps) {
  for (const StepCase& c : kSteps) {
    // Each case builds its own switch and calls Step directly. The switch never joins the surface.
    IGwModeSwitch sw(&plug, 0, 0, button, 2, c.positions, c.wrap, c.direction);
    EXPECT_NEAR(sw.Step(c.from, c.bigStep), c.expected, 1e-12)
        << c.positions << " positions from " << c.from;
  }
}

TEST_F(GwControls, ModeSwitchSetsTheParameterAndInformsTheHostOnce) {
  // The switch steps parameter 2 through four wrapping positions, moving to the next one. From 1/3
  // the next position is 2/3.
  auto* sw = new IGwModeSwitch(&plug, 10, 10, button, 2, 4, true, kNext);
  g.AddControl(sw);
  plug.GetParam(2)->Set(1.0 / 3);
  // Earlier changes are cleared so that only this press is counted.
  plug.changes.clear();
  HostLog().clear();
  g.OnPress(15, 15, MouseMods(true));
  // The switch's own value is only the pressed look: 1 while held, 0 after release.
  EXPECT_EQ(sw->GetValue(), 1.0); // pressed look
  g.OnRelease(15, 15, MouseMods());
  EXPECT_EQ(sw->GetValue(), 0.0);
  EXPECT_NEAR(plug.GetParam(2)->Value(), 2.0 / 3, 1e-12);
  ASSERT_EQ(plug.changes.size(), 1u);
  EXPECT_EQ(plug.changes[0].first, 2);
  // The button is not bound: one automation, no edit gesture around it.
  std::vector<HostCall> calls = EditCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].opcode, 0);
  EXPECT_EQ(calls[0].index, 2);
  // The host receives the value as a float, hence the looser tolerance.
  EXPECT_NEAR(calls[0].value, 2.0f / 3, 1e-6);
  // The right button steps by ten (held at the last position).
  g.OnPress(15, 15, MouseMods(false, true));
  g.OnRelease(15, 15, MouseMods());
  EXPECT_EQ(plug.GetParam(2)->Value(), 1.0);
}

// ---- sync button ----

TEST_F(GwControls, SyncButtonDoublesUpToThirtyTwoAndStopsAt4000Hz) {
  auto* sync = new IGwSyncButton(&plug, 10, 10, button);
  g.AddControl(sync);
  plug.lastNoteHz = 220.0;
  // Each press doubles the multiplier up to 32, and the next press goes back to 1. The request is
  // 220 * m / 4000, capped at 1. So 220 * 16 = 3520 gives 0.88, and 220 * 32 = 7040 gives 1.
  const double multipliers[] = {2, 4, 8, 16, 32, 1, 2};
  for (double m : multipliers) {
    g.OnPress(15, 15, MouseMods(true));
    EXPECT_EQ(sync->GetValue(), 1.0);
    EXPECT_EQ(sync->Multiplier(), m);
    g.OnRelease(15, 15, MouseMods());
    EXPECT_EQ(sync->GetValue(), 0.0);
  }
  ASSERT_EQ(plug.syncs.size(), 7u);
  EXPECT_DOUBLE_EQ(plug.syncs[0], 440.0 / 4000);
  EXPECT_DOUBLE_EQ(plug.syncs[3], 3520.0 / 4000);
  EXPECT_DOUBLE_EQ(plug.syncs[4], 1.0); // 7040 Hz asked, 4000 Hz given
  EXPECT_DOUBLE_EQ(plug.syncs[5], 220.0 / 4000);
  // The sync goes only to SyncRingFrequency; no parameter edit reaches the host.
  EXPECT_TRUE(EditCalls().empty());
}

// ---- reset and link buttons ----

TEST_F(GwControls, ResetButtonAsksForAPeakReset) {
  // The reset is requested on press, before the release.
  auto* reset = new IGwResetButton(&plug, 10, 10, button);
  g.AddControl(reset);
  g.OnPress(15, 15, MouseMods(true));
  EXPECT_EQ(plug.peakResets, 1);
  EXPECT_EQ(reset->GetValue(), 1.0);
  g.OnRelease(15, 15, MouseMods());
  EXPECT_EQ(reset->GetValue(), 0.0);
}

TEST_F(GwControls, LinkButtonFallsBackToTheShortAddress) {
  struct Case {
    const char* primary;
    const char* fallback;
    std::vector<bool> answers;
    std::vector<std::string> opened;
  };
  // Case one: the primary address is accepted. Case two: it is refused, then the fallback is
  // tried. Case three: the empty primary is skipped. Case four: with no fallback, only the primary
  // is tried.
  const Case cases[] = {
      {"https://a.example", "a.example", {true}, {"https://a.example"}},
      {"https://a.example", "a.example", {false, true}, {"https://a.example", "a.example"}},
      {"", "a.example", {true}, {"a.example"}},
      {"https://a.example", nullptr, {false}, {"https://a.example"}},
  };
  for (const Case& c : cases) {
    // A fresh surface for each case keeps its addresses and answers separate from the other cases.
    WebGraphics web(&plug, 50, 50);
    auto* link = new IGwUrlButton(&plug, 0, 0, button, c.primary, c.fallback);
    web.AddControl(link);
    web.answers = c.answers;
    web.OnPress(5, 5, MouseMods(true));
    EXPECT_EQ(web.opened, c.opened) << c.primary;
    web.OnRelease(5, 5, MouseMods());
    EXPECT_EQ(link->GetValue(), 0.0);
  }
}

TEST_F(GwControls, ClickButtonLightsForAnyValueAboveZero) {
  // The click button is bound to parameter 3 and uses the two-frame strip.
  auto* click = new IGwClickButton(&plug, 10, 10, button, 3);
  g.AddControl(click);
  // Knob-style rounding over two frames would give frame 1 for 0.1 and 0.4 (1 + int(0.6) = 1). The
  // click button shows frame 2 for any value above zero.
  for (double v : {0.0, 0.1, 0.4, 1.0}) {
    click->SetValue(v);
    ASSERT_TRUE(g.DrawAll());
    EXPECT_EQ(g.Pixel(15, 15), FrameColor(v > 0.0 ? 2 : 1)) << v;
  }
}

// ---- captions ----

struct CaptionCase {
  int kind;
  const char* unit;
  double scale;
  double v;
  const char* text;
};

// The cases imply these mappings. Decibels are 20 * log10(v), so 0.5 gives -6.0 and 0 gives -oo.
// Semitones are (v - 0.5) * 24. Bipolar is 2v - 1 and centred is v - 0.5. Scaled is v * scale with
// three decimals, and coarse has one decimal, so 4000 * 0.1 gives 400.0.
const CaptionCase kCaptions[] = {
    {IGwCaptionControl::kDecibels, "", 1, 0.5, "-6.0dB"},
    {IGwCaptionControl::kDecibels, "", 1, 1.0, "0.0dB"},
    {IGwCaptionControl::kDecibels, "", 1, 0.0, "-oodB"},
    {IGwCaptionControl::kPercent, "", 1, 0.25, "25.0%"},
    {IGwCaptionControl::kPercent, "", 1, 0.0, "0.0%"},
    {IGwCaptionControl::kSemitones, "", 1, 0.5, "0.000"},
    {IGwCaptionControl::kSemitones, "", 1, 0.0, "-12.000"},
    {IGwCaptionControl::kBipolar, "", 1, 0.75, "0.500"},
    {IGwCaptionControl::kCentred, "", 1, 0.25, "-0.250"},
    {IGwCaptionControl::kScaled, "Hz", 20, 0.05, "1.000Hz"},
    {IGwCaptionControl::kScaled, "s", 5, 0.2, "1.000s"},
    {IGwCaptionControl::kScaledCoarse, "Hz", 4000, 0.1, "400.0Hz"},
};

TEST_F(GwControls, CaptionFormatsIgnoreTheLocale) {
  // setlocale's result can be overwritten by the next call, so the name is copied into a string
  // before switching.
  const char* old = std::setlocale(LC_NUMERIC, nullptr);
  std::string saved = old ? old : "C";
  // If the decimal-comma locale is missing, the cases run only under the current locale.
  const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  for (const CaptionCase& c : kCaptions) {
    IGwCaptionControl caption(&plug, 0, TextStyle(), c.kind, c.unit, Rect(0, 0, 60, 16), c.scale);
    EXPECT_EQ(caption.Format(c.v), c.text) << "kind " << c.kind << " v " << c.v;
  }
  // The old numeric locale is restored so that later tests do not format with commas.
  std::setlocale(LC_NUMERIC, saved.c_str());
  if (!comma) GTEST_LOG_(INFO) << "no decimal-comma locale installed; checked in C only";
}

TEST_F(GwControls, CaptionOfAnotherKindShowsTheDisplayText) {
  // Kind 99 is none of the kinds in the table above. The caption of parameter 1 then shows that
  // parameter's display text, "440".
  auto* caption = new IGwCaptionControl(&plug, 1, TextStyle(13, Color(255, 255, 255, 255), "Arial"),
                                        99, "", Rect(10, 10, 90, 30));
  g.AddControl(caption);
  ASSERT_TRUE(g.DrawAll());
  EXPECT_STREQ(caption->GetText(), "440");
}

// ---- read-outs ----

struct PeakCase {
  double left, right;
  const char* text;
  bool red;
};

TEST_F(GwControls, PeakReadoutTextsAndColours) {
  // The text uses the larger of the two peaks in dB. max(0.1, 1.5) = 1.5 gives 3.5 dB and turns
  // red. Exactly 1.0 gives 0.0 dB and is not red, and 0.001 gives -60.0.
  const PeakCase cases[] = {
      {0.0, 0.0, "MAX LEVEL: -oo dB", false}, {0.5, 0.25, "MAX LEVEL: -6.0 dB", false},
      {0.2, 1.0, "MAX LEVEL: 0.0 dB", false}, {0.1, 1.5, "MAX LEVEL: 3.5 dB", true},
      {2.0, 0.0, "MAX LEVEL: 6.0 dB", true},  {0.001, 0.0, "MAX LEVEL: -60.0 dB", false},
  };
  auto* level = new IGwMaxLevelText(&plug, TextStyle(), Rect(10, 10, 150, 26));
  g.AddControl(level);
  // Before any refresh the read-out shows -oo.
  EXPECT_STREQ(level->GetText(), "MAX LEVEL: -oo dB");
  for (const PeakCase& c : cases) {
    plug.peakLeft = c.left;
    plug.peakRight = c.right;
    level->IdleRefresh();
    EXPECT_STREQ(level->GetText(), c.text);
    EXPECT_EQ(level->GetTextStyle().color, c.red ? Color(255, 255, 0, 0) : Color(255, 128, 255, 0));
  }
  // Nothing changed: the read-out stays clean.
  level->MarkClean();
  level->IdleRefresh();
  EXPECT_FALSE(level->IsDirty());
}

// A host that reports a valid tempo.
intptr_t TempoHost(vst::AEffect*, int32_t opcode, int32_t, intptr_t value, void*, float) {
  // The structure is static so that the pointer returned to the caller stays valid after the
  // function returns.
  static vst::VstTimeInfo info{};
  if (opcode != vst::audioMasterGetTime) return 0;
  info.tempo = 128.5;
  // The tempo is marked valid only when the caller's flag mask asks for it.
  info.flags = (value & vst::kVstTempoValid) ? vst::kVstTempoValid : 0;
  return reinterpret_cast<intptr_t>(&info);
}

class TempoPlug : public IPlugVST {
public:
  // This plug-in is built on TempoHost, so its time queries see a valid tempo of 128.5.
  TempoPlug() : IPlugVST(TempoHost, 1, "0-2", 1, "Tempo", "", "Tests", 0x10000, 1, false, true) {}
};

TEST_F(GwControls, HostInformationShowsSampleRateAndTempo) {
  auto* info = new IGwHostInfoText(&plug, TextStyle(), Rect(10, 10, 190, 40));
  g.AddControl(info);
  // The constructor already fills the text. The rate has one decimal, and the tempo has two
  // decimals in a field six wide, as the later "  0.00" shows.
  EXPECT_STREQ(info->GetText(), "HOST SAMPLE RATE: 44100.0 Hz\nTEMPO: 120.00 BPM");
  // The recording host gives no time information: tempo 0.
  plug.SetSampleRate(48000.0);
  info->IdleRefresh();
  EXPECT_STREQ(info->GetText(), "HOST SAMPLE RATE: 48000.0 Hz\nTEMPO:   0.00 BPM");

  TempoPlug tempoPlug;
  tempoPlug.SetSampleRate(96000.0);
  // The read-out is not added to a surface. IdleRefresh is enough to fill its text.
  IGwHostInfoText withTempo(&tempoPlug, TextStyle(), Rect(0, 0, 100, 30));
  withTempo.IdleRefresh();
  EXPECT_STREQ(withTempo.GetText(), "HOST SAMPLE RATE: 96000.0 Hz\nTEMPO: 128.50 BPM");
}

TEST_F(GwControls, NoteReadoutKeepsItsTextUntilTheFirstNote) {
  auto* note = new IGwNoteText(&plug, TextStyle(), Rect(10, 10, 100, 26), "0.0 Hz (-)");
  g.AddControl(note);
  // While LastNoteText is empty, a refresh keeps the text given at construction.
  note->IdleRefresh();
  EXPECT_STREQ(note->GetText(), "0.0 Hz (-)");
  plug.noteText = "880.0Hz [A5]";
  note->IdleRefresh();
  EXPECT_STREQ(note->GetText(), "880.0Hz [A5]");
}

// ---- curves ----

TEST_F(GwControls, CurveDrawsItsSamplesAcrossTheDisplay) {
  // 80 samples across a display 80 px wide give one sample per column from x 10, so sample 40 lies
  // at x 50.
  std::vector<double> samples(80, 0.0);
  samples[40] = 5.0; // clamped to 1: the top row
  auto* curve =
      new IGwCurve(&plug, samples.data(), int(samples.size()), false, Rect(10, 10, 90, 50));
  g.AddControl(curve);
  ASSERT_TRUE(g.DrawAll());
  // Scale and centre are half the height: 0 lies on row 30.
  EXPECT_EQ(g.Pixel(20, 30), kWhite);
  EXPECT_EQ(g.Pixel(20, 29), kBlack);
  EXPECT_EQ(g.Pixel(10, 30), kWhite); // first point at the left edge
  EXPECT_EQ(g.Pixel(89, 30), kWhite); // last point one step short of the right edge
  EXPECT_EQ(g.Pixel(90, 30), kBlack);
  EXPECT_EQ(g.Pixel(50, 10), kWhite); // the clamped sample
  for (int y = 0; y < 120; ++y) {     // nothing outside the display
    EXPECT_EQ(g.Pixel(9, y), kBlack);
    EXPECT_EQ(g.Pixel(91, y), kBlack);
  }
}

TEST_F(GwControls, EnvelopeScaleKeepsTheZeroLineInsideTheDisplay) {
  std::vector<double> samples(40, 0.0);
  // 40 samples over 40 columns from x 10 put sample 20 at x 30.
  samples[20] = 1.0;
  auto* curve =
      new IGwCurve(&plug, samples.data(), int(samples.size()), false, Rect(10, 10, 50, 50));
  // SetScale(40, 40) in a display 40 px high maps 0 to the last row, 49, and 1 to the top row, 10.
  curve->SetScale(40.0, 40.0);
  g.AddControl(curve);
  ASSERT_TRUE(g.DrawAll());
  EXPECT_EQ(g.Pixel(20, 49), kWhite); // 0 maps to the bottom edge: its last row
  EXPECT_EQ(g.Pixel(20, 50), kBlack);
  EXPECT_EQ(g.Pixel(30, 10), kWhite); // 1 maps to the top
}

TEST_F(GwControls, GradientCurveIsGreyAtItsEndsAndWhiteInTheMiddle) {
  // GradientLevel(i, n) is 100 at both ends and 255 in the middle.
  EXPECT_EQ(IGwCurve::GradientLevel(0, 100), 100);
  EXPECT_EQ(IGwCurve::GradientLevel(1, 100), 100);
  EXPECT_EQ(IGwCurve::GradientLevel(51, 100), 255);
  EXPECT_LT(IGwCurve::GradientLevel(99, 100), 120);
  std::vector<double> samples(100, 0.0);
  // 100 samples over x 50..150 put sample 0 at column 50, drawn grey 100, and sample 50 at column
  // 100, drawn white.
  g.AddControl(new IGwCurve(&plug, samples.data(), 100, true, Rect(50, 10, 150, 50)));
  ASSERT_TRUE(g.DrawAll());
  EXPECT_EQ(g.Pixel(50, 30), LICE_RGBA(100, 100, 100, 255));
  EXPECT_EQ(g.Pixel(100, 30), LICE_RGBA(255, 255, 255, 255));
}

TEST_F(GwControls, CurveRedrawsOnTheIdleTickAfterARequest) {
  std::vector<double> samples(10, 0.0);
  auto* curve = new IGwCurve(&plug, samples.data(), 10, false, Rect(10, 10, 20, 20));
  g.AddControl(curve);
  ASSERT_TRUE(g.DrawAll());
  // A refresh without a request leaves the curve clean. After RequestRedraw, the refresh marks it
  // dirty and clears the request.
  curve->IdleRefresh();
  EXPECT_FALSE(curve->IsDirty());
  curve->RequestRedraw();
  curve->IdleRefresh();
  EXPECT_TRUE(curve->IsDirty());
  EXPECT_FALSE(curve->RedrawRequested());
  EXPECT_TRUE(EditCalls().empty()); // not bound: the plug-in hears nothing
}

// ---- text that does not fit ----

TEST_F(GwControls, TextLongerThanItsFieldIsCutAndStaysInside) {
  // The text is not anti-aliased and is centred in its field.
  TextStyle style(13, Color(255, 255, 255, 255), "Arial", TextStyle::kStyleNormal,
                  TextStyle::kAlignCenter, 0, TextStyle::kQualityNonAntiAliased);
  const char* longText = "A TEXT MUCH LONGER THAN ITS FIELD";
  auto* text = new ITextControl(&plug, Rect(60, 40, 110, 56), style, longText);
  g.AddControl(text);
  ASSERT_TRUE(g.DrawAll());
  // Counts the lit pixels inside the field, to show that some of the text was drawn.
  int inside = 0;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x) {
      const bool in = Rect(60, 40, 110, 56).Contains(x, y);
      if (!in) {
        // Any pixel outside the 50 by 16 field must stay black, so the long text is clipped to its
        // rectangle.
        EXPECT_EQ(g.Pixel(x, y), kBlack) << x << ", " << y;
      }
      inside += in && g.Pixel(x, y) != kBlack;
    }
  EXPECT_GT(inside, 20);
  // The cut keeps whole leading characters that fit the width.
  std::string fitted = longText;
  // The fitted text must be non-empty, must start the original (rfind at position 0), and must
  // measure 50 px or less.
  ASSERT_TRUE(g.FitText(style, fitted, 50));
  EXPECT_FALSE(fitted.empty());
  EXPECT_EQ(std::string(longText).rfind(fitted, 0), 0u);
  Rect m(0, 0, 0, 0);
  g.MeasureText(style, fitted.c_str(), m);
  EXPECT_LE(m.W(), 50);
  // A text that fits stays whole, and so does each fitting line.
  std::string fits = "AB\nCD";
  ASSERT_TRUE(g.FitText(style, fits, 50));
  EXPECT_EQ(fits, "AB\nCD");
}

} // namespace
