// Standard controls: frame selection, switches, knobs, faders, wheel, grayed
// drawing, captions and file selectors.
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace edtest;

namespace {

// Background colour of the surface. The tests check it at pixels just outside a control to show
// that drawing stays inside the control's rectangle.
constexpr LICE_pixel kWhite = LICE_RGBA(255, 255, 255, 255);

// Image numbers 93xx belong to this file.
class Controls : public testing::Test {
protected:
  // Each test gets a fresh 200 by 100 white surface and four strips. The knob expects frames 1 to
  // 128 and the switches 2 and 5 frames, which matches the strip sizes built here.
  void SetUp() override {
    g.AddBackground(LoadSynthetic(g, 9300, MakeSolid(200, 100, kWhite), 1));
    knobStrip = LoadSynthetic(g, 9301, MakeStrip(10, 10, 128), 128);
    switch2 = LoadSynthetic(g, 9302, MakeStrip(8, 6, 2), 2);
    switch5 = LoadSynthetic(g, 9303, MakeStrip(8, 6, 5), 5);
    handle = LoadSynthetic(g, 9304, MakeSolid(20, 8, LICE_RGBA(0, 0, 0, 255)), 1);
  }
  // Frame number shown at (x, y), from the synthetic frame colours.
  int FrameAt(int x, int y) {
    // Each synthetic frame carries its own number in its colour, red as the low byte and green as
    // the high byte. Frame 300 (0x12C) would read R 44, G 1. Blue plays no part.
    LICE_pixel p = g.Pixel(x, y);
    return int(LICE_GETR(p) | (LICE_GETG(p) << 8));
  }
  // The surface has no plug-in and is as large as the background, so every control here is unbound
  // or bound to nothing that answers.
  HeadlessGraphics g{nullptr, 200, 100};
  BitmapStrip knobStrip, switch2, switch5, handle;
};

// A knob without a picture.
struct PlainKnob : IKnobControl {
  using IKnobControl::IKnobControl;
  // Returns true without drawing, so the drag arithmetic of a bare knob can be tested without a
  // surface.
  bool Draw(IGraphics*) override { return true; }
};

} // namespace

TEST_F(Controls, KnobFrameSelection) {
  // The knob takes the size of one frame, 10 by 10 at (20, 20). Parameter -1 leaves it unbound.
  auto* knob = new IKnobMultiControl(nullptr, 20, 20, -1, knobStrip);
  g.AddControl(knob);
  EXPECT_EQ(knob->GetRect(), Rect(20, 20, 30, 30));
  const struct {
    double value;
    int frame;
  } cases[] = {{0.0, 1}, {0.5, 65}, {1.0, 128}, {0.25, 33}, {-0.5, 1}, {7.0, 128}};
  for (const auto& c : cases) {
    knob->SetValue(c.value); // stored unclamped, as a pushed value would be
    g.DrawAll();
    EXPECT_EQ(FrameAt(25, 25), c.frame) << "value " << c.value;
    // The top-left corner shows the same frame, and the pixel just left of the rectangle keeps the
    // background.
    EXPECT_EQ(FrameAt(20, 20), c.frame);
    EXPECT_EQ(g.Pixel(19, 25), kWhite);
  }
}

TEST_F(Controls, SwitchSteppingAndWrap) {
  // Each switch's rectangle is one 8 by 6 frame of its strip, placed at the given corner.
  auto* two = new ISwitchControl(nullptr, 10, 10, switch2);
  auto* five = new ISwitchControl(nullptr, 40, 10, switch5);
  g.AddControl(two);
  g.AddControl(five);
  EXPECT_EQ(two->GetRect(), Rect(10, 10, 18, 16));
  // MouseMods(true) is a left press. The first click moves the two-position switch from 0 to 1,
  // and the second wraps it back to 0.
  g.OnPress(12, 12, MouseMods(true));
  g.OnRelease(12, 12, MouseMods());
  EXPECT_DOUBLE_EQ(two->GetValue(), 1.0);
  g.DrawAll();
  EXPECT_EQ(FrameAt(12, 12), 2);
  g.OnPress(12, 12, MouseMods(true));
  g.OnRelease(12, 12, MouseMods());
  EXPECT_DOUBLE_EQ(two->GetValue(), 0.0);
  g.DrawAll();
  EXPECT_EQ(FrameAt(12, 12), 1);

  // Five positions are 1/4 apart and wrap from 1.0 to 0.0. The expected frame rounds value * 4, so
  // 0.75 gives 3 and frame 4.
  const double steps[] = {0.25, 0.5, 0.75, 1.0, 0.0, 0.25};
  for (double expect : steps) {
    g.OnPress(41, 11, MouseMods(true));
    g.OnRelease(41, 11, MouseMods());
    EXPECT_NEAR(five->GetValue(), expect, 1e-12);
    g.DrawAll();
    EXPECT_EQ(FrameAt(41, 11), 1 + int(expect * 4 + 0.5));
  }
  five->SetValue(1.0);
  // The call goes straight to the control, not through the surface. It still advances the switch,
  // and from the last position it wraps to 0.
  five->OnDoubleClick(41, 11, MouseMods(true)); // double click presses too
  EXPECT_DOUBLE_EQ(five->GetValue(), 0.0);
}

