#pragma once
// A private X server for window tests (Xvfb, 24-bit screen, started once per
// test process with -displayfd so parallel test processes never collide) and
// a host window on it: a top-level window that a test host hands to the
// plug-in as the editor's parent, with synthetic input through XTest (real
// server events, so grabs behave as with a mouse). DISPLAY is set for the
// process while the server runs. Header-only, for tests.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace xtest {

class Server {
public:
  // The process-wide server; started on first use. Empty display name when
  // Xvfb could not start.
  static Server& Get() {
    static Server server;
    return server;
  }
  bool Running() const { return !display.empty(); }
  const std::string& Name() const { return display; }
  const std::string& Problem() const { return problem; }

  ~Server() { Stop(); }

  void Stop() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      int status = 0;
      waitpid(pid, &status, 0);
      pid = -1;
    }
  }

private:
  Server() {
    int fds[2];
    if (pipe(fds) != 0) {
      problem = "no pipe";
      return;
    }
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb",         "-displayfd", fd,    "-screen", "0",
                                     "1280x1024x24", "-nolisten",  "tcp", "-noreset"};
    std::vector<char*> argv;
    for (std::string& a : args)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawnp(&pid, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (failed) {
      pid = -1;
      ::close(fds[0]);
      problem = "Xvfb is not installed (bash tools/deps.sh installs it)";
      return;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < until) {
      if (poll(&p, 1, 100) <= 0) continue;
      char c = 0;
      if (::read(fds[0], &c, 1) != 1) break;
      if (c == '\n') break;
      number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
      problem = "Xvfb did not start";
      Stop();
      return;
    }
    display = ":" + number;
    setenv("DISPLAY", display.c_str(), 1);
  }

  pid_t pid = -1;
  std::string display;
  std::string problem;
};

// A top-level window of the test host on its own connection, mapped at a
// fixed place (no window manager runs, so the place holds).
class HostWindow {
public:
  HostWindow(int x = 40, int y = 120, int width = 1024, int height = 760) {
    d = XOpenDisplay(nullptr);
    if (!d) return;
    const int screen = DefaultScreen(d);
    window = XCreateSimpleWindow(d, RootWindow(d, screen), x, y, unsigned(width), unsigned(height),
                                 0, BlackPixel(d, screen), BlackPixel(d, screen));
    XSelectInput(d, window, StructureNotifyMask | KeyPressMask | KeyReleaseMask);
    XMapWindow(d, window);
    XSync(d, False);
    for (int i = 0; i < 200; ++i) {
      XEvent e;
      if (XCheckTypedWindowEvent(d, window, MapNotify, &e)) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  ~HostWindow() {
    if (!d) return;
    if (window) XDestroyWindow(d, window);
    XCloseDisplay(d);
  }
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  bool Ok() const { return d && window; }
  Display* Get() const { return d; }
  Window Id() const { return window; }
  void* Parent() const { return reinterpret_cast<void*>(uintptr_t(window)); }
  void Destroy() {
    XDestroyWindow(d, window);
    XSync(d, False);
    window = 0;
  }

  std::vector<Window> Children(Window of = 0) const {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned n = 0;
    std::vector<Window> out;
    if (XQueryTree(d, of ? of : window, &root, &parent, &children, &n)) {
      out.assign(children, children + n);
      if (children) XFree(children);
    }
    return out;
  }
  // The editor's window: the first child.
  Window Editor() const {
    const std::vector<Window> c = Children();
    return c.empty() ? 0 : c.front();
  }
  // Mapped windows directly under the root (menus, dialogs, host windows).
  // The server is grabbed meanwhile: a window the plug-in destroys between
  // the listing and the query would otherwise raise BadWindow here.
  std::vector<Window> MappedTopLevels() const {
    std::vector<Window> out;
    XGrabServer(d);
    for (Window w : Children(DefaultRootWindow(d))) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) out.push_back(w);
    }
    XUngrabServer(d);
    XSync(d, False);
    return out;
  }

  // Editor pixel (x, y) on the screen.
  void ToRoot(int x, int y, int& rx, int& ry) const {
    Window child = 0;
    Window editor = Editor();
    XTranslateCoordinates(d, editor ? editor : window, DefaultRootWindow(d), x, y, &rx, &ry,
                          &child);
  }

  // ---- input (XTest) ----
  void MoveTo(int x, int y) {
    int rx = 0, ry = 0;
    ToRoot(x, y, rx, ry);
    XTestFakeMotionEvent(d, -1, rx, ry, CurrentTime);
    XSync(d, False);
  }
  void Button(unsigned button, bool down) {
    XTestFakeButtonEvent(d, button, down ? True : False, CurrentTime);
    XSync(d, False);
  }
  void Click(int x, int y, unsigned button = 1) {
    MoveTo(x, y);
    Button(button, true);
    Button(button, false);
  }
  void Key(KeySym sym, bool down) {
    const KeyCode code = XKeysymToKeycode(d, sym);
    XTestFakeKeyEvent(d, code, down ? True : False, CurrentTime);
    XSync(d, False);
  }
  void Tap(KeySym sym) {
    Key(sym, true);
    Key(sym, false);
  }
  void Type(const std::string& text) {
    for (char c : text) {
      const bool upper = c >= 'A' && c <= 'Z';
      if (upper) Key(XK_Shift_L, true);
      Tap(c == ' ' ? XK_space : KeySym(static_cast<unsigned char>(c)));
      if (upper) Key(XK_Shift_L, false);
    }
  }

  // The editor window's pixels as 0x00RRGGBB words, rows top-down.
  std::vector<uint32_t> Screenshot(int width, int height) const {
    std::vector<uint32_t> out;
    XImage* image =
        XGetImage(d, Editor(), 0, 0, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
    if (!image) return out;
    out.resize(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        out[size_t(y) * size_t(width) + size_t(x)] = uint32_t(XGetPixel(image, x, y)) & 0xFFFFFF;
    XDestroyImage(image);
    return out;
  }

  void Drain() {
    while (XPending(d)) {
      XEvent e;
      XNextEvent(d, &e);
    }
  }

private:
  Display* d = nullptr;
  Window window = 0;
};

inline void Sleep(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace xtest
