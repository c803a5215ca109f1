/*
 * Finds where the tests' controls lie by building the instrument in-process with a minimal host
 * callback, and runs editor sessions on the loaded plug-in. Layout::Get scans the editor's
 * controls once and caches the result, so every test sees the same rectangles. Session starts the
 * plug-in, makes a host window, opens the editor in it and, when asked, runs an idle thread. The
 * destructor closes the editor before joining that thread, then releases the plug-in and then the
 * window.
 */
#include "EditorSession.h"

#include "editor/IControl.h"
#include "editor/IGraphics.h"
#include "editor/IGwButtons.h"
#include "editor/IGwPages.h"
#include "editor/IGwPresetControls.h"
#include "instrument/Thudmaker.h"
#include "synth/ParamIds.h"

#include <chrono>
#include <typeinfo>

namespace x11test {

namespace {

intptr_t SilentHost(vst::AEffect*, int32_t opcode, int32_t, intptr_t, void*, float) {
  // Answers 2400 to the version query and 0 to every other opcode.
  return opcode == vst::audioMasterVersion ? 2400 : 0;
}

} // namespace

const Layout& Layout::Get() {
  // The lambda runs only on the first call; C++ makes this static initialization thread-safe.
  static const Layout layout = [] {
    Layout l;
    Thudmaker plug(&SilentHost);
    IGraphics* g = plug.Editor();
    l.width = g->Width();
    l.height = g->Height();
    // File selectors are told apart by their order among the controls: the first becomes
    // loadButton, and any later one overwrites saveButton.
    int selectors = 0;
    for (int i = 0; i < g->NControls(); ++i) {
      IControl* c = g->GetControl(i);
      // The knob must be a multi-frame knob bound to kOutputVolume; the switch check uses typeid,
      // so subclasses of ISwitchControl do not match.
      if (dynamic_cast<IKnobMultiControl*>(c) && c->ParamIdx() == Grindwerk::kOutputVolume) {
        l.volumeKnob = c->GetRect();
        l.volumeParam = c->ParamIdx();
        l.volumeDefault = c->GetDefault();
      } else if (typeid(*c) == typeid(ISwitchControl) && c->ParamIdx() == Grindwerk::kFilterOn) {
        l.filterSwitch = c->GetRect();
        l.filterParam = c->ParamIdx();
      } else if (dynamic_cast<IGwPresetMenu*>(c)) {
        l.presetField = c->GetRect();
      } else if (dynamic_cast<IGwFileSelector*>(c)) {
        (selectors++ == 0 ? l.loadButton : l.saveButton) = c->GetRect();
      } else if (auto* tab = dynamic_cast<IGwTabButton*>(c)) {
        if (tab->TabIndex() == IGwPages::kAbout) l.aboutTab = c->GetRect();
      } else if (dynamic_cast<IGwUrlButton*>(c) && l.webButton.Empty()) {
        // The Empty() check keeps only the first URL button in control order.
        l.webButton = c->GetRect();
      }
    }
    return l;
  }();
  return layout;
}

bool WaitFor(const std::function<bool()>& done, int ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    xtest::Sleep(10);
  }
  // One last check after the deadline counts a condition that turned true during the final sleep;
  // with ms of 0 or less the loop is skipped and only this check runs.
  return done();
}

Session::Session(testhost::Library& lib, bool hostIdles, int x, int y) {
  plug = std::make_unique<testhost::Plugin>(lib);
  plug->Start();
  window = std::make_unique<xtest::HostWindow>(x, y);
  // Without a host window, opened stays false and no idle thread starts, but the destructor still
  // sends effEditClose.
  if (!window->Ok()) return;
  opened = plug->Dispatch(vst::effEditOpen, 0, 0, window->Parent()) == 1;
  if (opened && hostIdles)
    idler = std::thread([this] {
      // stop is read on each 10 ms round, so StopIdle ends the loop after at most one more idle
      // call.
      while (!stop) {
        plug->Dispatch(vst::effEditIdle);
        ++idleCalls;
        xtest::Sleep(10);
      }
    });
}

void Session::StopIdle() {
  stop = true;
  // joinable covers a session that never started the thread and a second call, as when the
  // destructor follows a test's own StopIdle.
  if (idler.joinable()) idler.join();
}

Session::~Session() {
  // Closing first also ends a menu or dialog the idle thread may wait in.
  plug->Dispatch(vst::effEditClose);
  StopIdle();
  // The plug-in goes before the window its editor was parented in.
  plug.reset();
  window.reset();
}

} // namespace x11test
