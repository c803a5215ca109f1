#pragma once
// Shared fixtures for the editor tests: a headless surface, synthetic
// bitmaps and a small plug-in with a recording host callback.
#include "editor/IControl.h"
#include "editor/IGraphics.h"
#include "editor/LiceBitmap.h"
#include "editor/LiceDraw.h"
#include "frame/IPlugVST.h"

#include <functional>
#include <string>
#include <vector>

namespace edtest {

// A surface without a window: presents into a list, loads images through a
// test-supplied function.
class HeadlessGraphics : public IGraphics {
public:
  using IGraphics::IGraphics;

  std::vector<Rect> presented;
  std::function<LICE_IBitmap*(int, const char*)> loader;
  int loads = 0;
  int chooseFileCalls = 0;
  std::string nextChosenFile; // empty: the chooser is cancelled
  bool window = false;

  bool PresentRect(const Rect& r) override {
    presented.push_back(r);
    return true;
  }
  void CancelTextEntry() override {}
  int ShowMessage(const char*, const char*, int) override { return 0; }
  IPopupMenu* ShowPopupMenu(IPopupMenu*, const Rect&) override { return nullptr; }
  void OpenTextEntry(IControl*, const TextStyle&, const Rect&, const char*, IParam*) override {}
  void GetHostFolder(std::string& f) override { f.clear(); }
  void GetModuleFolder(std::string& f) override { f.clear(); }
  void GetUserFolder(std::string& f) override { f.clear(); }
  void ChooseFile(std::string& file, int, std::string& dir, const char*) override {
    ++chooseFileCalls;
    if (nextChosenFile.empty()) return;
    file = nextChosenFile;
    dir = nextChosenFile.substr(0, nextChosenFile.find_last_of('/') + 1);
  }
  bool ChooseColor(Color&, const char*) override { return false; }
  bool OpenWebAddress(const char*, const char*, const char*, const char*) override { return false; }
  bool OpenWindow(void*) override {
    window = true;
    SetAllControlsDirty();
    return true;
  }
  void CloseWindow() override { window = false; }
  void* GetWindow() override { return window ? this : nullptr; }
  LICE_IBitmap* LoadImageResource(int number, const char* fileName) override {
    ++loads;
    return loader ? loader(number, fileName) : nullptr;
  }

  // Whole-surface redraw.
  bool DrawAll() { return Draw(Rect(0, 0, Width(), Height())); }
  LICE_pixel Pixel(int x, int y) { return LICE_GetPixel(GetDrawBitmap(), x, y); }
};

inline LICE_MemBitmap* MakeSolid(int w, int h, LICE_pixel color) {
  auto* bm = new LICE_MemBitmap(w, h);
  LICE_Clear(bm, color);
  return bm;
}

// Colour that identifies frame `frame` (1-based) of a synthetic strip.
inline LICE_pixel FrameColor(int frame) {
  return LICE_RGBA(unsigned(frame) & 0xFF, (unsigned(frame) >> 8) & 0xFF, 0x5A, 255);
}

// Vertical strip of `frames` frames of w x h, each filled with FrameColor.
inline LICE_MemBitmap* MakeStrip(int w, int h, int frames) {
  auto* bm = new LICE_MemBitmap(w, h * frames);
  for (int f = 0; f < frames; ++f)
    LICE_FillRect(bm, 0, f * h, w, h, FrameColor(f + 1), 1.0f, 0);
  return bm;
}

// Image numbers are process-wide cache keys: every test uses its own range.
// Returns a strip made from a bitmap loaded once through the surface's cache.
inline BitmapStrip LoadSynthetic(HeadlessGraphics& g, int number, LICE_IBitmap* bm, int frames) {
  g.loader = [bm](int, const char*) { return bm; };
  BitmapStrip s = g.LoadStrip(number, "synthetic.png", frames);
  g.loader = nullptr;
  if (s.bitmap != bm) delete bm; // already cached by an earlier test
  return s;
}

// ---- plug-in with a recording host ----

struct HostCall {
  int opcode;
  int index;
  float value;
};

std::vector<HostCall>& HostLog();
intptr_t RecordingHost(vst::AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                       void* ptr, float opt);
// Host calls with one of the editing opcodes (automate 0, begin 43, end 44).
std::vector<HostCall> EditCalls();

class TestPlug : public IPlugVST {
public:
  // Parameters: 0..1 doubles with step 0.001 and label "Hz", defaults 0.2;
  // parameter 1 spans 20..20000.
  explicit TestPlug(int nParams = 4);
  void ParameterChanged(int index) override;
  std::vector<std::pair<int, double>> changes; // (index, plain value seen)
};

} // namespace edtest
