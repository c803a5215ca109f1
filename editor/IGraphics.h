#pragma once
// The editor's drawing surface and the owner of its controls. Keeps an
// off-screen bitmap of the whole editor, redraws what became dirty, routes
// mouse and key events to the control under the pointer, and keeps two
// process-wide caches (decoded images by resource number, fonts by text
// style), each behind its own lock. Platform services are virtual; a window
// binding derives from this class.
//
// Threads: drawing, events and platform services run on the user-interface
// thread. PushParameterValue may come from the host's parameter thread while
// the plug-in lock is held; it only updates control values and flags.
#include "editor/IGraphicsTypes.h"
#include "frame/IEditorSurface.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

class IControl;
class IParam;
class IPlugBase;
class IPopupMenu;
class LICE_IBitmap;
class LICE_MemBitmap;
class LICE_SysBitmap;

class IGraphics : public IEditorSurface {
public:
  enum EFileAction { kFileOpen = 0, kFileSave = 1 };

  IGraphics(IPlugBase* plug, int width = 1024, int height = 760, int fps = 25);
  ~IGraphics() override;
  IGraphics(const IGraphics&) = delete;
  IGraphics& operator=(const IGraphics&) = delete;

  // ---- IEditorSurface ----
  int Width() const override { return width; }
  int Height() const override { return height; }
  void SetParameterFromPlug(int index, double value, bool normalized) override {
    PushParameterValue(index, value, normalized);
  }

  // ---- virtual operations ----
  // Copies that region of the draw bitmap to the window.
  virtual bool PresentRect(const Rect& r) = 0;
  virtual bool MeasureText(TextStyle& style, const char* text, Rect& r);
  virtual void CancelTextEntry() = 0;
  // Deletes every control, recreates the bitmaps at the new size and tells
  // the plug-in.
  virtual void Resize(int width, int height);
  virtual bool HasWindow() { return GetWindow() != nullptr; }
  virtual const char* DefaultText() { return ""; }
  virtual int ShowMessage(const char* text, const char* caption, int type) = 0;
  // The (sub)menu whose item was chosen, or null.
  virtual IPopupMenu* ShowPopupMenu(IPopupMenu* menu, const Rect& anchor) = 0;
  virtual void OpenTextEntry(IControl* control, const TextStyle& style, const Rect& r,
                             const char* text, IParam* param) = 0;
  virtual void GetHostFolder(std::string& folder) = 0;
  virtual void GetModuleFolder(std::string& folder) = 0;
  virtual void GetUserFolder(std::string& folder) = 0;
  // action: kFileOpen or kFileSave; `extensions` space-separated ("gw bgp").
  // On success `file` holds the full path and `dir` its folder; on cancel both
  // stay unchanged.
  virtual void ChooseFile(std::string& file, int action, std::string& dir,
                          const char* extensions) = 0;
  virtual bool ChooseColor(Color& color, const char* prompt) = 0;
  virtual bool OpenWebAddress(const char* address, const char* title, const char* confirmation,
                              const char* error) = 0;
  // OpenWindow(parent) and CloseWindow() come from IEditorSurface.
  virtual void* GetWindow() = 0;
  virtual void HideCursor() {}
  virtual void RestoreCursor() {}
  // Decodes an image; null on failure. The result is owned by the image cache.
  virtual LICE_IBitmap* LoadImageResource(int number, const char* fileName) = 0;

  // ---- controls ----
  // Takes ownership; returns the control's index.
  int AddControl(IControl* control);
  // Inserts a parameter-less bitmap control at (0, 0) as index 0.
  void AddBackground(const BitmapStrip& strip);
  int NControls() const { return int(controls.size()); }
  // Null for an index out of range.
  IControl* GetControl(int index) const;
  void ReleaseControls();
  // Marks every control dirty without informing the plug-in (window opened).
  void SetAllControlsDirty();
  // The optional control that receives key presses nobody else takes (owned).
  void SetKeyCatcher(IControl* control);

