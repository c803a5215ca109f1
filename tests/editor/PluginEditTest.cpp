// Controls moving parameters of a real plug-in object: the parameter is set,
// the host hears automate / begin-edit / end-edit and the parameter change
// runs; host-side changes move the controls.
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace edtest;

namespace {

// Opaque white fills the 1024 x 760 background, so any pixel still this colour was not painted by
// a control.
constexpr LICE_pixel kWhite = LICE_RGBA(255, 255, 255, 255);

// Image numbers 94xx belong to this file.
class PluginEdit : public testing::Test {
protected:
  // Builds one editor per test: a knob and a caption on parameter 2, a two-frame switch on
  // parameter 3 and a frequency caption on parameter 1, all over a white background image.
  void SetUp() override {
    HostLog().clear();
    g.AddBackground(LoadSynthetic(g, 9400, MakeSolid(1024, 760, kWhite), 1));
    BitmapStrip knobStrip = LoadSynthetic(g, 9401, MakeStrip(40, 40, 128), 128);
    BitmapStrip sw = LoadSynthetic(g, 9402, MakeStrip(20, 20, 2), 2);
    // The knob strip has 128 frames of 40 x 40, so a 20-pixel drag is half its height.
    knob = new IKnobMultiControl(&plug, 100, 100, 2, knobStrip);
    toggle = new ISwitchControl(&plug, 200, 100, sw, 3);
    // Only this caption passes the trailing true; the tests expect it to show "0.325 Hz" with a
    // unit, while freq, built without it, shows a bare "440".
    caption = new ICaptionControl(&plug, Rect(100, 150, 180, 170), 2,
                                  TextStyle(13, Color(255, 0, 0, 0), "Arial"), true);
    freq = new ICaptionControl(&plug, Rect(100, 180, 180, 200), 1,
                               TextStyle(13, Color(255, 0, 0, 0), "Arial"));
    g.AddControl(knob);
    g.AddControl(toggle);
    g.AddControl(caption);
    g.AddControl(freq);
    plug.AttachEditor(&g);
    // Attaching pushes every parameter's value into its controls and may call the host, so the log
    // and the change list are cleared again; each test then sees only what it caused itself.
    HostLog().clear();
    plug.changes.clear();
  }

  TestPlug plug;
  HeadlessGraphics g{&plug};
  IKnobMultiControl* knob = nullptr;
  ISwitchControl* toggle = nullptr;
  ICaptionControl* caption = nullptr;
  ICaptionControl* freq = nullptr;
};

} // namespace

TEST_F(PluginEdit, AttachingPushesValuesAndAnnouncesTheEditor) {
  EXPECT_TRUE(plug.GetAEffect()->flags & vst::effFlagsHasEditor);
  vst::ERect* rect = nullptr;
  // effEditGetRect writes a pointer to the editor rectangle through the pointer argument and
  // returns 1; the expected size equals the background image's.
  ASSERT_EQ(plug.Dispatch(vst::effEditGetRect, 0, 0, &rect, 0.0f), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->right, 1024);
  EXPECT_EQ(rect->bottom, 760);
  // Plain values went through the parameter's range: 0.2 of 0..1 and 440 of
  // 20..20000; the first push is the double-click default.
  EXPECT_DOUBLE_EQ(knob->GetValue(), 0.2);
  EXPECT_DOUBLE_EQ(knob->GetDefault(), 0.2);
  // 440 in 20..20000 normalises to (440 - 20) / 19980 = 420 / 19980, about 0.021.
  EXPECT_NEAR(freq->GetValue(), (440.0 - 20.0) / 19980.0, 1e-12);
}

TEST_F(PluginEdit, DraggingAKnobSetsTheParameterAndInformsTheHost) {
  // Press inside the 40 x 40 knob at (100, 100).
  g.OnPress(120, 120, MouseMods(true));
  g.OnDrag(120, 100, MouseMods(true)); // up half the height: +0.125
  g.OnDrag(120, 100, MouseMods(true)); // unchanged: nothing
  g.OnRelease(120, 100, MouseMods());

  std::vector<HostCall> calls = EditCalls();
  // Three host calls in order: begin-edit (43) on the press, automate (0) with the new value on
  // the one drag that moved, end-edit (44) on the release; the repeated drag adds none.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].opcode, 43);
  EXPECT_EQ(calls[0].index, 2);
  EXPECT_EQ(calls[1].opcode, 0);
  EXPECT_EQ(calls[1].index, 2);
  // 0.2 + 0.125 = 0.325; the host receives it as a float, hence the loose tolerance.
  EXPECT_NEAR(calls[1].value, 0.325f, 1e-6);
  EXPECT_EQ(calls[2].opcode, 44);
  EXPECT_EQ(calls[2].index, 2);
  EXPECT_NEAR(plug.GetParam(2)->Value(), 0.325, 1e-12);
  // The plug-in's change hook ran exactly once, for the single value change.
  ASSERT_EQ(plug.changes.size(), 1u);
  EXPECT_EQ(plug.changes[0].first, 2);
  EXPECT_NEAR(plug.changes[0].second, 0.325, 1e-12);
  // The caption shows the new display text with its unit.
  g.DrawAll();
  EXPECT_STREQ(caption->GetText(), "0.325 Hz");
  EXPECT_STREQ(freq->GetText(), "440");
}

