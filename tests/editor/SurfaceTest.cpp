// The surface: control list, dirty collection, redraw, event routing, image
// cache and value pushing.
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace edtest;

namespace {

// Fills its rectangle with one colour and records the events it receives.
class ProbeControl : public IControl {
public:
  // Param defaults to -1, binding no parameter.
  ProbeControl(IPlugBase* owner, const Rect& r, LICE_pixel newColor, int param = -1)
      : IControl(owner, r, param), color(newColor) {}
  bool Draw(IGraphics* g) override {
    ++draws;
    // The pixel's channels are reordered into Color's alpha-first argument order.
    Color c(int(LICE_GETA(color)), int(LICE_GETR(color)), int(LICE_GETG(color)),
            int(LICE_GETB(color)));
    return g->FillRect(c, rect);
  }
  // Every handler logs one event: a kind letter, the position in a and b, and a drag's deltas or
  // the wheel steps in c and d; OnKey stores the key code in a.
  void OnPress(int x, int y, const MouseMods&) override { events.push_back({'p', x, y, 0, 0}); }
  void OnRelease(int x, int y, const MouseMods&) override { events.push_back({'r', x, y, 0, 0}); }
  void OnDrag(int x, int y, int dx, int dy, const MouseMods&) override {
    events.push_back({'d', x, y, dx, dy});
  }
  void OnDoubleClick(int x, int y, const MouseMods&) override {
    events.push_back({'2', x, y, 0, 0});
  }
  void OnWheel(int x, int y, const MouseMods&, int steps) override {
    events.push_back({'w', x, y, steps, 0});
  }
  bool OnKey(int, int, int key) override {
    events.push_back({'k', key, 0, 0, 0});
    // keyAnswer lets a test choose whether the key counts as handled.
    return keyAnswer;
  }
  // Counts the idle refreshes the surface runs after clean ticks.
  void IdleRefresh() override { ++idles; }

  struct Event {
    char kind;
    int a, b, c, d;
  };
  std::vector<Event> events;
  int draws = 0, idles = 0;
  bool keyAnswer = true;

private:
  LICE_pixel color;
};

constexpr LICE_pixel kRed = LICE_RGBA(255, 0, 0, 255);
constexpr LICE_pixel kGreen = LICE_RGBA(0, 255, 0, 255);
constexpr LICE_pixel kBlue = LICE_RGBA(0, 0, 255, 255);

class Surface : public testing::Test {
protected:
  // A 100 x 80 surface with no plug-in.
  HeadlessGraphics g{nullptr, 100, 80};
};

} // namespace

TEST_F(Surface, BackgroundIsAlwaysIndexZeroAndPaintedFirst) {
  auto* a = new ProbeControl(nullptr, Rect(10, 10, 30, 30), kRed);
  auto* b = new ProbeControl(nullptr, Rect(20, 20, 40, 40), kGreen);
  // AddControl returns the new control's index.
  EXPECT_EQ(g.AddControl(a), 0);
  EXPECT_EQ(g.AddControl(b), 1);
  // The background is inserted at index 0, moving the controls already added up by one.
  g.AddBackground(LoadSynthetic(g, 9101, MakeSolid(100, 80, kBlue), 1));
  ASSERT_EQ(g.NControls(), 3);
  EXPECT_EQ(g.GetControl(1), a);
  EXPECT_EQ(g.GetControl(2), b);
  // The background covers the whole surface and binds no parameter.
  EXPECT_EQ(g.GetControl(0)->GetRect(), Rect(0, 0, 100, 80));
  EXPECT_EQ(g.GetControl(0)->ParamIdx(), -1);
  // Indices outside 0..NControls() - 1 give nullptr.
  EXPECT_EQ(g.GetControl(3), nullptr);
  EXPECT_EQ(g.GetControl(-1), nullptr);
  ASSERT_TRUE(g.DrawAll());
  EXPECT_EQ(g.Pixel(0, 0), kBlue);
  EXPECT_EQ(g.Pixel(15, 15), kRed);
  EXPECT_EQ(g.Pixel(25, 25), kGreen); // later controls paint over earlier ones
  // One full redraw presents exactly one rectangle, the whole surface.
  ASSERT_EQ(g.presented.size(), 1u);
  EXPECT_EQ(g.presented[0], Rect(0, 0, 100, 80));
}

