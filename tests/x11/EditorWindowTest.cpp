// The editor inside a host's X11 window: a child at the editor size, pixels
// equal to the plug-in's own picture of the page, knobs, switches, the wheel
// and double clicks through real pointer events with the host's automation
// and edit gestures, open and close again and again, several editors at once,
// and hosts that misbehave (no display, a wrong parent, a parent destroyed
// under the editor, no idle calls).
#include <gtest/gtest.h>

// After gtest: the X headers define names such as None and Bool.
#include "EditorSession.h"

#include <dirent.h>

#include <cmath>
#include <cstdlib>

using namespace testhost;
using namespace x11test;

namespace {

class EditorWindow : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(xtest::Server::Get().Running()) << xtest::Server::Get().Problem();
    Host::Current() = &host;
    lib = std::make_unique<Library>();
  }
  void TearDown() override {
    lib.reset();
    Host::Current() = nullptr;
  }

  // Host calls of one parameter with the editing opcodes, in order.
  std::vector<int32_t> Gestures(int param) {
    std::vector<int32_t> out;
    std::lock_guard<std::mutex> guard(host.mutex);
    for (const HostCall& c : host.calls)
      if (c.index == param &&
          (c.opcode == vst::audioMasterAutomate || c.opcode == vst::audioMasterBeginEdit ||
           c.opcode == vst::audioMasterEndEdit))
        out.push_back(c.opcode);
    return out;
  }
  void ClearCalls() {
    std::lock_guard<std::mutex> guard(host.mutex);
    host.calls.clear();
  }

  Host host;
  std::unique_ptr<Library> lib;
};

int CountEntries(const char* folder) {
  int n = 0;
  if (DIR* d = opendir(folder)) {
    while (readdir(d))
      ++n;
    closedir(d);
  }
  return n;
}

std::vector<uint32_t> PageSnapshot(Plugin& plug, int width, int height) {
  std::vector<uint32_t> pixels(size_t(width) * size_t(height), 0);
  vst::EditorSnapshot request{width, height, pixels.data()};
  if (plug.Dispatch(vst::effVendorSpecific, vst::kEditorSnapshot, 0, &request) != 1) return {};
  for (uint32_t& p : pixels)
    p &= 0xFFFFFF;
  return pixels;
}

size_t Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  if (a.size() != b.size()) return std::max(a.size(), b.size());
  size_t n = 0;
  int l = 1 << 30, t = 1 << 30, r = -1, bo = -1;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) {
      ++n;
      const int x = int(i % 1024), y = int(i / 1024);
      l = std::min(l, x);
      r = std::max(r, x);
      t = std::min(t, y);
      bo = std::max(bo, y);
    }
  if (n) std::fprintf(stderr, "differences within (%d, %d)-(%d, %d)\n", l, t, r, bo);
  return n;
}

// Waits until the window shows the plug-in's picture of the page (the first
// frames and the read-outs' refresh take a while on a busy machine); the
// differences of the last try.
size_t DifferencesFromPicture(Session& s, int ms = 8000) {
  const Layout& layout = Layout::Get();
  size_t last = 0;
  WaitFor(
      [&] {
        const std::vector<uint32_t> shown = s.Window().Screenshot(layout.width, layout.height);
        last = Differences(shown, PageSnapshot(s.Plug(), layout.width, layout.height));
        return last == 0;
      },
      ms);
  return last;
}

TEST_F(EditorWindow, OpensAChildOfTheHostWindowAtTheEditorSize) {
  Session s(*lib);
  ASSERT_TRUE(s.Opened());
  const std::vector<Window> children = s.Window().Children();
  ASSERT_EQ(children.size(), 1u);
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(s.Window().Get(), children[0], &a));
  EXPECT_EQ(a.width, 1024);
  EXPECT_EQ(a.height, 760);
  EXPECT_EQ(a.x, 0);
  EXPECT_EQ(a.y, 0);
  EXPECT_EQ(a.map_state, IsViewable);
  EXPECT_EQ(s.Plug().Dispatch(vst::effEditClose), 1);
  EXPECT_TRUE(s.Window().Children().empty());
}

