#pragma once
// Editor controls: a rectangle on the surface, optionally bound to one plug-in
// parameter whose value it holds normalised (0..1), drawn into the surface's
// draw bitmap. Events arrive on the user-interface thread; ReceiveValue may
// also be called from the host's parameter thread under the plug-in lock.
#include "editor/IGraphicsTypes.h"

#include <string>
#include <vector>

class IPlugBase;
class IGraphics;
class ITextControl;

class IControl {
public:
  struct AuxParam {
    double value = 0.0;
    int paramIdx = -1;
  };

  IControl(IPlugBase* plug, const Rect& rect, int paramIdx = -1,
           int blendKind = BlendMode::kBlendNone);
  virtual ~IControl();
  IControl(const IControl&) = delete;
  IControl& operator=(const IControl&) = delete;

  // ---- virtual operations ----
  // The right-button value prompt is disabled in this editor: nothing happens.
  virtual void OnPress(int x, int y, const MouseMods& mods);
  virtual void OnRelease(int x, int y, const MouseMods& mods);
  virtual void OnDrag(int x, int y, int dx, int dy, const MouseMods& mods);
  // Restores the default (the first value pushed by the plug-in), if known.
  virtual void OnDoubleClick(int x, int y, const MouseMods& mods);
  // 0.01 per step, 0.001 with control or shift.
  virtual void OnWheel(int x, int y, const MouseMods& mods, int steps);
  virtual bool OnKey(int x, int y, int key);
  virtual void OnPointerOver(int x, int y, const MouseMods& mods);
  virtual void OnPointerLeave();
  virtual bool Draw(IGraphics* graphics) = 0;
  // A value from the plug-in (normalised); stored unclamped.
  virtual void ReceiveValue(double value);
  virtual void AcceptEnteredText(const char* text);
  virtual void SetHidden(bool hidden);
  // Grayed controls ignore the mouse and draw at blend weight 0.25.
  virtual void SetGrayed(bool grayed);
  virtual bool Contains(int x, int y);
  // Clamps the value, marks dirty and, with `inform`, sets the bound
  // parameter through the plug-in (which also informs the host).
  virtual void MarkDirty(bool inform);
  virtual void MarkClean();
  virtual bool IsDirty();
  virtual void IdleRefresh();
  virtual void ReceiveAuxValue(int position, double value);

  // ---- plain accessors ----
  IPlugBase* GetPlug() const { return plug; }
  // The surface the control was attached to (null before AddControl).
  IGraphics* GetGUI() const { return graphics; }
  void SetGUI(IGraphics* surface) { graphics = surface; }
  const Rect& GetRect() const { return rect; }
  const Rect& GetTargetRect() const { return targetRect; }
  void SetTargetRect(const Rect& r) { targetRect = r; }
  int ParamIdx() const { return paramIdx; }
  double GetValue() const { return value; }
  void SetValue(double v) { value = v; }
  double GetDefault() const { return defaultValue; }
  void SetClamp(double lo, double hi) {
    clampLo = lo;
    clampHi = hi;
  }
  bool IsHidden() const { return hidden; }
  bool IsGrayed() const { return grayed; }
  bool RedrawPending() const { return redrawPending; }
  void SetRedrawPending() { redrawPending = true; }
  bool DoubleClickAsPress() const { return dblAsSingleClick; }
  void SetDoubleClickAsPress(bool on) { dblAsSingleClick = on; }
  bool MouseOverWhenGrayed() const { return mouseOverWhenGrayed; }
  void SetMouseOverWhenGrayed(bool on) { mouseOverWhenGrayed = on; }
  const BlendMode& GetBlend() const { return blend; }
  TextStyle& GetTextStyle() { return text; }
  int TextEntryLength() const { return textEntryLength; }
  void SetTextEntryLength(int n) { textEntryLength = n; }
  void AddAuxParam(int paramIdx);
  int NAuxParams() const { return int(auxParams.size()); }
  const AuxParam* GetAuxParam(int position) const;
  // Read-outs kept up to date by MarkDirty: the display text and the name of
  // the bound parameter.
  void SetValueDisplayControl(ITextControl* c) { valueDisplay = c; }
  void SetNameDisplayControl(ITextControl* c) { nameDisplay = c; }

protected:
  // Frame 1..N for the current value (N = frames of the strip).
  int FrameIndex(int frames) const;
  // Draws frame `frame` (1-based) of the strip into the control rectangle.
  bool DrawStripFrame(IGraphics* graphics, const BitmapStrip& strip, int frame);

  int textEntryLength = 7;
  TextStyle text;
  IPlugBase* plug;
  IGraphics* graphics = nullptr;
  Rect rect, targetRect;
  int paramIdx;
  std::vector<AuxParam> auxParams;
  double value = 0.0;
  double defaultValue = -1.0;
  double clampLo = 0.0, clampHi = 1.0;
  bool dirty = true;
  bool hidden = false;
  bool grayed = false;
  bool redrawPending = false;
  bool disablePrompt = true;
  bool dblAsSingleClick = false;
  bool mouseOverWhenGrayed = false;
  BlendMode blend;
  ITextControl* valueDisplay = nullptr;
  ITextControl* nameDisplay = nullptr;
};

