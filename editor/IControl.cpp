/*
 * Implements the editor's controls: a base IControl that holds a normalized value, clamps it and
 * reports it to the plug, plus bitmaps, switches, knobs, faders, text and a file selector. These
 * turn mouse input into that value and draw it. Input handlers change value and call
 * MarkDirty(true) so the parameter reaches the plug. ReceiveValue and ReceiveAuxValue take values
 * from the plug with MarkDirty(false), so nothing echoes back. The dirty flag tells the drawing
 * side what to repaint; MarkClean clears it, but redrawPending keeps it set for one more pass.
 */
#include "editor/IControl.h"

#include "editor/IGraphics.h"
#include "frame/IParam.h"
#include "frame/IPlugBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

// ---- IControl ----

IControl::IControl(IPlugBase* owner, const Rect& bounds, int param, int blendKind)
    : plug(owner), rect(bounds), targetRect(bounds), paramIdx(param), blend(blendKind, 1.0f) {}

IControl::~IControl() = default;

void IControl::OnPress(int, int, const MouseMods&) {}
void IControl::OnRelease(int, int, const MouseMods&) {}
void IControl::OnDrag(int, int, int, int, const MouseMods&) {}

void IControl::OnDoubleClick(int, int, const MouseMods&) {
  // A negative defaultValue means no value has been received yet, so there is nothing to reset to.
  if (defaultValue >= 0.0) {
    value = defaultValue;
    MarkDirty(true);
  }
}

void IControl::OnWheel(int, int, const MouseMods& mods, int steps) {
  // Each wheel step moves 0.01, or 0.001 with C or S held; MarkDirty clamps the result.
  value += steps * ((mods.C || mods.S) ? 0.001 : 0.01);
  MarkDirty(true);
}

bool IControl::OnKey(int, int, int) {
  return false;
}
void IControl::OnPointerOver(int, int, const MouseMods&) {}
void IControl::OnPointerLeave() {}

void IControl::ReceiveValue(double v) {
  // The first value received also becomes the double-click default.
  if (defaultValue < 0.0) defaultValue = value = v;
  if (value == v) return;
  value = v;
  MarkDirty(false);
  // Set after MarkDirty so the following MarkClean leaves the control dirty for one more redraw.
  redrawPending = true;
}

void IControl::AcceptEnteredText(const char*) {}

void IControl::SetHidden(bool on) {
  hidden = on;
  redrawPending = true;
  MarkDirty(false);
}

void IControl::SetGrayed(bool on) {
  grayed = on;
  blend.weight = on ? 0.25f : 1.0f;
  MarkDirty(false);
}

bool IControl::Contains(int x, int y) {
  return targetRect.Contains(x, y);
}

void IControl::MarkDirty(bool inform) {
  // NaN compares false and lands on the low end.
  if (!(value >= clampLo)) value = clampLo;
  if (value > clampHi) value = clampHi;
  dirty = true;
  if (inform && plug && paramIdx >= 0) plug->SetParameterFromEditor(paramIdx, value);
  if ((valueDisplay || nameDisplay) && plug) {
    std::lock_guard<std::recursive_mutex> lock(plug->Mutex());
    if (const IParam* p = plug->GetParam(paramIdx)) {
      if (valueDisplay) {
        char buf[IParam::kTextSize * 2];
        p->GetDisplayForHost(buf, sizeof(buf));
        valueDisplay->SetText(buf);
      }
      if (nameDisplay) nameDisplay->SetText(p->GetNameForHost());
    }
  }
}

void IControl::MarkClean() {
  dirty = redrawPending;
  redrawPending = false;
}

bool IControl::IsDirty() {
  return dirty;
}
void IControl::IdleRefresh() {}

void IControl::ReceiveAuxValue(int position, double v) {
  if (position < 0 || position >= NAuxParams()) return;
  AuxParam& a = auxParams[size_t(position)];
  if (a.value == v) return;
  a.value = v;
  MarkDirty(false);
  redrawPending = true;
}

void IControl::AddAuxParam(int param) {
  AuxParam a;
  a.paramIdx = param;
  auxParams.push_back(a);
}

const IControl::AuxParam* IControl::GetAuxParam(int position) const {
  return (position >= 0 && position < NAuxParams()) ? &auxParams[size_t(position)] : nullptr;
}

int IControl::FrameIndex(int frames) const {
  // Frames are numbered from 1 and value is rounded to the nearest one: with 5 frames, 0.6 gives t
  // = 2.9 and frame 3, and 1.0 gives t = 4.5 and frame 5.
  if (frames < 2) return 1;
  double t = 0.5 + value * (frames - 1);
  if (!(t >= 0.0)) return 1; // negative or NaN
  if (t >= double(frames)) return frames;
  return std::min(frames, 1 + int(t));
}

