// Redraw cost of an editor-sized surface: a background, 100 knob strips of
// 128 frames and 50 parameter captions, all made here.
#include "editor/IControl.h"
#include "editor/IGraphics.h"
#include "editor/LiceDraw.h"
#include "frame/IPlugVST.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

namespace {

// Every window and host hook is stubbed out. Image loading goes through `next`:
// `LoadImageResource` hands out the staged bitmap once and then clears it, so a second lookup
// returns nullptr.
class BenchGraphics : public IGraphics {
public:
  using IGraphics::IGraphics;
  LICE_IBitmap* next = nullptr;
  bool PresentRect(const Rect&) override { return true; }
  void CancelTextEntry() override {}
  int ShowMessage(const char*, const char*, int) override { return 0; }
  IPopupMenu* ShowPopupMenu(IPopupMenu*, const Rect&) override { return nullptr; }
  void OpenTextEntry(IControl*, const TextStyle&, const Rect&, const char*, IParam*) override {}
  void GetHostFolder(std::string& f) override { f.clear(); }
  void GetModuleFolder(std::string& f) override { f.clear(); }
  void GetUserFolder(std::string& f) override { f.clear(); }
  void ChooseFile(std::string&, int, std::string&, const char*) override {}
  bool ChooseColor(Color&, const char*) override { return false; }
  bool OpenWebAddress(const char*, const char*, const char*, const char*) override { return false; }
  bool OpenWindow(void*) override { return false; }
  void CloseWindow() override {}
  void* GetWindow() override { return nullptr; }
  LICE_IBitmap* LoadImageResource(int, const char*) override {
    LICE_IBitmap* bm = next;
    next = nullptr;
    return bm;
  }
  // Stages `bm` for the resource lookup inside `LoadStrip`. If the returned strip does not hold
  // `bm`, it is deleted here so it does not leak.
  BitmapStrip Load(int number, LICE_IBitmap* bm, int frames) {
    next = bm;
    BitmapStrip s = LoadStrip(number, "bench.png", frames);
    if (s.bitmap != bm) delete bm;
    return s;
  }
};

class BenchPlug : public IPlugVST {
public:
  BenchPlug()
      : IPlugVST(nullptr, 105, "0-2", 1, "Bench", "", "Bench", 0x10000, 0x62656e63, true, true) {
    // All 105 parameters start at 0.35 in the range 0 to 1 with a step of 0.001.
    for (int i = 0; i < 105; ++i) {
      char name[32];
      std::snprintf(name, sizeof(name), "Param %d", i);
      GetParam(i)->InitDouble(name, 0.35, 0.0, 1.0, 0.001);
    }
  }
};

LICE_MemBitmap* MakeBackground(int w, int h) {
  auto* bm = new LICE_MemBitmap(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      LICE_PutPixel(bm, x, y, LICE_RGBA(unsigned(x / 4), unsigned(y / 3), 90, 255));
  return bm;
}

// A 40-pixel knob of 128 frames: an antialiased disc with a pointer whose
// angle follows the frame; transparent outside the disc.
LICE_MemBitmap* MakeKnobStrip(int size, int frames, unsigned tint) {
  // Frames are stacked vertically: frame f occupies rows f·size through f·size+size−1. Clearing to
  // 0 leaves the pixels outside the disc transparent.
  auto* bm = new LICE_MemBitmap(size, size * frames);
  LICE_Clear(bm, 0);
  const double c = (size - 1) / 2.0, radius = size / 2.0 - 1.0;
  for (int f = 0; f < frames; ++f) {
    // The pointer angle runs linearly from −2.4 to +2.4 radians. Frame 0 gives −2.4, frame 127
    // gives +2.4, and frame 64 gives about 0.02.
    double angle = -2.4 + 4.8 * f / (frames - 1);
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) {
        double d = std::hypot(x - c, y - c);
        // For size 40, c = 19.5 and radius = 19. Coverage is 1 up to d = 18.5, 0.5 at d = 19 and 0
        // from d = 19.5, which gives a one-pixel antialiased edge.
        double cover = std::clamp(radius - d + 0.5, 0.0, 1.0);
        if (cover <= 0.0) continue;
        double px = std::sin(angle), py = -std::cos(angle);
        double along = (x - c) * px + (y - c) * py;
        double across = std::fabs((x - c) * py - (y - c) * px);
        // A pixel belongs to the pointer if it lies more than 4 pixels out from the centre along
        // the pointer direction and within 1.5 pixels of that line.
        bool pointer = along > 4 && across < 1.5;
        unsigned shade = pointer ? 240 : unsigned(60 + 40 * (y / double(size)));
        LICE_PutPixel(bm, x, f * size + y,
                      LICE_RGBA(shade, shade, (shade + tint) & 0xFF, unsigned(cover * 255)));
      }
  }
  return bm;
}

struct Editor {
  BenchPlug plug;
  BenchGraphics g{&plug, 1024, 760};
  std::vector<IKnobMultiControl*> knobs;

  Editor() {
    g.AddBackground(g.Load(1, MakeBackground(1024, 760), 1));
    BitmapStrip strips[4];
    for (int s = 0; s < 4; ++s)
      strips[s] = g.Load(10 + s, MakeKnobStrip(40, 128, unsigned(s * 40)), 128);
    TextStyle caption(13, Color(255, 255, 255, 255), "Arial", TextStyle::kStyleNormal,
                      TextStyle::kAlignCenter, 0, TextStyle::kQualityNonAntiAliased);
    for (int i = 0; i < 100; ++i) {
      int col = i % 10, row = i / 10;
      // The layout is a 10×10 grid with 96-pixel columns and 70-pixel rows. For example, knob 99
      // sits at (904, 660). Captions go under even-numbered knobs only, 50 in all.
      int x = 40 + col * 96, y = 30 + row * 70;
      auto* k = new IKnobMultiControl(&plug, x, y, i, strips[i % 4]);
      knobs.push_back(k);
      g.AddControl(k);
      if (i % 2 == 0)
        g.AddControl(new ICaptionControl(&plug, Rect(x - 20, y + 42, x + 60, y + 58), i, caption));
    }
    plug.AttachEditor(&g);
    for (int i = 0; i < 100; ++i)
      g.PushParameterValue(i, (i % 17) / 16.0, true);
  }
};

void BM_FullRedraw(benchmark::State& state) {
  Editor e;
  const Rect all(0, 0, 1024, 760);
  e.g.Draw(all); // glyphs rendered once per font and character
  for (auto _ : state) {
    e.g.Draw(all);
    benchmark::DoNotOptimize(e.g.GetDrawBitmap()->PixelPointer());
  }
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

void BM_OneDirtyKnob(benchmark::State& state) {
  Editor e;
  e.g.Draw(Rect(0, 0, 1024, 760));
  Rect r;
  int n = 0;
  for (auto _ : state) {
    // A host automation step on one knob, then one timer tick's redraw.
    e.g.PushParameterValue(37, (n++ % 128) / 127.0, true);
    // `CollectDirty` reports whether anything changed and fills `r`. Only that rectangle is
    // redrawn.
    if (e.g.CollectDirty(r)) e.g.Draw(r);
    benchmark::DoNotOptimize(r);
  }
}
BENCHMARK(BM_OneDirtyKnob)->Unit(benchmark::kMicrosecond);

} // namespace