TEST_F(Controls, ContactReturnsToZeroOnRelease) {
  auto* c = new IContactControl(nullptr, 10, 10, switch2);
  g.AddControl(c);
  // A contact holds 1 only while the button is down.
  g.OnPress(11, 11, MouseMods(true));
  EXPECT_DOUBLE_EQ(c->GetValue(), 1.0);
  g.OnRelease(11, 11, MouseMods());
  EXPECT_DOUBLE_EQ(c->GetValue(), 0.0);
}

TEST_F(Controls, KnobDragGearingAndModifiers) {
  // The knob is not bound (-1), so the drag changes only its own value.
  auto* knob = new IKnobMultiControl(nullptr, 20, 20, -1, knobStrip); // 10 px high
  g.AddControl(knob);
  knob->SetValue(0.5);
  g.OnPress(25, 25, MouseMods(true));
  // A 10 px move over a 10 px high knob is one full height and adds 1/4: 0.5 becomes 0.75.
  g.OnDrag(25, 15, MouseMods(true)); // up by the full height: +1/4
  EXPECT_NEAR(knob->GetValue(), 0.75, 1e-12);
  // Holding control makes the same 10 px move ten times finer: -0.025 gives 0.725.
  g.OnDrag(25, 25, MouseMods(true, false, false, true)); // down, control held: -1/40
  EXPECT_NEAR(knob->GetValue(), 0.725, 1e-12);
  // Holding shift also gives -0.025 for 10 px, so the value goes from 0.725 to 0.7.
  g.OnDrag(25, 35, MouseMods(true, false, true)); // shift held
  EXPECT_NEAR(knob->GetValue(), 0.7, 1e-12);
  // A 235 px move up would add far more than 1, so the value stops at 1.
  g.OnDrag(25, -200, MouseMods(true)); // far up: clamped
  EXPECT_DOUBLE_EQ(knob->GetValue(), 1.0);
  g.OnRelease(25, -200, MouseMods());

  // A horizontal knob 50 px wide with gearing 2 gains 25 / 50 / 2 = 0.25 for a move of 25 px to
  // the right.
  PlainKnob horizontal(nullptr, Rect(0, 0, 50, 10), -1, IKnobControl::kHorizontal, 2.0);
  horizontal.OnDrag(0, 0, 25, 0, MouseMods(true));
  EXPECT_NEAR(horizontal.GetValue(), 0.25, 1e-12);
  // A knob without height cannot be dragged (no division by zero).
  PlainKnob flat(nullptr, Rect(0, 5, 10, 5), -1);
  flat.SetValue(0.3);
  flat.OnDrag(0, 0, 0, -5, MouseMods(true));
  EXPECT_DOUBLE_EQ(flat.GetValue(), 0.3);
}