TEST_F(Surface, EmptyListPresentsNothing) {
  // With no controls nothing is presented, yet DrawAll still succeeds.
  EXPECT_TRUE(g.DrawAll());
  EXPECT_TRUE(g.presented.empty());
}

TEST_F(Surface, DirtyCollectionAndIdleRefreshAfterFourCleanTicks) {
  auto* a = new ProbeControl(nullptr, Rect(10, 10, 30, 30), kRed);
  auto* b = new ProbeControl(nullptr, Rect(50, 40, 60, 70), kGreen);
  g.AddControl(a);
  g.AddControl(b);
  Rect r;
  ASSERT_TRUE(g.CollectDirty(r)); // new controls start dirty
  // The dirty area is the union of (10,10)-(30,30) and (50,40)-(60,70).
  EXPECT_EQ(r, Rect(10, 10, 60, 70));
  g.Draw(r);
  EXPECT_EQ(a->draws, 1);

  // Clean ticks: the fourth in a row runs IdleRefresh once, the fifth starts over.
  for (int tick = 1; tick <= 9; ++tick) {
    EXPECT_FALSE(g.CollectDirty(r));
    EXPECT_EQ(a->idles, tick / 4) << "tick " << tick;
    EXPECT_EQ(b->idles, tick / 4);
  }
  // A dirty tick resets the count.
  b->MarkDirty(false);
  ASSERT_TRUE(g.CollectDirty(r));
  // Only b is dirty, so the area is exactly b's rectangle.
  EXPECT_EQ(r, b->GetRect());
  g.Draw(r);
  EXPECT_EQ(a->draws, 1); // outside the redrawn area
  EXPECT_EQ(b->draws, 2);
  // Tick 9 was one clean tick past the last refresh; the dirty tick resets the count, so three
  // clean ticks add nothing and the fourth gives the third refresh.
  for (int tick = 0; tick < 3; ++tick)
    EXPECT_FALSE(g.CollectDirty(r));
  EXPECT_EQ(a->idles, 2);
  EXPECT_FALSE(g.CollectDirty(r));
  EXPECT_EQ(a->idles, 3);
}

TEST_F(Surface, PushedValueStaysDirtyForOneMoreRedraw) {
  auto* a = new ProbeControl(nullptr, Rect(0, 0, 10, 10), kRed, 3);
  g.AddControl(a);
  g.DrawAll();
  Rect r;
  g.PushParameterValue(3, 0.4, true); // first push: becomes the default, not dirty
  EXPECT_FALSE(a->IsDirty());
  EXPECT_DOUBLE_EQ(a->GetDefault(), 0.4);
  g.PushParameterValue(3, 0.7, true);
  // The changed value makes the control dirty.
  EXPECT_TRUE(g.CollectDirty(r));
  g.Draw(r);
  EXPECT_TRUE(g.CollectDirty(r)); // redraw-pending keeps it dirty once more
  g.Draw(r);
  // After the second redraw the control is clean.
  EXPECT_FALSE(g.CollectDirty(r));
  g.PushParameterValue(3, 0.7, true); // unchanged
  EXPECT_FALSE(a->IsDirty());
  g.PushParameterValue(99, 0.1, true); // nobody bound: nothing
  g.PushParameterValue(-1, 0.1, true);
  // Neither unbound push reached the control.
  EXPECT_DOUBLE_EQ(a->GetValue(), 0.7);
}

TEST_F(Surface, HiddenAndGrayedControlsAreSkipped) {
  auto* below = new ProbeControl(nullptr, Rect(0, 0, 50, 50), kRed);
  auto* above = new ProbeControl(nullptr, Rect(0, 0, 50, 50), kGreen);
  g.AddControl(below);
  g.AddControl(above);
  // Both rectangles cover (5,5); the later control, with the higher index, wins.
  EXPECT_EQ(g.GetMouseControlIdx(5, 5), 1);
  above->SetHidden(true);
  EXPECT_EQ(g.GetMouseControlIdx(5, 5), 0);
  g.DrawAll();
  // A hidden control is neither hit nor drawn, so the red one below shows.
  EXPECT_EQ(above->draws, 0);
  EXPECT_EQ(g.Pixel(5, 5), kRed);
  above->SetHidden(false);
  above->SetGrayed(true);
  // A grayed control is skipped for the mouse; passing true still skips it unless it was set to
  // take mouse-over while grayed.
  EXPECT_EQ(g.GetMouseControlIdx(5, 5), 0);
  EXPECT_EQ(g.GetMouseControlIdx(5, 5, true), 0);
  above->SetMouseOverWhenGrayed(true);
  EXPECT_EQ(g.GetMouseControlIdx(5, 5, true), 1);
  // A point outside every control gives -1.
  EXPECT_EQ(g.GetMouseControlIdx(60, 60), -1);
}