TEST_F(EditorWindow, TheWindowShowsThePicturePixelForPixel) {
  const Layout& layout = Layout::Get();
  Session s(*lib);
  ASSERT_TRUE(s.Opened());
  s.Plug().Dispatch(vst::effSetProgram, 0, 3);
  ASSERT_FALSE(PageSnapshot(s.Plug(), layout.width, layout.height).empty());
  EXPECT_EQ(DifferencesFromPicture(s), 0u);
}

TEST_F(EditorWindow, DraggingAKnobFollowsThePointerOutsideTheWindowWithOneGesture) {
  const Layout& layout = Layout::Get();
  Session s(*lib);
  ASSERT_TRUE(s.Opened());
  s.Plug().Set(layout.volumeParam, 0.2f);
  ASSERT_TRUE(WaitFor([&] { return s.IdleCalls() > 5; }));
  ClearCalls();
  xtest::HostWindow& w = s.Window();
  const int x = CenterX(layout.volumeKnob), y = CenterY(layout.volumeKnob);
  w.MoveTo(x, y);
  w.Button(1, true);
  for (int k = 1; k <= 4; ++k) {
    w.MoveTo(x, y - 10 * k);
    xtest::Sleep(30);
  }
  // Up by 40 pixels on a 50-pixel knob with gearing 4: +0.2.
  ASSERT_TRUE(WaitFor([&] { return std::fabs(s.Get(layout.volumeParam) - 0.4f) < 0.011f; }))
      << s.Get(layout.volumeParam);
  // Far above the window: the knob keeps following and stops at the top.
  w.MoveTo(x, -100);
  xtest::Sleep(60);
  w.MoveTo(x, -110);
  EXPECT_TRUE(WaitFor([&] { return s.Get(layout.volumeParam) == 1.0f; }))
      << s.Get(layout.volumeParam);
  w.Button(1, false);
  ASSERT_TRUE(WaitFor([&] {
    const auto g = Gestures(layout.volumeParam);
    return !g.empty() && g.back() == vst::audioMasterEndEdit;
  }));
  const std::vector<int32_t> g = Gestures(layout.volumeParam);
  ASSERT_GE(g.size(), 3u);
  EXPECT_EQ(g.front(), vst::audioMasterBeginEdit);
  EXPECT_EQ(std::count(g.begin(), g.end(), vst::audioMasterBeginEdit), 1);
  EXPECT_EQ(std::count(g.begin(), g.end(), vst::audioMasterEndEdit), 1);
  EXPECT_GE(std::count(g.begin(), g.end(), vst::audioMasterAutomate), 2);
}

TEST_F(EditorWindow, AClickFlipsASwitchAndTheWheelStepsAKnob) {
  const Layout& layout = Layout::Get();
  Session s(*lib);
  ASSERT_TRUE(s.Opened());
  xtest::HostWindow& w = s.Window();
  const float before = s.Get(layout.filterParam);
  w.Click(CenterX(layout.filterSwitch), CenterY(layout.filterSwitch));
  EXPECT_TRUE(WaitFor([&] { return s.Get(layout.filterParam) == 1.0f - before; }));

  s.Plug().Set(layout.volumeParam, 0.5f);
  xtest::Sleep(100);
  w.MoveTo(CenterX(layout.volumeKnob), CenterY(layout.volumeKnob));
  for (int i = 0; i < 3; ++i)
    w.Click(CenterX(layout.volumeKnob), CenterY(layout.volumeKnob), 4); // wheel up
  EXPECT_TRUE(WaitFor([&] { return std::fabs(s.Get(layout.volumeParam) - 0.53f) < 1e-5f; }))
      << s.Get(layout.volumeParam);
  // Shift makes each step a thousandth; wheel down.
  w.Key(XK_Shift_L, true);
  w.Click(CenterX(layout.volumeKnob), CenterY(layout.volumeKnob), 5);
  w.Click(CenterX(layout.volumeKnob), CenterY(layout.volumeKnob), 5);
  w.Key(XK_Shift_L, false);
  EXPECT_TRUE(WaitFor([&] { return std::fabs(s.Get(layout.volumeParam) - 0.528f) < 1e-5f; }))
      << s.Get(layout.volumeParam);
}

