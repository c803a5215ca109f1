#pragma once
// One connection to the X server for one editor window, never the host's
// own: opened with XOpenDisplay($DISPLAY), used only by the thread holding
// the editor lock (the plug-in never turns on Xlib's own locking), closed
// with the window. X errors on it are remembered per connection instead of
// ending the host: a BadWindow or BadDrawable about a watched window (the
// host's parent, the editor's own windows) marks the editor gone, and a
// broken connection marks it gone too. Other connections' errors go to the
// handler that was installed before; it is put back when the last
// connection closes.
#include <X11/Xlib.h>

#include <atomic>
#include <memory>
#include <vector>

class X11Connection {
public:
  // Null when DISPLAY is unset or no server answers.
  static std::unique_ptr<X11Connection> Open();
  ~X11Connection();
  X11Connection(const X11Connection&) = delete;
  X11Connection& operator=(const X11Connection&) = delete;

  Display* Get() const { return display; }
  int Fd() const { return ConnectionNumber(display); }
  Atom Intern(const char* name) { return XInternAtom(display, name, False); }

  // A BadWindow or BadDrawable about `window` makes Gone() true.
  void Watch(Window window);
  void Unwatch(Window window);
  // True once a watched window was reported missing or the connection broke.
  bool Gone() const { return gone.load(std::memory_order_acquire) || broken.load(); }
  bool Broken() const { return broken.load(std::memory_order_acquire); }
  // Waits until the server has handled every request sent so far; returns the
  // code of the first error reported since the last call (0 for none).
  int Sync();
  // The first error code since the last Sync without waiting (0 for none).
  int TakeError();

  // The top-level window that contains `window` (the child of the root on
  // its path; `window` itself when it is one); 0 when unknown.
  Window TopLevelOf(Window window);
  // True when `window` exists on the server (errors trapped).
  bool Exists(Window window);

private:
  explicit X11Connection(Display* display);
  static int OnError(Display* display, XErrorEvent* event);
  static void OnBrokenConnection(Display* display, void* self);

  Display* display;
  std::vector<Window> watched; // guarded by the registry lock
  int firstError = 0;          // guarded by the registry lock
  std::atomic<bool> gone{false};
  std::atomic<bool> broken{false};
};
