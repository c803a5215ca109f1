// The instrument's editor layout: controls at their places with their
// parameters, the two pages and their tabs, and pictures of both pages that
// show every image where its control is.
#include "InstrumentEditorSupport.h"

#include "editor/EmbeddedImages.h"
#include "editor/IGwButtons.h"
#include "editor/IGwCaptionControl.h"
#include "editor/IGwCurve.h"
#include "editor/IGwModeSwitch.h"
#include "editor/IGwPages.h"
#include "editor/IGwPresetControls.h"
#include "editor/IGwReadouts.h"
#include "editor/LicePng.h"
#include "editor/LicePngImage.h"
#include "synth/ParamIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

using namespace edtest;
using namespace Grindwerk;

namespace {

// One instrument is built for the whole suite and shared by every test. Page selections and tab
// values left by one test stay in place, so SetUp selects the synth page again.
class EditorLayout : public testing::Test {
protected:
  static void SetUpTestSuite() { instrument = new EditedInstrument(MakeEditedInstrument()); }
  static void TearDownTestSuite() {
    delete instrument;
    instrument = nullptr;
  }
  void SetUp() override { instrument->parts->pages.Select(IGwPages::kSynth); }

  static IGraphics& G() { return *instrument->surface; }
  static EditorParts& Parts() { return *instrument->parts; }
  static EditedInstrument* instrument;
};
EditedInstrument* EditorLayout::instrument = nullptr;

// ---- places ----

enum class Kind {
  // Each kind names the control class that Exists looks for at a place.
  Knob,
  Switch,
  ClickButton,
  Fader,
  PlainCaption,
  GwCaption,
  Curve,
  PreviousStep,
  NextStep,
  Text
};

struct Place {
  Kind kind;
  int param; // the bound (or stepped) parameter; -1 for none
  // The exact rectangle the control must have: left, top, right, bottom.
  Rect r;
};

// A place matches only a control of its kind with exactly this rectangle and this parameter.
const Place kPlaces[] = {
    {Kind::Knob, kPitchAmount, {488, 139, 528, 179}},
    {Kind::Knob, kPitchDown, {638, 139, 678, 179}},
    {Kind::Knob, kOsc1Pitch, {88, 146, 118, 176}},
    {Kind::Knob, kOsc3Pitch, {88, 436, 118, 466}},
    {Kind::Knob, kOsc2FilterCutoff, {248, 241, 288, 281}},
    {Kind::Knob, kOsc3LfoFilter, {433, 371, 463, 401}},
    {Kind::Knob, kVolumeEnvDuration, {225, 519, 255, 549}},
    {Kind::Knob, kFilterEnvRelease, {430, 583, 460, 613}},
    {Kind::Knob, kUnisonVoices, {633, 554, 673, 594}},
    {Kind::Knob, kFmAmount, {583, 554, 623, 594}},
    {Kind::Knob, kGlobalTranspose, {503, 529, 553, 579}},
    {Kind::Knob, kBassLayerAmount, {633, 648, 673, 688}},
    {Kind::Knob, kFilterTransition, {666, 243, 696, 273}},
    {Kind::Knob, kRingWaveform, {780, 233, 810, 263}},
    {Kind::Knob, kDistortion, {622, 424, 662, 464}},
    {Kind::Knob, kGateCrack, {578, 434, 608, 464}},
    {Kind::Knob, kEqBass, {748, 558, 783, 593}},
    {Kind::Knob, kDumpExpand, {905, 558, 940, 593}},
    {Kind::Knob, kOutputVolume, {898, 645, 948, 695}},
    {Kind::Switch, kPitchEnvOn, {488, 56, 508, 76}},
    {Kind::Switch, kOsc2On, {78, 201, 98, 221}},
    {Kind::Switch, kOsc2InvertWaveform, {193, 226, 241, 246}},
    {Kind::Switch, kOsc3InvertFilterEnv, {254, 456, 334, 476}},
    {Kind::Switch, kKickDrumMode, {498, 603, 558, 633}},
    {Kind::Switch, kBassLayerSolo, {685, 654, 733, 674}},
    {Kind::Switch, kDistoLoudness, {618, 386, 666, 406}},
    {Kind::Switch, kBypassAllEffects, {871, 483, 955, 513}},
    {Kind::Switch, kLimitOutput, {387, 674, 435, 694}},
    {Kind::ClickButton, kBassLayerClick, {685, 675, 733, 695}},
    {Kind::Fader, kOsc1FilterType, {253, 151, 335, 165}},
    {Kind::Fader, kFilterType, {546, 292, 650, 306}},
    {Kind::PlainCaption, kOsc1FilterCutoff, {238, 136, 298, 152}},
    {Kind::PlainCaption, kPhaserFeedback, {900, 263, 960, 279}},
    {Kind::GwCaption, kOsc2Pitch, {73, 321, 133, 337}},
    {Kind::GwCaption, kRingFreq, {715, 263, 775, 279}},
    {Kind::GwCaption, kFilterEnvDuration, {415, 549, 475, 565}},
    {Kind::GwCaption, kOutputVolume, {893, 695, 953, 711}},
    {Kind::Curve, -1, {510, 80, 656, 126}},
    {Kind::Curve, -1, {89, 231, 167, 260}},
    {Kind::Curve, -1, {293, 519, 409, 559}},
    {Kind::Curve, -1, {678, 371, 786, 460}},
    {Kind::PreviousStep, kOsc1Waveform, {173, 81, 193, 101}},
    {Kind::NextStep, kOsc3Waveform, {173, 390, 193, 410}},
    {Kind::NextStep, kFilterMode2, {656, 289, 704, 309}},
    {Kind::PreviousStep, kDistoType, {589, 365, 607, 383}},
    {Kind::NextStep, kDistoInterpolation, {618, 365, 666, 385}},
    {Kind::Text, -1, {541, 273, 601, 289}}, // cutoff
    {Kind::Text, -1, {623, 594, 683, 610}}, // unison voices
    {Kind::Text, -1, {892, 594, 952, 610}}, // dump/expand
    {Kind::Text, -1, {88, 409, 188, 425}},  // oscillator 3 waveform
    {Kind::Text, -1, {277, 613, 337, 629}}, // filter envelope attack
    {Kind::Text, -1, {760, 610, 860, 626}}, // web address
};

// Returns whether a control of the place's class sits at exactly the place's rectangle with its
// parameter.
bool Exists(IGraphics& g, const Place& p) {
  switch (p.kind) {
  case Kind::Knob:
    return FindControl<IKnobMultiControl>(g, p.param, p.r);
  case Kind::Switch:
    return FindControl<ISwitchControl>(g, p.param, p.r);
  case Kind::ClickButton:
    return FindControl<IGwClickButton>(g, p.param, p.r);
  case Kind::Fader:
    return FindControl<IFaderControl>(g, p.param, p.r);
  case Kind::PlainCaption: {
    // Without the cast, a caption of the instrument's own caption class would also match a plain
    // caption place.
    ICaptionControl* c = FindControl<ICaptionControl>(g, p.param, p.r);
    return c && !dynamic_cast<IGwCaptionControl*>(c);
  }
  case Kind::GwCaption:
    return FindControl<IGwCaptionControl>(g, p.param, p.r);
  case Kind::Curve:
    // Curves are unbound, so they are looked up with -1.
    return FindControl<IGwCurve>(g, -1, p.r);
  case Kind::PreviousStep:
  case Kind::NextStep:
    // Step switches are matched by the parameter they step. They must be unbound (ParamIdx below
    // 0), so they change the parameter only by stepping.
    for (IGwModeSwitch* m : ControlsOf<IGwModeSwitch>(g))
      if (m->SteppedParam() == p.param && m->GetRect() == p.r && m->ParamIdx() < 0) return true;
    return false;
  case Kind::Text:
    return FindControl<ITextControl>(g, -1, p.r);
  }
  // Reached only by a Kind value outside the switch.
  return false;
}

TEST_F(EditorLayout, ControlsSitAtTheirPlacesWithTheirParameters) {
  for (const Place& p : kPlaces)
    EXPECT_TRUE(Exists(G(), p)) << "kind " << int(p.kind) << " param " << p.param << " at ("
                                << p.r.L << ", " << p.r.T << ")-(" << p.r.R << ", " << p.r.B << ")";
}

TEST_F(EditorLayout, OwnControlsAtTheirPlaces) {
  IGraphics& g = G();
  // The instrument's own controls are unbound and matched by class and rectangle.
  EXPECT_TRUE(FindControl<IGwPresetMenu>(g, -1, Rect(500, 492, 682, 508)));
  EXPECT_TRUE(FindControl<IGwPresetSwitch>(g, -1, Rect(483, 488, 503, 508)));
  EXPECT_TRUE(FindControl<IGwPresetSwitch>(g, -1, Rect(682, 488, 702, 508)));
  EXPECT_TRUE(FindControl<IGwFileSelector>(g, -1, Rect(707, 488, 755, 508)));
  EXPECT_TRUE(FindControl<IGwFileSelector>(g, -1, Rect(755, 488, 803, 508)));
  EXPECT_TRUE(FindControl<IGwSyncButton>(g, -1, Rect(810, 301, 858, 321)));
  EXPECT_TRUE(FindControl<IGwResetButton>(g, -1, Rect(435, 674, 483, 694)));
  EXPECT_TRUE(FindControl<IGwMaxLevelText>(g, -1, Rect(490, 677, 622, 693)));
  EXPECT_TRUE(FindControl<IGwHostInfoText>(g, -1, Rect(87, 670, 385, 700)));
  EXPECT_TRUE(FindControl<IGwTabButton>(g, -1, Rect(427, 722, 512, 747)));
  EXPECT_TRUE(FindControl<IGwTabButton>(g, -1, Rect(512, 722, 597, 747)));
  EXPECT_TRUE(FindControl<IGwUrlButton>(g, -1, Rect(760, 615, 860, 715)));
  EXPECT_TRUE(FindControl<IGwUrlButton>(g, -1, Rect(850, 608, 950, 708)));
  // Every knob turns with gearing 4 and every parameter has a control.
  std::set<int> bound;
  for (int i = 0; i < g.NControls(); ++i)
    bound.insert(g.GetControl(i)->ParamIdx());
  // A step switch counts as the control of the parameter it steps.
  for (IGwModeSwitch* m : ControlsOf<IGwModeSwitch>(g))
    bound.insert(m->SteppedParam());
  for (int p = 0; p < Grindwerk::kNumParams; ++p)
    EXPECT_TRUE(bound.count(p)) << "no control for parameter " << p;
  for (IKnobMultiControl* k : ControlsOf<IKnobMultiControl>(g))
    EXPECT_EQ(k->Gearing(), 4.0);
}

TEST_F(EditorLayout, CurvesShowTheirSampleCounts) {
  EditorParts& p = Parts();
  // The number of samples each curve was built with.
  EXPECT_EQ(p.pitchCurve->Count(), 146);
  EXPECT_EQ(p.waveformCurve[2]->Count(), 78);
  EXPECT_EQ(p.volumeCurve->Count(), 116);
  EXPECT_EQ(p.shapedCurve->Count(), 98);
  EXPECT_EQ(p.transferCurve->Count(), 108);
}

// ---- pages ----

TEST_F(EditorLayout, PageListsSplitEveryControlButBackgroundAndTabs) {
  IGraphics& g = G();
  // Both lists hold indexes into the surface's control list.
  const std::vector<int>& synth = Parts().pages.Controls(IGwPages::kSynth);
  const std::vector<int>& about = Parts().pages.Controls(IGwPages::kAbout);
  std::set<int> all(synth.begin(), synth.end());
  // insert returns false in second for an index that is already present, which means the control
  // is on both pages.
  for (int i : about)
    EXPECT_TRUE(all.insert(i).second) << "control " << i << " on both pages";
  const int synthTab = IndexOf(g, Parts().pages.Tab(IGwPages::kSynth));
  const int aboutTab = IndexOf(g, Parts().pages.Tab(IGwPages::kAbout));
  // The two tabs are the controls at indexes 2 and 3.
  EXPECT_EQ(synthTab, 2);
  EXPECT_EQ(aboutTab, 3);
  for (int i = 0; i < g.NControls(); ++i)
    EXPECT_EQ(all.count(i) == 1, i != 0 && i != synthTab && i != aboutTab) << i;
  EXPECT_EQ(about.size(), 8u); // four images, two link buttons, two texts
}

TEST_F(EditorLayout, TabsShowAndHideExactlyThePageLists) {
  IGraphics& g = G();
  const std::vector<int>& synth = Parts().pages.Controls(IGwPages::kSynth);
  const std::vector<int>& about = Parts().pages.Controls(IGwPages::kAbout);
  IControl* synthTab = Parts().pages.Tab(IGwPages::kSynth);
  IControl* aboutTab = Parts().pages.Tab(IGwPages::kAbout);
  // The shown page's controls are visible and the other page's are hidden. The background and both
  // tabs stay visible, and the tab of the shown page holds 1.
  auto expectShown = [&](bool synthShown) {
    for (int i : synth)
      EXPECT_EQ(g.GetControl(i)->IsHidden(), !synthShown) << i;
    for (int i : about)
      EXPECT_EQ(g.GetControl(i)->IsHidden(), synthShown) << i;
    EXPECT_FALSE(g.GetControl(0)->IsHidden());
    EXPECT_FALSE(synthTab->IsHidden());
    EXPECT_FALSE(aboutTab->IsHidden());
    EXPECT_EQ(synthTab->GetValue(), synthShown ? 1.0 : 0.0);
    EXPECT_EQ(aboutTab->GetValue(), synthShown ? 0.0 : 1.0);
  };
  expectShown(true);
  // Press and release on the about tab (a switch keeps its value on release).
  g.OnPress(550, 730, MouseMods(true));
  g.OnRelease(550, 730, MouseMods());
  expectShown(false);
  EXPECT_FALSE(Parts().pages.SynthShown());
  // The tab stays pressed when pressed again.
  g.OnPress(550, 730, MouseMods(true));
  g.OnRelease(550, 730, MouseMods());
  expectShown(false);
  g.OnPress(440, 730, MouseMods(true));
  g.OnRelease(440, 730, MouseMods());
  expectShown(true);
  // The tabs are not bound: no parameter edit reaches the host.
  EXPECT_EQ(synthTab->ParamIdx(), -1);
  EXPECT_EQ(aboutTab->ParamIdx(), -1);
}

// ---- pictures ----

// Frame shown by a bitmap control at its value.
int FrameOf(const IControl* c, int frames) {
  // A click button shows its last frame for any value above zero and the first frame otherwise.
  if (dynamic_cast<const IGwClickButton*>(c)) return c->GetValue() > 0.0 ? frames : 1;
  if (frames < 2) return 1;
  // With 128 frames at 0.5, t = 64.0 and the frame is 65. The result is capped at the frame count.
  // A negative t or NaN fails t >= 0 and gives frame 1.
  const double t = 0.5 + c->GetValue() * (frames - 1);
  if (!(t >= 0.0)) return 1;
  return std::min(frames, 1 + int(t));
}

const BitmapStrip* StripOf(IControl* c) {
  // Bitmap controls are tried first, then knobs. Any other control has no strip and is skipped by
  // CheckPicture.
  if (auto* b = dynamic_cast<IBitmapControl*>(c)) return &b->GetStrip();
  if (auto* k = dynamic_cast<IKnobMultiControl*>(c)) return &k->GetStrip();
  return nullptr;
}

struct PictureCheck {
  int checked = 0;    // opaque image pixels not covered by a later control
  int mismatched = 0; // of those, pixels that differ from the image
};

// Compares every visible image control with its image frame, pixel by pixel,
// where the image is opaque and no later visible control's rectangle lies over it.
std::vector<std::pair<int, PictureCheck>> CheckPicture(IGraphics& g, const std::set<int>& visible,
                                                       const std::vector<uint32_t>& pixels) {
  const int w = g.Width(), h = g.Height();
  // The last visible control over each pixel.
  std::vector<int> top(size_t(w) * size_t(h), -1);
  // A std::set runs in ascending order, so each pixel ends up owned by the highest visible index
  // that covers it.
  for (int i : visible) {
    const Rect r = g.GetControl(i)->GetRect();
    // The loops are clipped to the surface, so rectangles partly outside it are safe to index.
    for (int y = std::max(r.T, 0); y < std::min(r.B, h); ++y)
      for (int x = std::max(r.L, 0); x < std::min(r.R, w); ++x)
        top[size_t(y) * size_t(w) + size_t(x)] = i;
  }
  std::vector<std::pair<int, PictureCheck>> out;
  for (int i : visible) {
    IControl* c = g.GetControl(i);
    const BitmapStrip* s = StripOf(c);
    if (!s) continue;
    PictureCheck check;
    const Rect r = c->GetRect();
    // The frame's top row is round(H * (frame - 1) / N). For example, a strip 5120 high with 128
    // frames puts frame 65 at row 2560.
    const int frameTop = int(0.5 + double(s->H) * (FrameOf(c, s->N) - 1) / s->N);
    for (int y = std::max(r.T, 0); y < std::min(r.B, h); ++y)
      for (int x = std::max(r.L, 0); x < std::min(r.R, w); ++x) {
        const size_t at = size_t(y) * size_t(w) + size_t(x);
        // Pixels owned by a later control are left unchecked.
        if (top[at] != i) continue;
        const LICE_pixel src = LICE_GetPixel(s->bitmap, x - r.L, frameTop + y - r.T);
        // Only fully opaque image pixels are compared, since partly transparent ones mix with
        // whatever lies under them.
        if (LICE_GETA(src) != 255) continue;
        ++check.checked;
        // Only red, green and blue are compared; the alpha of the rendered buffer is ignored.
        if ((pixels[at] & 0xFFFFFF) != (src & 0xFFFFFF)) ++check.mismatched;
      }
    out.emplace_back(i, check);
  }
  return out;
}

std::set<int> VisibleOn(int page, IGwPages& pages, IGraphics& g) {
  // The page's own list plus the background and both tabs, which are in neither page list.
  std::set<int> v(pages.Controls(page).begin(), pages.Controls(page).end());
  v.insert(0);
  v.insert(IndexOf(g, pages.Tab(IGwPages::kSynth)));
  v.insert(IndexOf(g, pages.Tab(IGwPages::kAbout)));
  return v;
}

TEST_F(EditorLayout, BothPagesShowEveryImageWhereItsControlIs) {
  IGraphics& g = G();
  Thudmaker& plug = *instrument->plug;
  // One 32-bit pixel per surface point, filled by the render.
  std::vector<uint32_t> pixels(size_t(g.Width()) * size_t(g.Height()));
  for (int page : {IGwPages::kSynth, IGwPages::kAbout}) {
    // Shown first, so the tabs keep the values they are drawn with.
    Parts().pages.Select(page);
    // The page is rendered into the buffer, which CheckPicture then compares with each control's
    // image frame.
    ASSERT_TRUE(plug.RenderEditorPage(page, pixels.data(), g.Width(), g.Height()));
    const std::set<int> visible = VisibleOn(page, Parts().pages, g);
    int images = 0;
    // CheckPicture returns only controls that have a strip, so StripOf below does not return null.
    for (const auto& [index, check] : CheckPicture(g, visible, pixels)) {
      ++images;
      // Real images only: a placeholder or a broken image is not a PNG image.
      IControl* c = g.GetControl(index);
      auto* png = dynamic_cast<LICE_PngImage*>(StripOf(c)->bitmap);
      ASSERT_NE(png, nullptr) << "control " << index << " shows no embedded image";
      EXPECT_FALSE(png->Failed()) << index;
      EXPECT_EQ(check.mismatched, 0)
          << "page " << page << " control " << index << " of " << check.checked << " pixels";
    }
    // At least 101 images on the synth page and at least 9 on the about page must be checked.
    EXPECT_GT(images, page == IGwPages::kSynth ? 100 : 8);
    EXPECT_EQ(Parts().pages.Shown(), page); // rendering keeps the page shown
  }
}

// Images placed by number: the control at the place shows that number's PNG.
struct NumberedImage {
  int number;
  int x, y;
};
// Each entry gives an image number and the top-left corner where it sits. The size comes from the
// decoded image.
const NumberedImage kNumberedImages[] = {
    {111, 0, 0},      {112, 52, 35},    {1104, 498, 68},  {1102, 81, 220},  {1106, 281, 505},
    {1109, 669, 361}, {1111, 67, 660},  {1112, 737, 591}, {1107, 500, 488}, {1405, 805, 387},
    {1406, 80, 638},  {2001, 142, 35},  {2002, 107, 470}, {2003, 362, 570}, {2005, 450, 625},
    {1402, 253, 151}, {1403, 546, 292},
};

TEST_F(EditorLayout, NumberedImagesAtTheirPlaces) {
  IGraphics& g = G();
  for (const NumberedImage& n : kNumberedImages) {
    // Null here means no embedded image has that number.
    const EmbeddedImage* e = FindEmbeddedImage(n.number);
    ASSERT_NE(e, nullptr) << n.number;
    // unique_ptr frees the decoded image at the end of each pass.
    std::unique_ptr<LICE_MemBitmap> expected(
        LICE_DecodePngBytes(e->begin, size_t(e->end - e->begin)));
    ASSERT_NE(expected, nullptr);
    // The control must fill exactly the decoded image's rectangle at the given corner.
    IBitmapControl* c = FindControl<IBitmapControl>(
        g, -1, Rect(n.x, n.y, n.x + expected->Width(), n.y + expected->Height()));
    ASSERT_NE(c, nullptr) << "image " << n.number << " at (" << n.x << ", " << n.y << ")";
    LICE_IBitmap* shown = c->GetStrip().bitmap;
    int differing = 0;
    // Every third pixel in each direction, about one pixel in nine, is compared as a whole pixel
    // value, alpha included.
    for (int y = 0; y < expected->Height(); y += 3)
      for (int x = 0; x < expected->Width(); x += 3)
        differing += LICE_GetPixel(shown, x, y) != LICE_GetPixel(expected.get(), x, y);
    EXPECT_EQ(differing, 0) << n.number;
  }
}

} // namespace
