#pragma once
// The frame of the editor's built-in dialogs: a top-level window kept above
// the host's window (transient, dialog type, the window manager's close
// button cancels), centred over the editor, painted with the editor's raster
// and font code, with simple push buttons. It takes the keyboard focus once
// mapped; a window manager that never maps it cancels it after five
// seconds. Editor thread.
#include "editor/IGraphicsTypes.h"
#include "editor/LiceBitmap.h"
#include "editor/X11Modal.h"

#include <chrono>
#include <string>
#include <vector>

class X11EditorWindow;

class X11DialogWindow : public X11ModalClient {
public:
  static constexpr int kButtonWidth = 84;
  static constexpr int kButtonHeight = 26;
  static constexpr int kMargin = 12;

  X11DialogWindow(X11EditorWindow& editor, const char* title, int width, int height);
  ~X11DialogWindow() override;

  bool Owns(Window w) const override { return w == window; }
  void HandleEvent(XEvent& event) override;
  void Poll() override;
  bool Done() const override { return done; }
  void Cancel() override;

protected:
  struct Button {
    std::string label;
    int id;
    Rect rect;
  };
  virtual void Paint() = 0;
  // Key presses: the keysym and the typed text (UTF-8).
  virtual void OnKey(unsigned long keysym, const std::string& typed, unsigned state) = 0;
  virtual void OnButton(int id) = 0;
  virtual void OnPress(int x, int y, int button, bool doubleClick);
  virtual void OnCancelled() {}

  // Drawing into the canvas.
  void Fill(const Rect& r, LICE_pixel color);
  void Frame(const Rect& r, LICE_pixel color);
  // Text in the dialog font, cut on the right to fit the rectangle.
  void Text(const std::string& text, const Rect& r, LICE_pixel color, int align = 0);
  int TextWidth(const std::string& text);
  int LineHeight();
  void PaintButtons();
  // Sends the canvas to the window.
  void Show();
  void Finish() { done = true; }

  X11EditorWindow& editor;
  Window window = 0;
  GC gc = nullptr;
  LICE_MemBitmap canvas;
  TextStyle style;
  std::vector<Button> buttons;
  int focusedButton = 0;
  int width, height;

private:
  void TakeFocus();
  bool done = false;
  bool mapped = false;
  bool focused = false;
  Atom deleteWindow = 0;
  Time lastClick = 0;
  int lastClickX = -100, lastClickY = -100;
  std::chrono::steady_clock::time_point opened;
};
