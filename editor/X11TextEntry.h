#pragma once
// The text entry over a control: a child window of the editor window drawn
// with the editor's raster and font code (the style's face, size, weight and
// text-entry colours), a caret and, at first, the whole text selected so
// typing replaces it. It follows the text-entry states: 1 editing, 2 updated
// (a redraw happened), 3 cancel requested (Escape, focus lost, a click
// elsewhere), 4 commit requested (Enter); the editor window acts on 3 and 4
// on its next frame. Keys come from X while the entry has the keyboard focus,
// or from the host (editor key opcodes). Editor thread.
#include "editor/IGraphicsTypes.h"
#include "editor/LiceBitmap.h"

#include <X11/Xlib.h>

#include <string>

class IControl;
class X11Connection;
class X11Raster;

class X11TextEntry {
public:
  enum EState { kNone = 0, kEditing = 1, kUpdated = 2, kCancel = 3, kCommit = 4 };

  // `rect` in editor pixels; the window is one pixel wider and higher, as the
  // rectangle's right and bottom are exclusive. At most `maxChars` characters.
  X11TextEntry(X11Connection& connection, const X11Raster& raster, Window parent, const Rect& rect,
               const TextStyle& style, const char* text, int maxChars, IControl* control);
  ~X11TextEntry();
  X11TextEntry(const X11TextEntry&) = delete;
  X11TextEntry& operator=(const X11TextEntry&) = delete;

  Window Id() const { return window; }
  IControl* Control() const { return control; }
  const std::string& Text() const { return text; }
  int State() const { return state; }
  void SetState(int s) { state = s; }

  // X events of the entry window.
  void HandleEvent(XEvent& event);
  // A key from the host: character and VST virtual key.
  void HostKey(int character, int virtualKey, int modifiers);

private:
  void Key(KeySym sym, const std::string& typed, bool control);
  void Insert(const std::string& typed);
  void Paint();
  int TextWidth(const std::string& s);
  void TakeFocus();

  X11Connection& connection;
  const X11Raster& raster;
  Window window = 0;
  GC gc = nullptr;
  Rect rect;
  TextStyle style;
  std::string text;
  size_t caret = 0;        // byte index into text
  bool allSelected = true; // typing replaces the whole text
  int maxChars;
  IControl* control;
  int state = kEditing;
  Window previousFocus = 0; // given back when the entry closes
  bool focused = false;
  LICE_MemBitmap canvas;
};
