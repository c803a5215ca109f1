/*
 * Implements the editor surface. It keeps a lazily made off-screen draw bitmap, an ordered list of
 * owned controls (index 0 is the background, later ones are drawn on top and hit first), and two
 * process-wide caches of decoded images and fonts, each behind its own mutex. Parameter values
 * from the plug-in reach the controls at once, or, while the window is shown and the calling
 * thread does not hold the editor lock, wait in per-parameter atomic slots until
 * ApplyPendingValues hands them over. A redraw takes CollectDirty's union and passes it to Draw,
 * which sets the clip rectangle that every drawing primitive uses, paints the controls and
 * presents the result.
 */
#include "editor/IGraphics.h"

#include "editor/IControl.h"
#include "editor/LiceBitmap.h"
#include "editor/LiceDraw.h"
#include "editor/LiceFont.h"
#include "frame/IParam.h"
#include "frame/IPlugBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

namespace {

// ---- process-wide caches (released at process exit) ----

struct ImageCache {
  std::mutex lock;
  // A null bitmap is kept for a number whose load failed, so that number is not decoded again.
  std::vector<std::pair<int, std::unique_ptr<LICE_IBitmap>>> entries;

  // Returns true and the bitmap (possibly null) when `number` is cached.
  bool Find(int number, LICE_IBitmap** bm) {
    // Linear search; callers must hold `lock`.
    for (auto& e : entries)
      if (e.first == number) {
        *bm = e.second.get();
        return true;
      }
    return false;
  }
};

ImageCache& Images() {
  static ImageCache cache;
  return cache;
}

// Keyed by size, orientation, style, quality and face: two styles that differ
// only in quality must not share glyphs rendered for the other.
struct FontEntry {
  int size, orientation, style, quality;
  std::string face;
  // Owned through unique_ptr, so the font's address stays fixed when the vector grows and moves
  // its entries; callers may keep the returned pointer.
  std::unique_ptr<LICE_CachedFont> font;
};

struct FontCache {
  // Runs once, on first use of Fonts(), so the font system is ready before any font is created.
  FontCache() { LICE_InitFontSystem(); } // the font library outlives the cache
  std::mutex lock;
  std::vector<FontEntry> entries;
};

FontCache& Fonts() {
  static FontCache cache;
  return cache;
}

// Finds or creates the cached font for a style; null when no font can be made.
LICE_CachedFont* CachedFontFor(const TextStyle& style) {
  FontCache& cache = Fonts();
  std::lock_guard<std::mutex> lock(cache.lock);
  int quality = style.quality;
  // Qualities outside 0..3 fall back to 0 both for matching and for creation, so for example 7 and
  // 0 share one entry.
  if (quality < 0 || quality > 3) quality = 0;
  for (FontEntry& e : cache.entries)
    if (e.size == style.size && e.orientation == style.orientation && e.style == style.style &&
        e.quality == quality && e.face == style.face)
      return e.font.get();
  LICE_PlatformFont* pf = LICE_CreatePlatformFont(style.face, style.size, style.orientation * 10,
                                                  style.style == TextStyle::kStyleBold ? 700 : 400,
                                                  style.style == TextStyle::kStyleItalic, quality);
  // A failed creation is not cached, so the next call for the same style tries again.
  if (!pf) return nullptr;
  auto font = std::make_unique<LICE_CachedFont>();
  font->SetFromPlatformFont(pf, LICE_FONT_FLAG_OWNS_HFONT | LICE_FONT_FLAG_FORCE_NATIVE);
  FontEntry e{style.size, style.orientation, style.style, quality, style.face, std::move(font)};
  cache.entries.push_back(std::move(e));
  return cache.entries.back().font.get();
}

// ---- the editor lock ----

std::recursive_mutex& EditorMutex() {
  static std::recursive_mutex lock;
  return lock;
}

// Counts this thread's nested EditorLocks, so Held() answers for the calling thread only, which
// the recursive mutex itself cannot report.
thread_local int editorLockDepth = 0;

// A null blend or an unknown kind maps to an alpha-using copy; only kBlendClobber copies without
// alpha.
int BlitModeFor(const BlendMode* blend) {
  int kind = blend ? blend->kind : BlendMode::kBlendNone;
  switch (kind) {
  case BlendMode::kBlendClobber:
    return LICE_BLIT_MODE_COPY;
  case BlendMode::kBlendAdd:
    return LICE_BLIT_MODE_ADD | LICE_BLIT_USE_ALPHA;
  case BlendMode::kBlendColorDodge:
    return LICE_BLIT_MODE_DODGE | LICE_BLIT_USE_ALPHA;
  default:
    return LICE_BLIT_MODE_COPY | LICE_BLIT_USE_ALPHA;
  }
}

float WeightOf(const BlendMode* blend) {
  return blend ? blend->weight : 1.0f;
}

} // namespace