TEST_F(Surface, PressDragReleaseRouting) {
  auto* a = new ProbeControl(nullptr, Rect(10, 10, 30, 30), kRed);
  g.AddControl(a);
  g.OnDrag(12, 12, MouseMods(true)); // nothing captured
  EXPECT_TRUE(a->events.empty());
  // The press captures control 0 and remembers (12,15).
  g.OnPress(12, 15, MouseMods(true));
  EXPECT_EQ(g.CapturedControl(), 0);
  g.OnDrag(12, 15, MouseMods(true)); // same position: not delivered
  g.OnDrag(14, 13, MouseMods(true));
  g.OnDrag(14, 13, MouseMods(true));
  g.OnDrag(90, 70, MouseMods(true)); // outside, still the captured control
  g.OnRelease(90, 70, MouseMods());
  EXPECT_EQ(g.CapturedControl(), -1);
  // Four events: the press, two moving drags and the release; both drags to an unchanged position
  // were dropped.
  ASSERT_EQ(a->events.size(), 4u);
  EXPECT_EQ(a->events[0].kind, 'p');
  EXPECT_EQ(a->events[1].kind, 'd');
  // Deltas are taken from the last delivered position: (12,15) to (14,13) is +2, -2, and (14,13)
  // to (90,70) is +76, +57.
  EXPECT_EQ(a->events[1].c, 2);
  EXPECT_EQ(a->events[1].d, -2);
  EXPECT_EQ(a->events[2].kind, 'd');
  EXPECT_EQ(a->events[2].c, 76);
  EXPECT_EQ(a->events[2].d, 57);
  EXPECT_EQ(a->events[3].kind, 'r');
  // Press on nothing captures nothing.
  g.OnPress(90, 70, MouseMods(true));
  EXPECT_EQ(g.CapturedControl(), -1);
  g.OnRelease(90, 70, MouseMods());
  EXPECT_EQ(a->events.size(), 4u);
}

TEST_F(Surface, DoubleClickWithAndWithoutActAsPress) {
  auto* a = new ProbeControl(nullptr, Rect(10, 10, 30, 30), kRed);
  g.AddControl(a);
  // Without act-as-press the double click arrives as its own event, nothing is captured and the
  // call returns false.
  EXPECT_FALSE(g.OnDoubleClick(12, 12, MouseMods(true)));
  EXPECT_EQ(g.CapturedControl(), -1);
  ASSERT_EQ(a->events.size(), 1u);
  EXPECT_EQ(a->events[0].kind, '2');

  a->SetDoubleClickAsPress(true);
  // With it, the double click arrives as a press at (13,14), captures the control and returns
  // true.
  EXPECT_TRUE(g.OnDoubleClick(13, 14, MouseMods(true)));
  EXPECT_EQ(g.CapturedControl(), 0);
  ASSERT_EQ(a->events.size(), 2u);
  EXPECT_EQ(a->events[1].kind, 'p');
  g.OnDrag(15, 14, MouseMods(true)); // the remembered position is the click's
  ASSERT_EQ(a->events.size(), 3u);
  EXPECT_EQ(a->events[2].c, 2);
  EXPECT_FALSE(g.OnDoubleClick(80, 70, MouseMods(true))); // nothing there
}

