#pragma once
// Something the editor waits for while it keeps its window painted: a popup
// menu, a dialog window or a desktop tool running as a child process. The
// editor window's modal loop hands it the X events of its own windows, tells
// it when its file descriptor (if any) is readable, and cancels it when the
// editor closes. Editor thread.
#include <X11/Xlib.h>

class X11ModalClient {
public:
  virtual ~X11ModalClient() = default;
  // True when the event belongs to one of its windows.
  virtual bool Owns(Window window) const = 0;
  virtual void HandleEvent(XEvent& event) = 0;
  // A descriptor to wait on besides the X connection; -1 for none.
  virtual int Fd() const { return -1; }
  virtual void FdReady() {}
  // Called every loop round (at least every 20 ms).
  virtual void Poll() {}
  virtual bool Done() const = 0;
  // The editor is closing: stop at once without a result.
  virtual void Cancel() = 0;
};