// A bitmap strip showing the frame that matches the value.
class IBitmapControl : public IControl {
public:
  IBitmapControl(IPlugBase* plug, int x, int y, const BitmapStrip& strip, int paramIdx = -1,
                 int blendKind = BlendMode::kBlendNone);
  bool Draw(IGraphics* graphics) override;
  const BitmapStrip& GetStrip() const { return bitmap; }

protected:
  BitmapStrip bitmap;
};

// Steps through the frames on every press (and double click) and wraps.
class ISwitchControl : public IBitmapControl {
public:
  using IBitmapControl::IBitmapControl;
  void OnPress(int x, int y, const MouseMods& mods) override;
  void OnDoubleClick(int x, int y, const MouseMods& mods) override;
};

// Momentary: the value returns to 0 on release.
class IContactControl : public ISwitchControl {
public:
  using ISwitchControl::ISwitchControl;
  void OnRelease(int x, int y, const MouseMods& mods) override;
};

// Dragging changes the value: the full control height (vertical) or width
// (horizontal) moves it by 1 / gearing, ten times finer with control or shift.
class IKnobControl : public IControl {
public:
  enum EDirection { kVertical = 0, kHorizontal = 1 };
  IKnobControl(IPlugBase* plug, const Rect& rect, int paramIdx, int direction = kVertical,
               double gearing = 4.0);
  void OnDrag(int x, int y, int dx, int dy, const MouseMods& mods) override;
  int Direction() const { return direction; }
  double Gearing() const { return gearing; }

protected:
  int direction;
  double gearing;
};

// A knob drawn from a strip of frames (128 for this editor's knobs).
class IKnobMultiControl : public IKnobControl {
public:
  IKnobMultiControl(IPlugBase* plug, int x, int y, int paramIdx, const BitmapStrip& strip,
                    double gearing = 4.0);
  bool Draw(IGraphics* graphics) override;
  const BitmapStrip& GetStrip() const { return bitmap; }

protected:
  BitmapStrip bitmap;
};

// A handle moving along a track of `length` pixels; pressing or dragging puts
// the handle's centre under the pointer.
class IFaderControl : public IControl {
public:
  enum EDirection { kVertical = 0, kHorizontal = 1 };
  IFaderControl(IPlugBase* plug, int x, int y, int length, int paramIdx, const BitmapStrip& handle,
                int direction = kHorizontal);
  void OnPress(int x, int y, const MouseMods& mods) override;
  void OnDrag(int x, int y, int dx, int dy, const MouseMods& mods) override;
  bool Draw(IGraphics* graphics) override;
  bool Contains(int x, int y) override;
  Rect GetHandleRect(double value) const;
  Rect GetHandleRect() const { return GetHandleRect(value); }
  void SetHandleOnlyHit(bool on) { onlyHandle = on; }
  int Length() const { return len; }
  int HandleExtent() const { return handleExtent; }

protected:
  void SnapToMouse(int x, int y);
  int len;
  int handleExtent;
  BitmapStrip bitmap;
  int direction;
  bool onlyHandle = false;
};

// Static text in the control's style, cut to fit its rectangle.
class ITextControl : public IControl {
public:
  ITextControl(IPlugBase* plug, const Rect& rect, const TextStyle& style, const char* text = "");
  // Marks the control dirty when the text changes.
  void SetText(const char* text);
  const char* GetText() const { return str.c_str(); }
  bool Draw(IGraphics* graphics) override;

protected:
  std::string str;
};

// Shows the bound parameter's display text, optionally followed by its unit.
class ICaptionControl : public ITextControl {
public:
  ICaptionControl(IPlugBase* plug, const Rect& rect, int paramIdx, const TextStyle& style,
                  bool showUnit = false);
  bool Draw(IGraphics* graphics) override;
  // The value prompt is disabled in this editor: captions are display-only.
  void OnPress(int x, int y, const MouseMods& mods) override;
  void OnDoubleClick(int x, int y, const MouseMods& mods) override;

protected:
  bool showParamLabel;
};

// Opens the surface's file chooser when pressed; the strip is shown while the
// chooser is open.
class IFileSelectorControl : public IControl {
public:
  enum EFileAction { kFileOpen = 0, kFileSave = 1 };
  enum EState { kIdle = 0, kChoosing = 1, kChosen = 2 };
  IFileSelectorControl(IPlugBase* plug, const Rect& rect, int action, const BitmapStrip& strip,
                       const char* extensions = "gw bgp");
  void OnPress(int x, int y, const MouseMods& mods) override;
  bool Draw(IGraphics* graphics) override;
  bool IsDirty() override;
  const std::string& GetFile() const { return file; }
  const std::string& GetDir() const { return dir; }
  void SetFile(const char* newFile) { file = newFile ? newFile : ""; }
  void SetDir(const char* newDir) { dir = newDir ? newDir : ""; }
  int GetState() const { return state; }

protected:
  BitmapStrip bitmap;
  std::string dir, file, extensions;
  int fileAction;
  int state = kIdle;
};
