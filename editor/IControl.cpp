#include "editor/IControl.h"

#include "editor/IGraphics.h"
#include "frame/IParam.h"
#include "frame/IPlugBase.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

// ---- IControl ----

IControl::IControl(IPlugBase* plug, const Rect& rect, int paramIdx, int blendKind)
    : mPlug(plug), mRect(rect), mTargetRect(rect), mParamIdx(paramIdx), mBlend(blendKind, 1.0f) {}

IControl::~IControl() = default;

void IControl::OnPress(int, int, const MouseMods&) {}
void IControl::OnRelease(int, int, const MouseMods&) {}
void IControl::OnDrag(int, int, int, int, const MouseMods&) {}

void IControl::OnDoubleClick(int, int, const MouseMods&) {
  if (mDefaultValue >= 0.0) {
    mValue = mDefaultValue;
    MarkDirty(true);
  }
}

void IControl::OnWheel(int, int, const MouseMods& mods, int steps) {
  mValue += steps * ((mods.C || mods.S) ? 0.001 : 0.01);
  MarkDirty(true);
}

bool IControl::OnKey(int, int, int) {
  return false;
}
void IControl::OnPointerOver(int, int, const MouseMods&) {}
void IControl::OnPointerLeave() {}

void IControl::ReceiveValue(double value) {
  if (mDefaultValue < 0.0) mDefaultValue = mValue = value;
  if (mValue == value) return;
  mValue = value;
  MarkDirty(false);
  mRedrawPending = true;
}

void IControl::AcceptEnteredText(const char*) {}

void IControl::SetHidden(bool hidden) {
  mHidden = hidden;
  mRedrawPending = true;
  MarkDirty(false);
}

void IControl::SetGrayed(bool grayed) {
  mGrayed = grayed;
  mBlend.weight = grayed ? 0.25f : 1.0f;
  MarkDirty(false);
}

bool IControl::Contains(int x, int y) {
  return mTargetRect.Contains(x, y);
}

void IControl::MarkDirty(bool inform) {
  // NaN compares false and lands on the low end.
  if (!(mValue >= mClampLo)) mValue = mClampLo;
  if (mValue > mClampHi) mValue = mClampHi;
  mDirty = true;
  if (inform && mPlug && mParamIdx >= 0) mPlug->SetParameterFromEditor(mParamIdx, mValue);
  if ((mValueDisplay || mNameDisplay) && mPlug) {
    std::lock_guard<std::recursive_mutex> lock(mPlug->Mutex());
    if (const IParam* p = mPlug->GetParam(mParamIdx)) {
      if (mValueDisplay) {
        char buf[IParam::kTextSize * 2];
        p->GetDisplayForHost(buf, sizeof(buf));
        mValueDisplay->SetText(buf);
      }
      if (mNameDisplay) mNameDisplay->SetText(p->GetNameForHost());
    }
  }
}

void IControl::MarkClean() {
  mDirty = mRedrawPending;
  mRedrawPending = false;
}

bool IControl::IsDirty() {
  return mDirty;
}
void IControl::IdleRefresh() {}

void IControl::ReceiveAuxValue(int position, double value) {
  if (position < 0 || position >= NAuxParams()) return;
  AuxParam& a = mAuxParams[size_t(position)];
  if (a.value == value) return;
  a.value = value;
  MarkDirty(false);
  mRedrawPending = true;
}

void IControl::AddAuxParam(int paramIdx) {
  AuxParam a;
  a.paramIdx = paramIdx;
  mAuxParams.push_back(a);
}

const IControl::AuxParam* IControl::GetAuxParam(int position) const {
  return (position >= 0 && position < NAuxParams()) ? &mAuxParams[size_t(position)] : nullptr;
}

int IControl::FrameIndex(int frames) const {
  if (frames < 2) return 1;
  double t = 0.5 + mValue * (frames - 1);
  if (!(t >= 0.0)) return 1; // negative or NaN
  if (t >= double(frames)) return frames;
  return std::min(frames, 1 + int(t));
}