IGraphics::EditorLock::EditorLock() {
  EditorMutex().lock();
  ++editorLockDepth;
}

IGraphics::EditorLock::~EditorLock() {
  --editorLockDepth;
  EditorMutex().unlock();
}

bool IGraphics::EditorLock::Held() {
  return editorLockDepth > 0;
}

LICE_CachedFont* IGraphics::FontFor(TextStyle& style) {
  // The font pointer is stored in the style, so later draws with this style skip the cache lock.
  if (!style.cachedFont) style.cachedFont = CachedFontFor(style);
  return style.cachedFont;
}

IGraphics::IGraphics(IPlugBase* owner, int w, int h, int framesPerSecond)
    : plug(owner), width(std::max(w, 0)), height(std::max(h, 0)), fps(framesPerSecond) {
  // Reserves one 4096-byte block of pointers (512 slots with 8-byte pointers).
  controls.reserve(4096 / sizeof(IControl*));
  nSlots = owner ? std::max(owner->NParams(), 0) : 0;
  // One pending slot per plug-in parameter; indices outside 0..nSlots-1 are dropped by the
  // deferred paths.
  slots = std::make_unique<PendingSlot[]>(size_t(nSlots));
  // The draw bitmap (width x height x 4 bytes, 3 MB for the full editor) is
  // made on first use: an instance whose editor never opens never pays for it.
}

IGraphics::~IGraphics() {
  // The key catcher and the controls are destroyed while the bitmaps they might draw into still
  // exist.
  keyCatcher.reset();
  ReleaseControls();
  drawBitmap.reset();
  tmpBitmap.reset();
}

LICE_IBitmap* IGraphics::GetDrawBitmap() const {
  // Lazy creation through const_cast lets const callers get a bitmap; the first call after Resize
  // makes it at the new size.
  if (!drawBitmap) const_cast<IGraphics*>(this)->PrepareBitmaps();
  return drawBitmap.get();
}

void IGraphics::PrepareBitmaps() {
  drawBitmap = std::make_unique<LICE_SysBitmap>(width, height);
  // Starts opaque black, so regions no control covers are defined.
  LICE_Clear(drawBitmap.get(), LICE_RGBA(0, 0, 0, 255));
  tmpBitmap = std::make_unique<LICE_MemBitmap>();
}

// ---- controls ----

int IGraphics::AddControl(IControl* control) {
  if (!control) return -1;
  control->SetGUI(this);
  controls.push_back(control);
  return int(controls.size()) - 1;
}

void IGraphics::AddBackground(const BitmapStrip& strip) {
  // Uses the surface's plug-in, with no parameter and the default blend.
  auto* bg = new IBitmapControl(plug, 0, 0, strip);
  bg->SetGUI(this);
  // Inserting at the front shifts every existing control up by one, so indices returned earlier by
  // AddControl grow by one; add the background first to keep them stable.
  controls.insert(controls.begin(), bg);
}

IControl* IGraphics::GetControl(int index) const {
  return (index >= 0 && index < NControls()) ? controls[size_t(index)] : nullptr;
}

void IGraphics::ReleaseControls() {
  while (!controls.empty()) {
    // Deletes from the back, and the index-based capture and hover state is reset afterwards so it
    // cannot point past the list.
    delete controls.back();
    controls.pop_back();
  }
  mouseCapture = mouseOver = -1;
}

void IGraphics::SetAllControlsDirty() {
  for (IControl* c : controls)
    c->MarkDirty(false);
}