bool IControl::DrawStripFrame(IGraphics* surface, const BitmapStrip& strip, int frame) {
  if (!surface || !strip.bitmap) return false;
  int sx = 0, sy = 0;
  // Frame f starts (f - 1) / N of the way along the strip, rounded: a 300-pixel-high strip of 10
  // frames puts frame 4 at y 90.
  if (strip.N >= 2 && frame >= 2) {
    if (strip.framesAreHorizontal)
      sx = int(0.5 + double(strip.W) * (frame - 1) / strip.N);
    else
      sy = int(0.5 + double(strip.H) * (frame - 1) / strip.N);
  }
  return surface->DrawBitmapRegion(strip.bitmap, rect, sx, sy, &blend);
}

// ---- IBitmapControl and switches ----

IBitmapControl::IBitmapControl(IPlugBase* owner, int x, int y, const BitmapStrip& strip, int param,
                               int blendKind)
    : IControl(owner, Rect(x, y, x + strip.FrameWidth(), y + strip.FrameHeight()), param,
               blendKind),
      bitmap(strip) {
  if (bitmap.N < 1) bitmap.N = 1;
}

bool IBitmapControl::Draw(IGraphics* surface) {
  return DrawStripFrame(surface, bitmap, FrameIndex(bitmap.N));
}

void ISwitchControl::OnPress(int, int, const MouseMods&) {
  // Steps through the N positions and wraps: with N = 3 value goes 0, 0.5, 1.0, then 1.5 exceeds
  // 1.001 and returns to 0; with N below 2 it toggles between 0 and 1. The 1.001 margin lets a sum
  // slightly above 1.0 still count as the last position.
  value += bitmap.N < 2 ? 1.0 : 1.0 / (bitmap.N - 1);
  if (value > 1.001) value = 0.0;
  MarkDirty(true);
}

void ISwitchControl::OnDoubleClick(int x, int y, const MouseMods& mods) {
  // A double-click advances like a press instead of resetting to the default.
  OnPress(x, y, mods);
}

void IContactControl::OnRelease(int, int, const MouseMods&) {
  // A contact reports 0 on release, so the parameter is held only while pressed.
  value = 0.0;
  MarkDirty(true);
}

// ---- knobs ----

IKnobControl::IKnobControl(IPlugBase* owner, const Rect& bounds, int param, int newDirection,
                           double newGearing)
    : IControl(owner, bounds, param), direction(newDirection), gearing(newGearing) {}

void IKnobControl::OnDrag(int, int, int dx, int dy, const MouseMods& mods) {
  double g = gearing;
  // C or S makes the drag ten times finer.
  if (mods.C || mods.S) g *= 10.0;
  // A zero, negative or NaN gearing ignores the drag.
  if (!(g > 0.0)) return;
  if (direction == kVertical) {
    int extent = rect.T - rect.B;
    if (extent == 0) return;
    // rect.T - rect.B is minus the height, so dragging up raises the value: height 50, gearing 4
    // and dy = -10 add 0.05.
    value += double(dy) / extent / g;
  } else {
    int extent = rect.R - rect.L;
    if (extent == 0) return;
    value += double(dx) / extent / g;
  }
  MarkDirty(true);
}

IKnobMultiControl::IKnobMultiControl(IPlugBase* owner, int x, int y, int param,
                                     const BitmapStrip& strip, double newGearing)
    : IKnobControl(owner, Rect(x, y, x + strip.FrameWidth(), y + strip.FrameHeight()), param,
                   kVertical, newGearing),
      bitmap(strip) {
  if (bitmap.N < 1) bitmap.N = 1;
}

bool IKnobMultiControl::Draw(IGraphics* surface) {
  return DrawStripFrame(surface, bitmap, FrameIndex(bitmap.N));
}

// ---- fader ----

IFaderControl::IFaderControl(IPlugBase* owner, int x, int y, int length, int param,
                             const BitmapStrip& handle, int newDirection)
    : IControl(owner,
               newDirection == kHorizontal ? Rect(x, y, x + length, y + handle.FrameHeight())
                                           : Rect(x, y, x + handle.FrameWidth(), y + length),
               param),
      len(length),
      handleExtent(newDirection == kHorizontal ? handle.FrameWidth() : handle.FrameHeight()),
      bitmap(handle), direction(newDirection) {}

Rect IFaderControl::GetHandleRect(double v) const {
  // The handle moves over len minus its own extent, and vertical faders are inverted so 1.0 is at
  // the top: len 100, handle 20 and v = 0.25 put the handle top 60 pixels down.
  const int travel = len - handleExtent;
  if (direction == kHorizontal) {
    int l = rect.L + int(travel * v);
    return Rect(l, rect.T, l + bitmap.FrameWidth(), rect.T + bitmap.FrameHeight());
  }
  int t = rect.T + int(travel * (1.0 - v));
  return Rect(rect.L, t, rect.R, t + bitmap.FrameHeight());
}