bool IControl::DrawStripFrame(IGraphics* graphics, const BitmapStrip& strip, int frame) {
  if (!graphics || !strip.bitmap) return false;
  int sx = 0, sy = 0;
  if (strip.N >= 2 && frame >= 2) {
    if (strip.framesAreHorizontal)
      sx = int(0.5 + double(strip.W) * (frame - 1) / strip.N);
    else
      sy = int(0.5 + double(strip.H) * (frame - 1) / strip.N);
  }
  return graphics->DrawBitmapRegion(strip.bitmap, mRect, sx, sy, &mBlend);
}

// ---- IBitmapControl and switches ----

IBitmapControl::IBitmapControl(IPlugBase* plug, int x, int y, const BitmapStrip& strip,
                               int paramIdx, int blendKind)
    : IControl(plug, Rect(x, y, x + strip.FrameWidth(), y + strip.FrameHeight()), paramIdx,
               blendKind),
      mBitmap(strip) {
  if (mBitmap.N < 1) mBitmap.N = 1;
}

bool IBitmapControl::Draw(IGraphics* graphics) {
  return DrawStripFrame(graphics, mBitmap, FrameIndex(mBitmap.N));
}

void ISwitchControl::OnPress(int, int, const MouseMods&) {
  mValue += mBitmap.N < 2 ? 1.0 : 1.0 / (mBitmap.N - 1);
  if (mValue > 1.001) mValue = 0.0;
  MarkDirty(true);
}

void ISwitchControl::OnDoubleClick(int x, int y, const MouseMods& mods) {
  OnPress(x, y, mods);
}

void IContactControl::OnRelease(int, int, const MouseMods&) {
  mValue = 0.0;
  MarkDirty(true);
}

// ---- knobs ----

IKnobControl::IKnobControl(IPlugBase* plug, const Rect& rect, int paramIdx, int direction,
                           double gearing)
    : IControl(plug, rect, paramIdx), mDirection(direction), mGearing(gearing) {}

void IKnobControl::OnDrag(int, int, int dx, int dy, const MouseMods& mods) {
  double gearing = mGearing;
  if (mods.C || mods.S) gearing *= 10.0;
  if (!(gearing > 0.0)) return;
  if (mDirection == kVertical) {
    int extent = mRect.T - mRect.B;
    if (extent == 0) return;
    mValue += double(dy) / extent / gearing;
  } else {
    int extent = mRect.R - mRect.L;
    if (extent == 0) return;
    mValue += double(dx) / extent / gearing;
  }
  MarkDirty(true);
}

IKnobMultiControl::IKnobMultiControl(IPlugBase* plug, int x, int y, int paramIdx,
                                     const BitmapStrip& strip, double gearing)
    : IKnobControl(plug, Rect(x, y, x + strip.FrameWidth(), y + strip.FrameHeight()), paramIdx,
                   kVertical, gearing),
      mBitmap(strip) {
  if (mBitmap.N < 1) mBitmap.N = 1;
}

bool IKnobMultiControl::Draw(IGraphics* graphics) {
  return DrawStripFrame(graphics, mBitmap, FrameIndex(mBitmap.N));
}

// ---- fader ----

IFaderControl::IFaderControl(IPlugBase* plug, int x, int y, int length, int paramIdx,
                             const BitmapStrip& handle, int direction)
    : IControl(plug,
               direction == kHorizontal ? Rect(x, y, x + length, y + handle.FrameHeight())
                                        : Rect(x, y, x + handle.FrameWidth(), y + length),
               paramIdx),
      mLen(length),
      mHandleExtent(direction == kHorizontal ? handle.FrameWidth() : handle.FrameHeight()),
      mBitmap(handle), mDirection(direction) {}

Rect IFaderControl::GetHandleRect(double value) const {
  const int travel = mLen - mHandleExtent;
  if (mDirection == kHorizontal) {
    int l = mRect.L + int(travel * value);
    return Rect(l, mRect.T, l + mBitmap.FrameWidth(), mRect.T + mBitmap.FrameHeight());
  }
  int t = mRect.T + int(travel * (1.0 - value));
  return Rect(mRect.L, t, mRect.R, t + mBitmap.FrameHeight());
}