TEST_F(Controls, FaderJumpsToThePointerAndClamps) {
  // Track 100..300, handle 20 wide: travel 180, centre offset 10.
  auto* f = new IFaderControl(nullptr, 100, 50, 200, -1, handle);
  g.AddControl(f);
  EXPECT_EQ(f->GetRect(), Rect(100, 50, 300, 58));
  f->SetValue(0.7);
  // The value is (x - 100 - 10) / 180, clamped to 0..1. Here x 100 gives -10/180 and so 0, x 200
  // gives 0.5, and x 290 gives 1.0.
  g.OnPress(100, 52, MouseMods(true)); // left edge: raw value < 0
  EXPECT_DOUBLE_EQ(f->GetValue(), 0.0);
  g.OnDrag(200, 52, MouseMods(true));
  EXPECT_NEAR(f->GetValue(), 0.5, 1e-12);
  // The handle's left edge is 100 + 0.5 * 180 = 190, so it spans 190..210.
  EXPECT_EQ(f->GetHandleRect(), Rect(190, 50, 210, 58));
  g.OnDrag(290, 52, MouseMods(true));
  EXPECT_DOUBLE_EQ(f->GetValue(), 1.0);
  g.OnRelease(290, 52, MouseMods());
  f->SetValue(0.5);
  // The second flag is the right button. A right press leaves the value where it is.
  g.OnPress(150, 52, MouseMods(false, true)); // right button: no jump
  EXPECT_DOUBLE_EQ(f->GetValue(), 0.5);
  g.OnRelease(150, 52, MouseMods());

  g.DrawAll();
  // The black handle starts exactly at x 190, and x 189 keeps the background.
  EXPECT_EQ(g.Pixel(190, 50), LICE_RGBA(0, 0, 0, 255));
  EXPECT_EQ(g.Pixel(189, 50), kWhite);
  // With handle-only hits, points on the track outside the handle rectangle no longer count.
  f->SetHandleOnlyHit(true);
  EXPECT_FALSE(f->Contains(120, 52));
  EXPECT_TRUE(f->Contains(195, 52));
}

TEST_F(Controls, WheelStepsWithModifiers) {
  auto* knob = new IKnobMultiControl(nullptr, 20, 20, -1, knobStrip);
  g.AddControl(knob);
  knob->SetValue(0.5);
  // One plain wheel notch adds 0.01, so 3 notches take 0.5 to 0.53. Shift and control give 0.001
  // per notch, so 2 notches down with control take 0.531 to 0.529. Alt gives 0.01 per notch. Large
  // counts clamp at 1 and 0.
  g.OnWheel(25, 25, MouseMods(), 3);
  EXPECT_NEAR(knob->GetValue(), 0.53, 1e-12);
  g.OnWheel(25, 25, MouseMods(false, false, true), 1); // shift
  EXPECT_NEAR(knob->GetValue(), 0.531, 1e-12);
  g.OnWheel(25, 25, MouseMods(false, false, false, true), -2); // control
  EXPECT_NEAR(knob->GetValue(), 0.529, 1e-12);
  g.OnWheel(25, 25, MouseMods(false, false, false, false, true), 1); // alt: coarse
  EXPECT_NEAR(knob->GetValue(), 0.539, 1e-12);
  g.OnWheel(25, 25, MouseMods(), 100);
  EXPECT_DOUBLE_EQ(knob->GetValue(), 1.0);
  g.OnWheel(25, 25, MouseMods(), -300);
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.0);
}

TEST_F(Controls, DoubleClickRestoresTheFirstPushedValue) {
  // The knob is bound to parameter 5, so values pushed for parameter 5 reach it.
  auto* knob = new IKnobMultiControl(nullptr, 20, 20, 5, knobStrip);
  g.AddControl(knob);
  knob->SetValue(0.9);
  // Before any value has been pushed there is no default, so a double click keeps 0.9.
  g.OnDoubleClick(25, 25, MouseMods(true)); // no default yet
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.9);
  // The later push of 0.6 sets the value, but the first pushed value, 0.3, stays the default.
  g.PushParameterValue(5, 0.3, true);
  g.PushParameterValue(5, 0.6, true);
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.6);
  g.OnDoubleClick(25, 25, MouseMods(true));
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.3);
}