void IFaderControl::SnapToMouse(int x, int y) {
  const int travel = len - handleExtent;
  // A handle as long as the track leaves no travel to divide by.
  if (travel == 0) return;
  if (direction == kHorizontal)
    value = double(x - rect.L - handleExtent / 2) / travel;
  else
    value = 1.0 - double(y - rect.T - handleExtent / 2) / travel;
  // The handle is centred on the pointer; positions off the track give values outside 0 to 1,
  // which MarkDirty clamps.
  MarkDirty(true);
}

void IFaderControl::OnPress(int x, int y, const MouseMods& mods) {
  // A right-button press leaves the value alone.
  if (mods.R) return;
  SnapToMouse(x, y);
}

void IFaderControl::OnDrag(int x, int y, int, int, const MouseMods&) {
  SnapToMouse(x, y);
}

bool IFaderControl::Draw(IGraphics* surface) {
  if (!surface || !bitmap.bitmap) return false;
  return surface->DrawBitmapRegion(bitmap.bitmap, GetHandleRect(), 0, 0, &blend);
}

bool IFaderControl::Contains(int x, int y) {
  // With onlyHandle set, only the handle itself takes the pointer.
  if (onlyHandle) return GetHandleRect().Contains(x, y);
  return IControl::Contains(x, y);
}

// ---- text ----

ITextControl::ITextControl(IPlugBase* owner, const Rect& bounds, const TextStyle& style,
                           const char* newText)
    : IControl(owner, bounds), str(newText ? newText : "") {
  text = style;
  str.reserve(128);
}

void ITextControl::SetText(const char* newText) {
  if (!newText) newText = "";
  // Unchanged text does not mark the control dirty.
  if (str == newText) return;
  MarkDirty(false);
  str = newText;
}

bool ITextControl::Draw(IGraphics* surface) {
  // Empty text draws nothing and counts as drawn.
  if (str.empty()) return true;
  if (!surface) return false;
  return surface->DrawTextFitted(text, str.c_str(), rect);
}

ICaptionControl::ICaptionControl(IPlugBase* owner, const Rect& bounds, int param,
                                 const TextStyle& style, bool showUnit)
    : ITextControl(owner, bounds, style), showParamLabel(showUnit) {
  paramIdx = param;
}

bool ICaptionControl::Draw(IGraphics* surface) {
  // The text is rebuilt from the parameter at every draw without SetText, so drawing alone never
  // marks the control dirty.
  str.clear();
  if (plug) {
    std::lock_guard<std::recursive_mutex> lock(plug->Mutex());
    if (const IParam* p = plug->GetParam(paramIdx)) {
      char buf[IParam::kTextSize * 2];
      p->GetDisplayForHost(buf, sizeof(buf));
      str = buf;
      if (showParamLabel) {
        str += ' ';
        str += p->GetLabelForHost();
      }
    }
  }
  return ITextControl::Draw(surface);
}

// Presses and double-clicks are ignored, so a caption never resets its parameter.
void ICaptionControl::OnPress(int, int, const MouseMods&) {}
void ICaptionControl::OnDoubleClick(int, int, const MouseMods&) {}

// ---- file selector ----

IFileSelectorControl::IFileSelectorControl(IPlugBase* owner, const Rect& bounds, int action,
                                           const BitmapStrip& strip, const char* newExtensions)
    : IControl(owner, bounds), bitmap(strip), extensions(newExtensions ? newExtensions : ""),
      fileAction(action) {}

void IFileSelectorControl::OnPress(int, int, const MouseMods&) {
  if (!plug || !graphics) return;
  state = kChoosing;
  MarkDirty(false);
  graphics->ChooseFile(file, fileAction, dir, extensions.c_str());
  // The value flips between 0 and 1 on each choice, so each choice sends the plug a different
  // value.
  value += 1.0;
  if (value > 1.0) value = 0.0;
  state = kChosen;
  MarkDirty(true);
}

bool IFileSelectorControl::Draw(IGraphics* surface) {
  // The bitmap is shown only while state is kChoosing.
  if (state != kChoosing || !surface || !bitmap.bitmap) return true;
  return surface->DrawBitmapRegion(bitmap.bitmap, rect, 0, 0, &blend);
}

bool IFileSelectorControl::IsDirty() {
  if (dirty) return true;
  // A finished choice reports dirty once, then state goes back to kIdle.
  if (state == kChosen) {
    state = kIdle;
    return true;
  }
  return false;
}