TEST_F(Surface, KeysGoToTheControlOrTheKeyCatcher) {
  g.AddBackground(LoadSynthetic(g, 9102, MakeSolid(100, 80, kBlue), 1));
  auto* a = new ProbeControl(nullptr, Rect(10, 10, 30, 30), kRed);
  g.AddControl(a);
  // The key goes to the control under the pointer, and that control's answer is returned.
  EXPECT_TRUE(g.OnKey(15, 15, 7));
  ASSERT_EQ(a->events.size(), 1u);
  EXPECT_EQ(a->events[0].a, 7);
  a->keyAnswer = false;
  EXPECT_FALSE(g.OnKey(15, 15, 8));
  EXPECT_FALSE(g.OnKey(60, 60, 9));   // over the background, no key catcher
  EXPECT_FALSE(g.OnKey(200, 200, 9)); // over nothing
  auto* catcher = new ProbeControl(nullptr, Rect(0, 0, 1, 1), kRed);
  g.SetKeyCatcher(catcher);
  // With a key catcher, a key over the background goes to the catcher and is reported handled.
  EXPECT_TRUE(g.OnKey(60, 60, 10));
  ASSERT_EQ(catcher->events.size(), 1u);
  EXPECT_EQ(catcher->events[0].a, 10);
}

TEST_F(Surface, WheelGoesToTheControlUnderThePointer) {
  auto* a = new ProbeControl(nullptr, Rect(10, 10, 30, 30), kRed);
  g.AddControl(a);
  // Wheel steps pass through with their sign; the second wheel is over nothing and dropped.
  g.OnWheel(20, 20, MouseMods(), -2);
  g.OnWheel(50, 50, MouseMods(), 1);
  ASSERT_EQ(a->events.size(), 1u);
  EXPECT_EQ(a->events[0].c, -2);
  // OnPointerOver reports false here; OnPointerLeave is only run.
  EXPECT_FALSE(g.OnPointerOver(20, 20, MouseMods()));
  g.OnPointerLeave();
}

TEST_F(Surface, ImageCacheLoadsOnceAndRemembersFailures) {
  int made = 0;
  // Counts loader calls to show when the cache really loads.
  g.loader = [&](int, const char*) {
    ++made;
    return MakeSolid(4, 12, kRed);
  };
  // The image number keys the cache: the second 9201 request reuses the bitmap, and only N comes
  // from each call.
  BitmapStrip s1 = g.LoadStrip(9201, "a.png", 3);
  BitmapStrip s2 = g.LoadStrip(9201, "a.png", 2);
  EXPECT_EQ(made, 1);
  EXPECT_EQ(s1.bitmap, s2.bitmap);
  // W and H are the whole bitmap's 4 x 12.
  EXPECT_EQ(s1.W, 4);
  EXPECT_EQ(s1.H, 12);
  EXPECT_EQ(s1.N, 3);
  EXPECT_EQ(s2.N, 2);
  // Another surface in the process shares the cache.
  HeadlessGraphics other(nullptr, 10, 10);
  // A second surface finds the same bitmap in the cache, and its loader never runs.
  EXPECT_EQ(other.LoadStrip(9201, "a.png", 1).bitmap, s1.bitmap);
  EXPECT_EQ(other.loads, 0);

  g.loader = [&](int, const char*) -> LICE_IBitmap* {
    ++made;
    return nullptr;
  };
  // A failed load gives a null bitmap with zero width.
  BitmapStrip bad = g.LoadStrip(9202, "broken.png", 128);
  EXPECT_EQ(bad.bitmap, nullptr);
  EXPECT_EQ(bad.W, 0);
  g.LoadStrip(9202, "broken.png", 128);
  EXPECT_EQ(made, 2); // the miss is cached too
  // Controls on a missing image draw nothing and do not crash.
  g.AddControl(new IKnobMultiControl(nullptr, 5, 5, -1, bad));
  g.AddControl(new IBitmapControl(nullptr, 5, 5, bad));
  EXPECT_TRUE(g.DrawAll());
  EXPECT_EQ(g.Pixel(5, 5), LICE_RGBA(0, 0, 0, 255));
}

TEST_F(Surface, ResizeRebuildsBitmapsAndDropsControls) {
  g.AddControl(new ProbeControl(nullptr, Rect(0, 0, 5, 5), kRed));
  // Resizing rebuilds the draw bitmap at 40 x 30, removes every control and releases any capture.
  g.Resize(40, 30);
  EXPECT_EQ(g.Width(), 40);
  EXPECT_EQ(g.GetDrawBitmap()->Width(), 40);
  EXPECT_EQ(g.GetDrawBitmap()->Height(), 30);
  EXPECT_EQ(g.NControls(), 0);
  EXPECT_EQ(g.CapturedControl(), -1);
}