void IGraphics::SetKeyCatcher(IControl* control) {
  // reset deletes any previous catcher.
  keyCatcher.reset(control);
  if (control) control->SetGUI(this);
}

// ---- images ----

BitmapStrip IGraphics::LoadStrip(int number, const char* fileName, int frames) {
  ImageCache& cache = Images();
  LICE_IBitmap* bm = nullptr;
  bool found;
  {
    std::lock_guard<std::mutex> lock(cache.lock);
    // Only the lookup is locked; the decode below runs unlocked so other instances are not
    // blocked.
    found = cache.Find(number, &bm);
  }
  if (!found) {
    std::unique_ptr<LICE_IBitmap> loaded(LoadImageResource(number, fileName));
    std::lock_guard<std::mutex> lock(cache.lock);
    // Another instance may have loaded the same number meanwhile.
    if (!cache.Find(number, &bm)) {
      bm = loaded.get();
      // If another instance won the race, `loaded` is freed when it leaves scope and the cached
      // bitmap is used instead.
      cache.entries.emplace_back(number, std::move(loaded));
    }
  }
  // A missing or empty bitmap yields a strip with zero size that still carries the frame count.
  if (!bm || bm->Width() <= 0 || bm->Height() <= 0) return BitmapStrip(bm, 0, 0, frames);
  return BitmapStrip(bm, bm->Width(), bm->Height(), frames);
}

size_t IGraphics::ImageCacheBytes() {
  ImageCache& cache = Images();
  std::lock_guard<std::mutex> lock(cache.lock);
  size_t bytes = 0;
  for (auto& e : cache.entries)
    if (e.second) bytes += size_t(e.second->Width()) * size_t(e.second->Height()) * 4;
  return bytes;
}

int IGraphics::ImageCacheCount() {
  ImageCache& cache = Images();
  std::lock_guard<std::mutex> lock(cache.lock);
  return int(cache.entries.size());
}

// ---- values from the plug-in ----

void IGraphics::PushParameterValue(int index, double value, bool normalized) {
  if (!normalized) {
    // Ranges and shapes never change after construction: read without a lock.
    const IParam* p = plug ? plug->GetParam(index) : nullptr;
    if (!p) return;
    double lo = p->GetMin(), hi = p->GetMax();
    // A shape of zero or less is treated as 1, the linear mapping.
    double shape = p->GetShape() > 0.0 ? p->GetShape() : 1.0;
    value = std::clamp(value, lo, hi);
    // Example: range 0..100, shape 2, plain 25 gives (0.25)^(1/2) = 0.5. When the range is empty
    // or reversed the result is 0.
    value = hi > lo ? std::pow((value - lo) / (hi - lo), 1.0 / shape) : 0.0;
  }
  // With no window there is nothing to redraw, and a thread holding the editor lock may touch the
  // controls directly, so both cases apply the value now.
  if (!WindowShown() || EditorLock::Held()) {
    ApplyValue(index, value);
    return;
  }
  if (index < 0 || index >= nSlots) return;
  PendingSlot& slot = slots[size_t(index)];
  // The value is stored before the flag is released, so a reader that sees the flag also sees the
  // value. A newer push overwrites an older one that is still waiting, and only the latest value
  // reaches the controls.
  slot.value.store(value, std::memory_order_relaxed);
  slot.valueWaiting.store(true, std::memory_order_release);
  anyWaiting.store(true, std::memory_order_release);
}

void IGraphics::NotifyParameterChanged(int index) {
  if (!WindowShown() || EditorLock::Held()) {
    ApplyChange(index);
    return;
  }
  if (index < 0 || index >= nSlots) return;
  slots[size_t(index)].changeWaiting.store(true, std::memory_order_release);
  anyWaiting.store(true, std::memory_order_release);
}

void IGraphics::ApplyPendingValues() {
  // The summary flag is cleared first, so a push that lands during the scan sets it again and is
  // picked up on the next call.
  if (!anyWaiting.exchange(false, std::memory_order_acq_rel)) return;
  for (int i = 0; i < nSlots; ++i) {
    PendingSlot& slot = slots[size_t(i)];
    if (slot.valueWaiting.exchange(false, std::memory_order_acq_rel))
      ApplyValue(i, slot.value.load(std::memory_order_relaxed));
    if (slot.changeWaiting.exchange(false, std::memory_order_acq_rel)) ApplyChange(i);
  }
}