  // ---- images ----
  // Image cache lookup by number; a miss loads through LoadImageResource and
  // is remembered even when loading failed.
  BitmapStrip LoadStrip(int number, const char* fileName, int frames = 1);
  // Bytes of pixels held by the process-wide image cache (width x height x 4
  // of every cached bitmap, decoded or not yet) and its entry count.
  static size_t ImageCacheBytes();
  static int ImageCacheCount();

  // ---- values from the plug-in ----
  // With `normalized` false the plain value is clamped to the parameter's
  // range and mapped through its shape first.
  void PushParameterValue(int index, double value, bool normalized);

  // ---- drawing (user-interface thread) ----
  // Every drawing operation below is limited to the current draw rectangle,
  // the one passed to the redraw in progress (empty before the first Draw).
  // Blits the part of `r` inside the current draw rectangle from `bitmap`
  // at source (srcX, srcY) mapped to r's top-left.
  bool DrawBitmapRegion(LICE_IBitmap* bitmap, const Rect& r, int srcX, int srcY,
                        const BlendMode* blend = nullptr);
  // Text inside `r` with the style's font, colour and alignment; in measure
  // mode rewrites `r` to the text's extent instead. False when no font could
  // be made for the style (nothing drawn).
  bool DrawText(TextStyle& style, const char* text, Rect& r, bool measure = false);
  // Text that stays inside `r`: each line loses trailing characters until it
  // fits the width, and nothing is drawn outside `r`.
  bool DrawTextFitted(TextStyle& style, const char* text, const Rect& r);
  // `text` with each line cut (whole characters) to at most `maxWidth` pixels in
  // the style's font. False when no font could be made (text unchanged).
  bool FitText(TextStyle& style, std::string& text, int maxWidth);
  // Fill and line in a colour, limited to the current draw rectangle.
  bool FillRect(const Color& color, const Rect& r, const BlendMode* blend = nullptr);
  bool DrawLine(const Color& color, int x1, int y1, int x2, int y2,
                const BlendMode* blend = nullptr);
  // Union of the dirty controls' rectangles; false when none is dirty (every
  // fourth clean call in a row runs the controls' IdleRefresh).
  bool CollectDirty(Rect& r);
  // Redraws the controls meeting `r`, marks all clean and presents `r`.
  bool Draw(const Rect& r);
  const Rect& GetDrawRect() const { return drawRect; }
  LICE_IBitmap* GetDrawBitmap() const;
  void PrepareBitmaps();

  // ---- events from the window ----
  void OnPress(int x, int y, const MouseMods& mods);
  void OnRelease(int x, int y, const MouseMods& mods);
  void OnDrag(int x, int y, const MouseMods& mods);
  // True when the control took the double click as a press (the window then
  // captures the pointer).
  bool OnDoubleClick(int x, int y, const MouseMods& mods);
  void OnWheel(int x, int y, const MouseMods& mods, int steps);
  // Mouse-over events are disabled in this editor: both return at once.
  bool OnPointerOver(int x, int y, const MouseMods& mods);
  void OnPointerLeave();
  bool OnKey(int x, int y, int key);
  // Index of the control under (x, y), or -1; the captured control while one is.
  int GetMouseControlIdx(int x, int y, bool mouseOver = false);
  int CapturedControl() const { return mouseCapture; }
  void ReleaseMouseCapture() { mouseCapture = -1; }
  void ClearMousePosition() { mouseX = mouseY = 0; }

  IPlugBase* GetPlug() const { return plug; }
  int FrameRate() const { return fps; }
  int IdleCount() const { return idleTicks; }
  std::recursive_mutex& Mutex() { return mutex; }

protected:
  std::recursive_mutex mutex;
  std::vector<IControl*> controls; // owned; index 0 is the background
  IPlugBase* plug;
  Rect drawRect;
  int cursorX = -1, cursorY = -1;
  bool cursorHidden = false;
  std::unique_ptr<LICE_SysBitmap> drawBitmap;
  std::unique_ptr<LICE_MemBitmap> tmpBitmap;
  int width, height, fps;
  int mouseCapture = -1;
  int mouseOver = -1;
  int mouseX = 0, mouseY = 0;
  bool handleMouseOver = false;
  bool strict = true;
  std::unique_ptr<IControl> keyCatcher;
  int idleTicks = 0;
};