TEST_F(EditorWindow, ADoubleClickRestoresTheDefault) {
  const Layout& layout = Layout::Get();
  Session s(*lib);
  ASSERT_TRUE(s.Opened());
  s.Plug().Set(layout.volumeParam, 0.9f);
  xtest::Sleep(100);
  const int x = CenterX(layout.volumeKnob), y = CenterY(layout.volumeKnob);
  ClearCalls();
  s.Window().Click(x, y);
  s.Window().Click(x, y);
  EXPECT_TRUE(WaitFor([&] {
    return std::fabs(s.Get(layout.volumeParam) - float(layout.volumeDefault)) < 1e-6f;
  })) << s.Get(layout.volumeParam);
  // Every edit gesture that ended had begun.
  xtest::Sleep(100);
  const std::vector<int32_t> g = Gestures(layout.volumeParam);
  EXPECT_EQ(std::count(g.begin(), g.end(), vst::audioMasterBeginEdit),
            std::count(g.begin(), g.end(), vst::audioMasterEndEdit));
  // Two clicks far apart in time are two presses, no double click.
  s.Plug().Set(layout.volumeParam, 0.9f);
  xtest::Sleep(100);
  s.Window().Click(x, y);
  xtest::Sleep(500);
  s.Window().Click(x, y);
  xtest::Sleep(200);
  EXPECT_FLOAT_EQ(s.Get(layout.volumeParam), 0.9f);
}

TEST_F(EditorWindow, KeysTheEditorDoesNotUseGoBackToTheHost) {
  Session s(*lib);
  ASSERT_TRUE(s.Opened());
  EXPECT_EQ(s.Plug().Dispatch(vst::effEditKeyDown, 'a', 0), 0);
  EXPECT_EQ(s.Plug().Dispatch(vst::effEditKeyDown, ' ', vst::VKEY_SPACE), 0);
  EXPECT_EQ(s.Plug().Dispatch(vst::effEditKeyDown, 0, 40), 0); // F1
  EXPECT_EQ(s.Plug().Dispatch(vst::effEditKeyUp, 'a', 0), 0);
}

TEST_F(EditorWindow, OpensAndClosesFiftyTimesWithoutLeavingAnythingBehind) {
  Plugin plug(*lib);
  plug.Start();
  xtest::HostWindow parent;
  ASSERT_TRUE(parent.Ok());
  // One round first: fonts and images are made once per process.
  ASSERT_EQ(plug.Dispatch(vst::effEditOpen, 0, 0, parent.Parent()), 1);
  plug.Dispatch(vst::effEditIdle);
  plug.Dispatch(vst::effEditClose);
  const int fds = CountEntries("/proc/self/fd");
  const int threads = CountEntries("/proc/self/task");
  for (int round = 0; round < 50; ++round) {
    ASSERT_EQ(plug.Dispatch(vst::effEditOpen, 0, 0, parent.Parent()), 1) << round;
    ASSERT_EQ(parent.Children().size(), 1u) << round;
    plug.Dispatch(vst::effEditIdle);
    if (round % 10 == 0) xtest::Sleep(50);
    plug.Dispatch(vst::effEditIdle);
    ASSERT_EQ(plug.Dispatch(vst::effEditClose), 1);
    ASSERT_TRUE(parent.Children().empty()) << round;
  }
  EXPECT_EQ(CountEntries("/proc/self/fd"), fds);
  EXPECT_EQ(CountEntries("/proc/self/task"), threads);
  // Opening twice in a row replaces the window.
  ASSERT_EQ(plug.Dispatch(vst::effEditOpen, 0, 0, parent.Parent()), 1);
  ASSERT_EQ(plug.Dispatch(vst::effEditOpen, 0, 0, parent.Parent()), 1);
  EXPECT_EQ(parent.Children().size(), 1u);
  plug.Dispatch(vst::effEditClose);
  EXPECT_TRUE(parent.Children().empty());
}