void IGraphics::SetWindowShown(bool shown) {
  std::unique_lock<std::recursive_mutex> plugLock;
  if (plug) plugLock = std::unique_lock<std::recursive_mutex>(plug->Mutex());
  // Flushes waiting values under the plug-in lock before the shown flag changes, so nothing stays
  // parked in the slots once pushes start going straight to the controls.
  if (!shown) ApplyPendingValues();
  windowShown.store(shown, std::memory_order_release);
}

void IGraphics::ApplyChange(int index) {
  if (changeListener) changeListener(index);
}

void IGraphics::ApplyValue(int index, double value) {
  for (IControl* c : controls) {
    if (c->ParamIdx() == index) c->ReceiveValue(value);
    // One control can take a value both as its main parameter and as an aux parameter; only the
    // first aux position that matches gets it.
    for (int a = 0; a < c->NAuxParams(); ++a)
      if (c->GetAuxParam(a)->paramIdx == index) {
        c->ReceiveAuxValue(a, value);
        break;
      }
  }
}

// ---- drawing ----

bool IGraphics::DrawBitmapRegion(LICE_IBitmap* bitmap, const Rect& r, int srcX, int srcY,
                                 const BlendMode* blend) {
  if (!bitmap) return false;
  Rect c = r.Intersect(drawRect);
  if (c.Empty()) return true;
  // The source origin is shifted by as much as clipping moved the destination: with r.L 100 and a
  // draw-rectangle left edge of 120, the source x is srcX + 20.
  LICE_Blit(GetDrawBitmap(), bitmap, c.L, c.T, srcX + c.L - r.L, srcY + c.T - r.T, c.W(), c.H(),
            WeightOf(blend), BlitModeFor(blend));
  return true;
}

bool IGraphics::FillRect(const Color& color, const Rect& r, const BlendMode* blend) {
  Rect c = r.Intersect(drawRect);
  if (c.Empty()) return true;
  // Keeps only the blend's mode bits and always adds alpha use, so the colour's own alpha takes
  // part even for kBlendClobber.
  int mode = (BlitModeFor(blend) & LICE_BLIT_MODE_MASK) | LICE_BLIT_USE_ALPHA;
  LICE_FillRect(GetDrawBitmap(), c.L, c.T, c.W(), c.H(), color.Packed(), WeightOf(blend), mode);
  return true;
}

bool IGraphics::DrawLine(const Color& color, int x1, int y1, int x2, int y2,
                         const BlendMode* blend) {
  if (drawRect.Empty()) return true;
  // The line is clipped by drawing into a sub-bitmap, so the endpoints are moved into its
  // coordinates.
  LICE_SubBitmap clip(GetDrawBitmap(), drawRect.L, drawRect.T, drawRect.W(), drawRect.H());
  int ox = clip.X(), oy = clip.Y();
  // Effective opacity is the blend weight times the colour's alpha: weight 0.5 with alpha 128
  // gives about 0.25.
  float alpha = WeightOf(blend) * float(color.A) / 255.0f;
  LICE_Line(&clip, x1 - ox, y1 - oy, x2 - ox, y2 - oy, color.Packed(), alpha,
            BlitModeFor(blend) & LICE_BLIT_MODE_MASK, false);
  return true;
}