void IFaderControl::SnapToMouse(int x, int y) {
  const int travel = mLen - mHandleExtent;
  if (travel == 0) return;
  if (mDirection == kHorizontal)
    mValue = double(x - mRect.L - mHandleExtent / 2) / travel;
  else
    mValue = 1.0 - double(y - mRect.T - mHandleExtent / 2) / travel;
  MarkDirty(true);
}

void IFaderControl::OnPress(int x, int y, const MouseMods& mods) {
  if (mods.R) return;
  SnapToMouse(x, y);
}

void IFaderControl::OnDrag(int x, int y, int, int, const MouseMods&) {
  SnapToMouse(x, y);
}

bool IFaderControl::Draw(IGraphics* graphics) {
  if (!graphics || !mBitmap.bitmap) return false;
  return graphics->DrawBitmapRegion(mBitmap.bitmap, GetHandleRect(), 0, 0, &mBlend);
}

bool IFaderControl::Contains(int x, int y) {
  if (mOnlyHandle) return GetHandleRect().Contains(x, y);
  return IControl::Contains(x, y);
}

// ---- text ----

ITextControl::ITextControl(IPlugBase* plug, const Rect& rect, const TextStyle& style,
                           const char* text)
    : IControl(plug, rect), mStr(text ? text : "") {
  mText = style;
  mStr.reserve(128);
}

void ITextControl::SetText(const char* text) {
  if (!text) text = "";
  if (mStr == text) return;
  MarkDirty(false);
  mStr = text;
}

bool ITextControl::Draw(IGraphics* graphics) {
  if (mStr.empty()) return true;
  if (!graphics) return false;
  Rect r = mRect;
  return graphics->DrawText(mText, mStr.c_str(), r);
}

ICaptionControl::ICaptionControl(IPlugBase* plug, const Rect& rect, int paramIdx,
                                 const TextStyle& style, bool showUnit)
    : ITextControl(plug, rect, style), mShowParamLabel(showUnit) {
  mParamIdx = paramIdx;
}

bool ICaptionControl::Draw(IGraphics* graphics) {
  mStr.clear();
  if (mPlug) {
    std::lock_guard<std::recursive_mutex> lock(mPlug->Mutex());
    if (const IParam* p = mPlug->GetParam(mParamIdx)) {
      char buf[IParam::kTextSize * 2];
      p->GetDisplayForHost(buf, sizeof(buf));
      mStr = buf;
      if (mShowParamLabel) {
        mStr += ' ';
        mStr += p->GetLabelForHost();
      }
    }
  }
  return ITextControl::Draw(graphics);
}

void ICaptionControl::OnPress(int, int, const MouseMods&) {}
void ICaptionControl::OnDoubleClick(int, int, const MouseMods&) {}

// ---- file selector ----

IFileSelectorControl::IFileSelectorControl(IPlugBase* plug, const Rect& rect, int action,
                                           const BitmapStrip& strip, const char* extensions)
    : IControl(plug, rect), mBitmap(strip), mExtensions(extensions ? extensions : ""),
      mFileAction(action) {}

void IFileSelectorControl::OnPress(int, int, const MouseMods&) {
  if (!mPlug || !mGraphics) return;
  mState = kChoosing;
  MarkDirty(false);
  mGraphics->ChooseFile(mFile, mFileAction, mDir, mExtensions.c_str());
  mValue += 1.0;
  if (mValue > 1.0) mValue = 0.0;
  mState = kChosen;
  MarkDirty(true);
}

bool IFileSelectorControl::Draw(IGraphics* graphics) {
  if (mState != kChoosing || !graphics || !mBitmap.bitmap) return true;
  return graphics->DrawBitmapRegion(mBitmap.bitmap, mRect, 0, 0, &mBlend);
}

bool IFileSelectorControl::IsDirty() {
  if (mDirty) return true;
  if (mState == kChosen) {
    mState = kIdle;
    return true;
  }
  return false;
}