TEST_F(EditorWindow, SeveralEditorsAtOnce) {
  const Layout& layout = Layout::Get();
  Session a(*lib, true, 10, 10);
  Session b(*lib, true, 200, 240);
  ASSERT_TRUE(a.Opened());
  ASSERT_TRUE(b.Opened());
  const float before = b.Get(layout.filterParam);
  b.Window().Click(CenterX(layout.filterSwitch), CenterY(layout.filterSwitch));
  EXPECT_TRUE(WaitFor([&] { return b.Get(layout.filterParam) == 1.0f - before; }));
  EXPECT_EQ(a.Get(layout.filterParam), before);
  EXPECT_EQ(a.Plug().Dispatch(vst::effEditClose), 1);
  EXPECT_EQ(DifferencesFromPicture(b), 0u);
}

TEST_F(EditorWindow, WithoutADisplayOrWithAWrongParentOpenAnswersFalse) {
  Plugin plug(*lib);
  plug.Start();
  EXPECT_EQ(plug.Dispatch(vst::effEditOpen, 0, 0, nullptr), 0);
  // A window id that does not exist.
  EXPECT_EQ(plug.Dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t(0x3fffff))), 0);
  const std::string display = std::getenv("DISPLAY");
  xtest::HostWindow parent;
  unsetenv("DISPLAY");
  EXPECT_EQ(plug.Dispatch(vst::effEditOpen, 0, 0, parent.Parent()), 0);
  setenv("DISPLAY", display.c_str(), 1);
  EXPECT_EQ(plug.Dispatch(vst::effEditIdle), 0);
  EXPECT_EQ(plug.Dispatch(vst::effEditClose), 1);
  std::vector<float> l, r;
  plug.Render(l, r, 512);
  EXPECT_EQ(l.size(), 512u);
}

TEST_F(EditorWindow, AParentDestroyedUnderTheEditorClosesItQuietly) {
  Session s(*lib);
  ASSERT_TRUE(s.Opened());
  xtest::Sleep(100);
  s.Window().Destroy();
  const int calls = s.IdleCalls();
  ASSERT_TRUE(WaitFor([&] { return s.IdleCalls() > calls + 10; }));
  // The plug-in plays on, and the host's own connection is untouched.
  s.Plug().SendMidi({{0, 0x90, 40, 100}});
  std::vector<float> l, r;
  s.Plug().Render(l, r, 512);
  XSync(s.Window().Get(), False);
  EXPECT_EQ(s.Plug().Dispatch(vst::effEditClose), 1);
  // And it opens again in a new window.
  xtest::HostWindow again;
  EXPECT_EQ(s.Plug().Dispatch(vst::effEditOpen, 0, 0, again.Parent()), 1);
  EXPECT_EQ(again.Children().size(), 1u);
  EXPECT_EQ(s.Plug().Dispatch(vst::effEditClose), 1);
}

TEST_F(EditorWindow, AHostThatNeverCallsIdleStillGetsAWorkingEditor) {
  const Layout& layout = Layout::Get();
  Session s(*lib, false);
  ASSERT_TRUE(s.Opened());
  EXPECT_EQ(DifferencesFromPicture(s), 0u);
  const float before = s.Get(layout.filterParam);
  s.Window().Click(CenterX(layout.filterSwitch), CenterY(layout.filterSwitch));
  EXPECT_TRUE(WaitFor([&] { return s.Get(layout.filterParam) == 1.0f - before; }));
}

} // namespace