bool IGraphics::DrawText(TextStyle& style, const char* text, Rect& r, bool measure) {
  if (!text || !text[0]) return true;
  LICE_CachedFont* font = style.cachedFont;
  if (!font) {
    font = CachedFontFor(style);
    if (!font) return false;
    style.cachedFont = font;
  }
  font->SetFontColor(style.color.Packed());
  int flags = LICE_DT_NOCLIP;
  if (style.color.A != 255) flags |= LICE_DT_USEFGALPHA;
  if (style.align == TextStyle::kAlignCenter)
    flags |= LICE_DT_CENTER;
  else if (style.align == TextStyle::kAlignFar)
    flags |= LICE_DT_RIGHT;

  if (measure) {
    LICE_TextRect ext{0, 0, 0, 0};
    // A null target bitmap with CALCRECT only measures; the extent comes back in `ext`.
    font->DrawText(nullptr, text, -1, &ext, flags | LICE_DT_CALCRECT);
    int w = ext.right - ext.left, h = ext.bottom - ext.top;
    if (style.align == TextStyle::kAlignCenter) {
      // Centring keeps the midpoint: L 10 and R 110 with width 40 give m 60, so the text spans
      // 40..80.
      int m = (r.L + r.R) / 2;
      r.L = m - w / 2;
      r.R = r.L + w;
    } else if (style.align == TextStyle::kAlignFar) {
      r.L = r.R - w;
    } else {
      r.R = r.L + w;
    }
    // Measuring rewrites only L, R and B; T is kept as the top edge.
    r.B = r.T + h;
    return true;
  }
  // Drawing is limited to the current draw rectangle.
  if (drawRect.Empty()) return true;
  LICE_SubBitmap clip(GetDrawBitmap(), drawRect.L, drawRect.T, drawRect.W(), drawRect.H());
  if (clip.Width() <= 0) return true;
  // Text coordinates are moved into the clip sub-bitmap's origin.
  LICE_TextRect tr{r.L - clip.X(), r.T - clip.Y(), r.R - clip.X(), r.B - clip.Y()};
  font->DrawText(&clip, text, -1, &tr, flags);
  return true;
}

bool IGraphics::FitText(TextStyle& style, std::string& text, int maxWidth) {
  std::string out;
  size_t start = 0;
  // Each '\n'-separated line is cut on its own, and empty lines are kept, so the line count never
  // changes; an empty text gives an empty result.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    while (!line.empty()) {
      Rect m(0, 0, 0, 0);
      if (!DrawText(style, line.c_str(), m, true)) return false;
      if (m.W() <= maxWidth) break;
      // Drop the last character (with its UTF-8 continuation bytes).
      size_t cut = line.size() - 1;
      // Steps back over continuation bytes (10xxxxxx): in "café" (5 bytes) the cut moves from 4 to
      // 3, so "caf" is left and no half character stays.
      while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
        --cut;
      line.resize(cut);
    }
    out += line;
    if (end == text.size()) break;
    out += '\n';
    start = end + 1;
  }
  text.swap(out);
  return true;
}

bool IGraphics::DrawTextFitted(TextStyle& style, const char* text, const Rect& r) {
  if (!text || !text[0]) return true;
  std::string fitted = text;
  if (!FitText(style, fitted, r.W())) return false;
  const Rect saved = drawRect;
  // Narrows the clip to `r` for this call only and restores it afterwards, so text cannot spill
  // outside `r`.
  drawRect = drawRect.Intersect(r);
  Rect box = r;
  const bool ok = drawRect.Empty() || DrawText(style, fitted.c_str(), box);
  drawRect = saved;
  return ok;
}

bool IGraphics::MeasureText(TextStyle& style, const char* text, Rect& r) {
  return DrawText(style, text, r, true);
}

bool IGraphics::CollectDirty(Rect& r) {
  Rect dirty;
  bool any = false;
  for (IControl* c : controls)
    if (c->IsDirty()) {
      dirty = dirty.Union(c->GetRect());
      any = true;
    }
  if (any) {
    r = dirty;
    idleTicks = 0;
    return true;
  }
  // Four clean calls in a row (the count goes past 3) run every control's IdleRefresh and restart
  // the count; a dirty call also restarts it.
  if (++idleTicks > 3) {
    for (IControl* c : controls)
      c->IdleRefresh();
    idleTicks = 0;
  }
  return false;
}

bool IGraphics::Draw(const Rect& r) {
  if (controls.empty()) return true;
  drawRect = r;
  for (IControl* c : controls)
    if (!c->IsHidden() && r.Intersects(c->GetRect())) c->Draw(this);
  for (IControl* c : controls)
    c->MarkClean();
  return presentSuppressed || PresentRect(r);
}

bool IGraphics::DrawWithoutPresent(const Rect& r) {
  // The flag makes Draw skip PresentRect and report success.
  presentSuppressed = true;
  const bool drawn = Draw(r);
  presentSuppressed = false;
  return drawn;
}