TEST_F(Controls, GrayedControlsIgnoreTheMouseAndDrawAtQuarterWeight) {
  auto* knob = new IKnobMultiControl(nullptr, 20, 20, -1, knobStrip);
  auto* sw = new ISwitchControl(nullptr, 60, 20, switch2);
  g.AddControl(knob);
  g.AddControl(sw);
  knob->SetValue(0.0);
  // Graying sets the blend weight to 0.25. Press, release, wheel and drag on grayed controls then
  // leave their values alone.
  knob->SetGrayed(true);
  sw->SetGrayed(true);
  EXPECT_FLOAT_EQ(knob->GetBlend().weight, 0.25f);
  g.OnPress(61, 21, MouseMods(true));
  g.OnRelease(61, 21, MouseMods());
  EXPECT_DOUBLE_EQ(sw->GetValue(), 0.0);
  g.OnWheel(25, 25, MouseMods(), 5);
  g.OnPress(25, 25, MouseMods(true));
  g.OnDrag(25, 0, MouseMods(true));
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.0);
  g.DrawAll();
  // Frame 1 colour (R 1, G 0, B 0x5A) at weight 0.25 over white: h = 64,
  // channel = s + (255 - s) * 192 / 256.
  auto mix = [](unsigned s) { return unsigned(int(s) + ((255 - int(s)) * 192) / 256); };
  EXPECT_EQ(g.Pixel(25, 25), LICE_RGBA(mix(1), mix(0), mix(0x5A), 255));
  // Ungraying brings the weight back to 1, and the frame number reads exactly again.
  knob->SetGrayed(false);
  EXPECT_FLOAT_EQ(knob->GetBlend().weight, 1.0f);
  g.DrawAll();
  EXPECT_EQ(FrameAt(25, 25), 1);
}

TEST_F(Controls, TextControlMarksDirtyOnlyOnChange) {
  TextStyle style(13, Color(255, 0, 0, 0), "Arial");
  auto* t = new ITextControl(nullptr, Rect(0, 0, 100, 20), style, "abc");
  g.AddControl(t);
  // Drawing clears the dirty flag, so the checks below see only what SetText does.
  g.DrawAll();
  EXPECT_FALSE(t->IsDirty());
  // Setting the same text leaves the control clean. A different text marks it dirty, and nullptr
  // is stored as an empty string.
  t->SetText("abc");
  EXPECT_FALSE(t->IsDirty());
  t->SetText("abd");
  EXPECT_TRUE(t->IsDirty());
  EXPECT_STREQ(t->GetText(), "abd");
  t->SetText(nullptr);
  EXPECT_STREQ(t->GetText(), "");
}

TEST_F(Controls, FileSelectorChoosesAndReportsOnce) {
  TestPlug plug;
  // The selector opens files, has a plug-in, and draws with the two-frame switch strip.
  auto* fs = new IFileSelectorControl(&plug, Rect(10, 60, 30, 70), IFileSelectorControl::kFileOpen,
                                      switch2);
  g.AddControl(fs);
  g.DrawAll();
  // The surface hands this path to the next file chooser instead of asking the user.
  g.nextChosenFile = "/tmp/presets/kick.gw";
  g.OnPress(15, 62, MouseMods(true));
  g.OnRelease(15, 62, MouseMods());
  EXPECT_EQ(g.chooseFileCalls, 1);
  EXPECT_EQ(fs->GetFile(), "/tmp/presets/kick.gw");
  // The directory is the chosen path up to and including its last '/'.
  EXPECT_EQ(fs->GetDir(), "/tmp/presets/");
  EXPECT_EQ(fs->GetState(), IFileSelectorControl::kChosen);
  EXPECT_DOUBLE_EQ(fs->GetValue(), 1.0);
  Rect r;
  // CollectDirty gives the area and Draw paints it. After that, the first IsDirty still returns
  // true and moves the state from kChosen to kIdle, so a second IsDirty is false. The order of
  // these calls matters.
  EXPECT_TRUE(g.CollectDirty(r));
  g.Draw(r);
  EXPECT_TRUE(fs->IsDirty()); // clean, but reports the chosen state once
  EXPECT_EQ(fs->GetState(), IFileSelectorControl::kIdle);
  EXPECT_FALSE(fs->IsDirty());
  // A cancelled chooser leaves the file; the value still toggles back.
  g.nextChosenFile.clear();
  // This press counts as the second chooser call. The file is kept, and the value goes from 1 back
  // to 0.
  g.OnPress(15, 62, MouseMods(true));
  EXPECT_EQ(fs->GetFile(), "/tmp/presets/kick.gw");
  EXPECT_DOUBLE_EQ(fs->GetValue(), 0.0);
  // Without a plug-in nothing happens.
  IFileSelectorControl orphan(nullptr, Rect(0, 0, 5, 5), 0, switch2);
  orphan.SetGUI(&g);
  orphan.OnPress(1, 1, MouseMods(true));
  EXPECT_EQ(g.chooseFileCalls, 2);
  EXPECT_EQ(orphan.GetState(), IFileSelectorControl::kIdle);
}