TEST_F(Surface, OpeningTheWindowMarksEverythingDirty) {
  auto* a = new ProbeControl(nullptr, Rect(0, 0, 5, 5), kRed);
  auto* b = new ProbeControl(nullptr, Rect(90, 70, 100, 80), kRed);
  g.AddControl(a);
  g.AddControl(b);
  g.DrawAll();
  Rect r;
  // After a full redraw nothing is dirty.
  EXPECT_FALSE(g.CollectDirty(r));
  EXPECT_FALSE(g.HasWindow());
  // Opening a window marks every control dirty; the area is the union (0,0)-(100,80) of both.
  g.OpenWindow(nullptr);
  EXPECT_TRUE(g.HasWindow());
  ASSERT_TRUE(g.CollectDirty(r));
  EXPECT_EQ(r, Rect(0, 0, 100, 80));
}

TEST(RectType, EmptyRectangleRules) {
  // A default Rect is empty.
  Rect empty;
  Rect a(1, 2, 5, 6);
  EXPECT_TRUE(empty.Empty());
  EXPECT_FALSE(empty.Contains(0, 0));
  EXPECT_FALSE(empty.Intersects(a));
  EXPECT_FALSE(a.Intersects(empty));
  // A union with an empty rectangle returns the other one unchanged, in either order.
  EXPECT_EQ(empty.Union(a), a);
  EXPECT_EQ(a.Union(empty), a);
  EXPECT_TRUE(a.Contains(1, 2));
  EXPECT_FALSE(a.Contains(5, 2)); // right and bottom exclusive
  // Rectangles that only touch at x = 5 do not intersect, because x = 5 lies outside a.
  EXPECT_FALSE(a.Intersects(Rect(5, 2, 9, 9)));
  // Union takes the smallest L and T and the largest R and B: (-1,2)-(5,9).
  EXPECT_EQ(a.Union(Rect(-1, 4, 2, 9)), Rect(-1, 2, 5, 9));
  // Intersect takes the largest L and T and the smallest R and B: (3,2)-(5,4).
  EXPECT_EQ(a.Intersect(Rect(3, 0, 9, 4)), Rect(3, 2, 5, 4));
}

TEST(SurfaceZeroSize, ZeroSizedBitmapsAndSurfacesDrawNothing) {
  // A 0 x 0 surface still has a draw bitmap, of width 0.
  HeadlessGraphics empty(nullptr, 0, 0);
  EXPECT_EQ(empty.GetDrawBitmap()->Width(), 0);
  // A 0 x 0 bitmap loaded as 4 frames gives W and H of 0.
  BitmapStrip zero = LoadSynthetic(empty, 9150, new LICE_MemBitmap(0, 0), 4);
  EXPECT_EQ(zero.W, 0);
  EXPECT_EQ(zero.H, 0);
  auto* probe = new ProbeControl(nullptr, Rect(0, 0, 10, 10), kRed);
  empty.AddControl(probe);
  empty.AddControl(new IKnobMultiControl(nullptr, 0, 0, -1, zero));
  // The probe's Draw still runs, though nothing can land on a 0 x 0 bitmap.
  EXPECT_TRUE(empty.Draw(Rect(0, 0, 10, 10)));
  EXPECT_EQ(probe->draws, 1);
  // A pixel outside the bitmap reads as 0.
  EXPECT_EQ(empty.Pixel(0, 0), 0u);

  HeadlessGraphics g(nullptr, 20, 20);
  g.AddBackground(LoadSynthetic(g, 9151, MakeSolid(20, 20, kBlue), 1));
  // The second surface gets the zero-sized image 9150 from the shared cache; the control draws
  // nothing, so every pixel stays blue.
  g.AddControl(new IBitmapControl(nullptr, 5, 5, g.LoadStrip(9150, "zero.png", 4)));
  EXPECT_TRUE(g.DrawAll());
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      ASSERT_EQ(g.Pixel(x, y), kBlue);
}