void IGraphics::Resize(int w, int h) {
  // Capture and hover indices are cleared first, because every control is deleted below.
  mouseCapture = mouseOver = -1;
  width = std::max(w, 0);
  height = std::max(h, 0);
  ReleaseControls();
  drawBitmap.reset(); // made again at the new size on first use
  tmpBitmap.reset();
  if (plug) plug->EditorResized();
}

// ---- events ----

int IGraphics::GetMouseControlIdx(int x, int y, bool forMouseOver) {
  if (mouseCapture >= 0) return mouseCapture;
  // Searches from the top of the stack down, so the last-added control under the pointer wins.
  for (int i = NControls() - 1; i >= 0; --i) {
    IControl* c = controls[size_t(i)];
    if (c->IsHidden()) continue;
    // Grayed controls are skipped, except in mouse-over lookups for controls that opt in.
    if (c->IsGrayed() && !(forMouseOver && c->MouseOverWhenGrayed())) continue;
    if (c->Contains(x, y)) return i;
  }
  return -1;
}

void IGraphics::OnPress(int x, int y, const MouseMods& mods) {
  // Capture is cleared before the lookup; otherwise a capture left from a lost release would be
  // hit instead of the control under the pointer.
  mouseCapture = -1;
  mouseX = mouseY = 0;
  int i = GetMouseControlIdx(x, y);
  IControl* c = GetControl(i);
  if (!c) return;
  mouseCapture = i;
  mouseX = x;
  mouseY = y;
  c->OnPress(x, y, mods);
  int param = c->ParamIdx();
  // The control reacts first; then the host is told that an edit of its parameter has begun.
  if (param >= 0 && plug) plug->BeginParameterEdit(param);
}

void IGraphics::OnRelease(int x, int y, const MouseMods& mods) {
  // The lookup runs before capture is cleared, so the control that was pressed gets the release
  // even when the pointer has left it.
  int i = GetMouseControlIdx(x, y);
  mouseCapture = -1;
  IControl* c = GetControl(i);
  if (!c) return;
  c->OnRelease(x, y, mods);
  int param = c->ParamIdx();
  if (param >= 0 && plug) plug->EndParameterEdit(param);
}

void IGraphics::OnDrag(int x, int y, const MouseMods& mods) {
  IControl* c = GetControl(mouseCapture);
  if (!c) return;
  // A call without movement is ignored; otherwise dx and dy are measured from the last reported
  // position, not from the press.
  if (x == mouseX && y == mouseY) return;
  int dx = x - mouseX, dy = y - mouseY;
  mouseX = x;
  mouseY = y;
  c->OnDrag(x, y, dx, dy, mods);
}

bool IGraphics::OnDoubleClick(int x, int y, const MouseMods& mods) {
  mouseCapture = -1;
  int i = GetMouseControlIdx(x, y);
  IControl* c = GetControl(i);
  if (!c) return false;
  // These controls are pressed and captured as by a single click, so a following release goes to
  // them.
  if (c->DoubleClickAsPress()) {
    mouseCapture = i;
    mouseX = x;
    mouseY = y;
    c->OnPress(x, y, mods);
    return true;
  }
  c->OnDoubleClick(x, y, mods);
  return false;
}

void IGraphics::OnWheel(int x, int y, const MouseMods& mods, int steps) {
  IControl* c = GetControl(GetMouseControlIdx(x, y));
  if (c) c->OnWheel(x, y, mods, steps);
}

bool IGraphics::OnPointerOver(int x, int y, const MouseMods& mods) {
  (void)x;
  (void)y;
  (void)mods;
  if (!handleMouseOver) return false;
  return false;
}

void IGraphics::OnPointerLeave() {}

bool IGraphics::OnKey(int x, int y, int key) {
  int i = GetMouseControlIdx(x, y);
  // Index 0, the background, never takes keys; they go to the key catcher instead, as does a miss.
  if (i >= 1) {
    if (IControl* c = GetControl(i)) return c->OnKey(x, y, key);
  }
  return keyCatcher ? keyCatcher->OnKey(x, y, key) : false;
}
