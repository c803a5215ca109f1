#pragma once
// A test host with the editor open in a window of its own on the private X
// server: the built plug-in loaded as a host loads it, a host window as the
// parent, and (unless asked not to) a host editor thread that calls editor
// idle every 10 ms while the test thread plays the user through XTest. The
// control positions come from the instrument's own layout (built in-process
// once, never opened).
#include "support/LoadedPlugin.h"
#include "support/XServer.h"

#include "editor/IGraphicsTypes.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace x11test {

// Where the controls the tests use lie, and what they start at.
struct Layout {
  Rect volumeKnob;
  int volumeParam = -1;
  double volumeDefault = 0.0; // the double-click value
  Rect filterSwitch;
  int filterParam = -1;
  Rect presetField;
  Rect loadButton, saveButton;
  Rect aboutTab, webButton;
  int width = 0, height = 0;
  static const Layout& Get();
};

inline int CenterX(const Rect& r) {
  return (r.L + r.R) / 2;
}
inline int CenterY(const Rect& r) {
  return (r.T + r.B) / 2;
}

// Polls `done` every 10 ms for at most `ms`.
bool WaitFor(const std::function<bool()>& done, int ms = 4000);

class Session {
public:
  explicit Session(testhost::Library& lib, bool hostIdles = true, int x = 40, int y = 120);
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  testhost::Plugin& Plug() { return *plug; }
  xtest::HostWindow& Window() { return *window; }
  bool Opened() const { return opened; }
  // Editor idle from the host thread stops (for tests of a silent host).
  void StopIdle();
  int IdleCalls() const { return idleCalls.load(); }
  float Get(int param) { return plug->Get(param); }

private:
  std::unique_ptr<testhost::Plugin> plug;
  std::unique_ptr<xtest::HostWindow> window;
  std::thread idler;
  std::atomic<bool> stop{false};
  std::atomic<int> idleCalls{0};
  bool opened = false;
};

} // namespace x11test