TEST_F(PluginEdit, SwitchPressAutomatesBeforeTheEditBegins) {
  vst::AEffect* fx = plug.GetAEffect();
  // Setting parameter 3 through the host entry point puts the switch at 0, so the press moves it
  // to its second frame, value 1.0; the host change is then cleared from the log.
  fx->setParameter(fx, 3, 0.0f); // the switch was at the default 0.2
  HostLog().clear();
  g.OnPress(205, 105, MouseMods(true));
  g.OnRelease(205, 105, MouseMods());
  std::vector<HostCall> calls = EditCalls();
  // A switch reports in the opposite order to a knob: automate with 1.0 first, then begin-edit
  // (43) and end-edit (44).
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].opcode, 0);
  EXPECT_FLOAT_EQ(calls[0].value, 1.0f);
  EXPECT_EQ(calls[1].opcode, 43);
  EXPECT_EQ(calls[2].opcode, 44);
  EXPECT_DOUBLE_EQ(plug.GetParam(3)->Value(), 1.0);
}

TEST_F(PluginEdit, WheelAndDoubleClickSetTheParameterWithoutAnEditGesture) {
  // Five wheel steps raise 0.2 to 0.25, 0.01 per step; the double-click then restores the default
  // 0.2 pushed when the editor was attached.
  g.OnWheel(120, 120, MouseMods(), 5);
  EXPECT_NEAR(plug.GetParam(2)->Value(), 0.25, 1e-12);
  g.OnDoubleClick(120, 120, MouseMods(true));
  EXPECT_NEAR(plug.GetParam(2)->Value(), 0.2, 1e-12);
  // Each of the two changes is reported by a single automate call with no begin-edit or end-edit
  // around it.
  std::vector<HostCall> calls = EditCalls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].opcode, 0);
  EXPECT_EQ(calls[1].opcode, 0);
}

TEST_F(PluginEdit, HostChangesMoveTheControls) {
  vst::AEffect* fx = plug.GetAEffect();
  fx->setParameter(fx, 2, 0.75f);
  // Loose tolerance because the host passes 0.75 as a float.
  EXPECT_NEAR(knob->GetValue(), 0.75, 1e-6);
  EXPECT_TRUE(knob->IsDirty());
  EXPECT_TRUE(EditCalls().empty()); // a host change is not echoed back
  Rect r;
  // The host change marked the knob dirty, so the collected area covers its rectangle.
  ASSERT_TRUE(g.CollectDirty(r));
  EXPECT_TRUE(r.Intersects(knob->GetRect()));
  g.Draw(r);
  LICE_pixel p = g.Pixel(110, 110);
  // The frame for 0.75 of 128 frames is int(0.5 + 0.75 * 127) = int(95.75) = 95; the pixel's red
  // plus green shifted by 8 must read that index plus one, 96.
  EXPECT_EQ(int(LICE_GETR(p) | (LICE_GETG(p) << 8)), 1 + int(0.5 + 0.75f * 127));
  // A plain value pushed through the surface is clamped to the range.
  g.PushParameterValue(1, 1.0e9, false);
  // 1e9 clamps to 20000, which normalises to 1.0; 10010 gives (10010 - 20) / 19980 = 0.5 exactly.
  EXPECT_DOUBLE_EQ(freq->GetValue(), 1.0);
  g.PushParameterValue(1, 10010.0, false);
  EXPECT_DOUBLE_EQ(freq->GetValue(), 0.5);
  g.PushParameterValue(77, 0.5, false); // no such parameter
}

TEST_F(PluginEdit, ValueAndNameDisplaysFollowTheControl) {
  TextStyle style(13, Color(255, 0, 0, 0), "Arial");
  // Two plain text controls that the knob writes into once they are linked as its value and name
  // displays.
  auto* value = new ITextControl(&plug, Rect(300, 100, 380, 120), style);
  auto* name = new ITextControl(&plug, Rect(300, 130, 380, 150), style);
  g.AddControl(value);
  g.AddControl(name);
  knob->SetValueDisplayControl(value);
  knob->SetNameDisplayControl(name);
  // One wheel step moves 0.2 to 0.21, shown with three decimals; the name display shows the
  // parameter's name.
  g.OnWheel(120, 120, MouseMods(), 1);
  EXPECT_STREQ(value->GetText(), "0.210");
  EXPECT_STREQ(name->GetText(), "Param 2");
}

TEST_F(PluginEdit, ControlsBoundOutOfRangeNeverReachTheHost) {
  // Image 9402 is already in the shared cache from SetUp, so this load reuses the two-frame strip.
  BitmapStrip sw = g.LoadStrip(9402, "synthetic.png", 2);
  // Neither parameter 57 nor -3 has a parameter behind it.
  auto* stray = new ISwitchControl(&plug, 300, 300, sw, 57);
  auto* strayCaption = new ICaptionControl(&plug, Rect(300, 330, 380, 350), -3,
                                           TextStyle(13, Color(255, 0, 0, 0), "Arial"));
  g.AddControl(stray);
  g.AddControl(strayCaption);
  g.OnPress(305, 305, MouseMods(true));
  g.OnRelease(305, 305, MouseMods());
  // The switch still flips its own value to 1.0, but nothing reaches the plug-in.
  EXPECT_DOUBLE_EQ(stray->GetValue(), 1.0);
  EXPECT_TRUE(plug.changes.empty());
  for (const HostCall& c : EditCalls())
    EXPECT_NE(c.opcode, 0); // begin/end for an unknown index may pass, no automation
  EXPECT_TRUE(g.DrawAll());
  // A caption bound to no parameter gets empty text, so row 340 across its width keeps the white
  // background.
  EXPECT_STREQ(strayCaption->GetText(), "");
  for (int x = 300; x < 380; ++x)
    ASSERT_EQ(g.Pixel(x, 340), kWhite);
}
