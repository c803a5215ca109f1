#pragma once
// The editor's window on X11: a child of the host's parent window at the
// editor size on a connection of its own. It presents dirty regions of the
// surface's draw bitmap (XPutImage), turns pointer events into the surface's
// press, drag (with a pointer grab, so a knob follows outside the window),
// release, double click (button 1 twice within 400 ms and 4 pixels) and
// wheel (buttons 4/5 vertical, 6/7 horizontal), keeps the text entry and
// runs the modal loop of menus and dialogs. It selects no key events, so
// keys reach the host, which may pass them on through the editor key
// opcodes.
//
// Threads: every call comes with the editor lock held (the host's editor
// thread, or the timer thread when the host does not idle the editor).
#include "editor/IGraphicsTypes.h"
#include "editor/X11Connection.h"
#include "editor/X11Raster.h"

#include <X11/Xlib.h>

#include <atomic>
#include <chrono>
#include <memory>

class IControl;
class IGraphics;
class IPopupMenu;
class X11ModalClient;
class X11TextEntry;

class X11EditorWindow {
public:
  static constexpr unsigned long kDoubleClickMs = 400;
  static constexpr int kDoubleClickPixels = 4;

  // Opens a connection and creates the window inside `parent`. Null without
  // a display, for a parent that does not exist or a screen without a
  // TrueColor visual. `closing` is raised by another thread to end a modal
  // loop at once.
  static std::unique_ptr<X11EditorWindow> Create(IGraphics& surface, Window parent,
                                                 const std::atomic<bool>& closing);
  ~X11EditorWindow();
  X11EditorWindow(const X11EditorWindow&) = delete;
  X11EditorWindow& operator=(const X11EditorWindow&) = delete;

  Window Id() const { return window; }
  Window Parent() const { return parent; }
  // The host's top-level window (dialogs are kept above it).
  Window HostTopLevel() const { return topLevel; }
  X11Connection& Connection() { return *connection; }
  const X11Raster& Raster() const { return raster; }
  int Fd() const { return connection->Fd(); }

  // The parent or the window went away, the connection broke, or a close
  // was asked for from inside a callback: the owner destroys the window.
  bool Finished() const { return closeRequested || connection->Gone(); }
  void RequestClose() { closeRequested = true; }

  // Handles every waiting event, applies values pushed from other threads
  // and, once per frame period, the text entry's state or the redraw of the
  // dirty controls.
  void Tick();
  bool Present(const Rect& r);

  // ---- services ----
  // Runs `client` until it is done, the editor closes or the window goes;
  // the editor keeps painting meanwhile and ignores its own input.
  void RunModal(X11ModalClient& client);
  IPopupMenu* PopupMenu(IPopupMenu* menu, const Rect& anchor);
  void OpenTextEntry(IControl* control, const TextStyle& style, const Rect& r, const char* text);
  bool TextEntryOpen() const { return entry != nullptr; }
  int TextEntryState() const;
  void SetTextEntryState(int state);
  // A key from the host; true when used.
  bool HostKey(int character, int virtualKey, int modifiers, bool down);
  // Root position of the pointer for the cursor's hiding, and back.
  void HideCursor(int& rootX, int& rootY);
  void RestoreCursor(int rootX, int rootY);
  // Grows or shrinks the window.
  void Resize(int width, int height);
  // Where editor pixel (x, y) lies on the screen.
  void ToRoot(int x, int y, int& rootX, int& rootY);
  int ScreenWidth() const;
  int ScreenHeight() const;

private:
  X11EditorWindow(IGraphics& surface, std::unique_ptr<X11Connection> connection, Window parent,
                  const std::atomic<bool>& closing);
  bool Build();
  bool Closing() const { return closing.load(std::memory_order_acquire) || Finished(); }
  void ProcessEvents();
  void HandleEvent(XEvent& event);
  void HandleEventWhileModal(XEvent& event);
  void OnButtonPress(const XButtonEvent& e);
  void OnButtonRelease(const XButtonEvent& e);
  void OnMotion(XMotionEvent e);
  void FrameIfDue();
  void Frame();
  void CloseTextEntry(bool commit);
  void Ungrab();

  IGraphics& surface;
  std::unique_ptr<X11Connection> connection;
  X11Raster raster;
  Window parent;
  Window topLevel = 0;
  Window window = 0;
  GC gc = nullptr;
  Cursor invisible = 0;
  const std::atomic<bool>& closing;
  bool closeRequested = false;
  int screen = 0;

  std::unique_ptr<X11TextEntry> entry;
  Rect exposed;
  unsigned buttonsDown = 0; // presses delivered to the surface, by button bit
  bool grabbed = false;
  bool cursorHidden = false;
  Time lastClickTime = 0;
  int lastClickX = 0, lastClickY = 0;
  int modalDepth = 0;
  std::chrono::milliseconds period;
  std::chrono::steady_clock::time_point nextFrame;
};
