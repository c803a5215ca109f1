// What the editor asks of the platform, through real windows and input: the
// preset menu (keyboard, mouse, a click outside), naming a preset in the text
// entry (Enter, Escape, a click elsewhere, the host's key calls), preset
// files through a desktop chooser and through the built-in one, web links
// with xdg-open, and closing the editor while a menu, an entry or a dialog is
// open.
#include <gtest/gtest.h>

// After gtest: the X headers define names such as None and Bool.
#include "EditorSession.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace testhost;
using namespace x11test;

namespace {

// A folder of stand-in desktop tools put first (or alone) on PATH while it
// lives.
class ToolFolder {
public:
  explicit ToolFolder(bool alone) {
    char pattern[] = "/tmp/thud-x11-XXXXXX";
    folder = mkdtemp(pattern);
    saved = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", alone ? folder.c_str() : (folder + ":" + saved).c_str(), 1);
  }
  ~ToolFolder() {
    setenv("PATH", saved.c_str(), 1);
    std::system(("/bin/rm -rf '" + folder + "'").c_str());
  }
  // A tool that writes its arguments, one a line, to NAME.args and prints `answer`.
  void Add(const std::string& name, const std::string& answer, int exitCode = 0) {
    const std::string path = folder + "/" + name;
    std::ofstream script(path);
    script << "#!/bin/sh\n"
           << "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << path << ".args'\n";
    if (!answer.empty()) script << "printf '%s\\n' '" << answer << "'\n";
    script << "exit " << exitCode << "\n";
    script.close();
    chmod(path.c_str(), 0755);
  }
  std::string Args(const std::string& name) const {
    std::ifstream in(folder + "/" + name + ".args");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  const std::string& Path() const { return folder; }

private:
  std::string folder, saved;
};

bool Exists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

class Services : public ::testing::Test {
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

  // Mapped windows under the root beyond the host's own.
  static size_t Popups(Session& s) { return s.Window().MappedTopLevels().size() - 1; }
  static int Program(Session& s) { return int(s.Plug().Dispatch(vst::effGetProgram)); }
  static std::string ProgramName(Session& s) { return s.Plug().Text(vst::effGetProgramName, 0); }
  // The keyboard focus is on a window of its own beyond the host's: a dialog
  // took it.
  static bool DialogHasFocus(Session& s) {
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(s.Window().Get(), &focus, &revert);
    for (Window w : s.Window().MappedTopLevels())
      if (w == focus && w != s.Window().Id()) return true;
    return false;
  }
  static size_t EntryWindows(Session& s) { return s.Window().Children(s.Window().Editor()).size(); }

  Host host;
  std::unique_ptr<Library> lib;
};

TEST_F(Services, ThePresetMenuChoosesWithTheKeyboard) {
  const Layout& layout = Layout::Get();
  Session s(*lib);
  ASSERT_TRUE(s.Opened());
  ASSERT_EQ(Program(s), 0);
  const size_t before = Popups(s);
  s.Window().Click(CenterX(layout.presetField), CenterY(layout.presetField));
  ASSERT_TRUE(WaitFor([&] { return Popups(s) == before + 1; }));
  xtest::Sleep(100); // the menu grabs the keyboard
  s.Window().Tap(XK_Down);
  s.Window().Tap(XK_Down);
  s.Window().Tap(XK_Return);
  EXPECT_TRUE(WaitFor([&] { return Program(s) == 2; })) << Program(s);
  EXPECT_TRUE(WaitFor([&] { return Popups(s) == before; }));
}

TEST_F(Services, ThePresetMenuChoosesWithTheMouseAndAClickOutsideCancels) {
  const Layout& layout = Layout::Get();
  Session s(*lib);
  ASSERT_TRUE(s.Opened());
  s.Plug().Dispatch(vst::effSetProgram, 0, 5);
  const size_t before = Popups(s);
  s.Window().Click(CenterX(layout.presetField), CenterY(layout.presetField));
  ASSERT_TRUE(WaitFor([&] { return Popups(s) == before + 1; }));
  xtest::Sleep(100);
  // A click far from the menu closes it and chooses nothing.
  XTestFakeMotionEvent(s.Window().Get(), -1, 1270, 1015, CurrentTime);
  s.Window().Button(1, true);
  s.Window().Button(1, false);
  ASSERT_TRUE(WaitFor([&] { return Popups(s) == before; }));
  EXPECT_EQ(Program(s), 5);

  // Again, and the first item ("01: ...") is clicked.
  s.Window().Click(CenterX(layout.presetField), CenterY(layout.presetField));
  ASSERT_TRUE(WaitFor([&] { return Popups(s) == before + 1; }));
  Window menu = 0;
  for (Window w : s.Window().MappedTopLevels())
    if (w != s.Window().Id()) menu = w;
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(s.Window().Get(), menu, &a));
  XTestFakeMotionEvent(s.Window().Get(), -1, a.x + 40, a.y + 6, CurrentTime);
  xtest::Sleep(50);
  s.Window().Button(1, true);
  s.Window().Button(1, false);
  EXPECT_TRUE(WaitFor([&] { return Program(s) == 0; })) << Program(s);
  EXPECT_TRUE(WaitFor([&] { return Popups(s) == before; }));
}

TEST_F(Services, APresetIsNamedInTheTextEntry) {
  const Layout& layout = Layout::Get();
  Session s(*lib);
  ASSERT_TRUE(s.Opened());
  const std::string original = ProgramName(s);
  // A right click opens the entry with the name, all of it selected.
  s.Window().Click(CenterX(layout.presetField), CenterY(layout.presetField), 3);
  ASSERT_TRUE(WaitFor([&] { return EntryWindows(s) == 1; }));
  xtest::Sleep(50);
  s.Window().Type("Deep Kick");
  s.Window().Tap(XK_Return);
  EXPECT_TRUE(WaitFor([&] { return ProgramName(s) == "Deep Kick"; })) << ProgramName(s);
  EXPECT_TRUE(WaitFor([&] { return EntryWindows(s) == 0; }));

  // Escape keeps the name.
  s.Window().Click(CenterX(layout.presetField), CenterY(layout.presetField), 3);
  ASSERT_TRUE(WaitFor([&] { return EntryWindows(s) == 1; }));
  xtest::Sleep(50);
  s.Window().Type("Other");
  s.Window().Tap(XK_Escape);
  ASSERT_TRUE(WaitFor([&] { return EntryWindows(s) == 0; }));
  EXPECT_EQ(ProgramName(s), "Deep Kick");

  // A click elsewhere keeps the name and still reaches the switch under it.
  s.Window().Click(CenterX(layout.presetField), CenterY(layout.presetField), 3);
  ASSERT_TRUE(WaitFor([&] { return EntryWindows(s) == 1; }));
  xtest::Sleep(50);
  s.Window().Type("Lost");
  const float filter = s.Get(layout.filterParam);
  s.Window().Click(CenterX(layout.filterSwitch), CenterY(layout.filterSwitch));
  ASSERT_TRUE(WaitFor([&] { return EntryWindows(s) == 0; }));
  EXPECT_TRUE(WaitFor([&] { return s.Get(layout.filterParam) == 1.0f - filter; }));
  EXPECT_EQ(ProgramName(s), "Deep Kick");

  // A long name is read back with 31 characters at most.
  s.Window().Click(CenterX(layout.presetField), CenterY(layout.presetField), 3);
  ASSERT_TRUE(WaitFor([&] { return EntryWindows(s) == 1; }));
  xtest::Sleep(50);
  s.Window().Type("abcdefghijklmnopqrstuvwxyz0123456789");
  s.Window().Tap(XK_Return);
  EXPECT_TRUE(WaitFor([&] { return ProgramName(s) == "abcdefghijklmnopqrstuvwxyz01234"; }))
      << ProgramName(s);
}

TEST_F(Services, KeysFromTheHostReachAnOpenTextEntry) {
  const Layout& layout = Layout::Get();
  Session s(*lib);
  ASSERT_TRUE(s.Opened());
  s.Window().Click(CenterX(layout.presetField), CenterY(layout.presetField), 3);
  ASSERT_TRUE(WaitFor([&] { return EntryWindows(s) == 1; }));
  EXPECT_EQ(s.Plug().Dispatch(vst::effEditKeyDown, 'Q', 0), 1);
  EXPECT_EQ(s.Plug().Dispatch(vst::effEditKeyDown, 0, vst::VKEY_BACK), 1);
  EXPECT_EQ(s.Plug().Dispatch(vst::effEditKeyDown, 'Z', 0), 1);
  EXPECT_EQ(s.Plug().Dispatch(vst::effEditKeyDown, 0, vst::VKEY_RETURN), 1);
  EXPECT_TRUE(WaitFor([&] { return ProgramName(s) == "Z"; })) << ProgramName(s);
  // Without the entry, the keys go back to the host.
  EXPECT_TRUE(WaitFor([&] { return EntryWindows(s) == 0; }));
  EXPECT_EQ(s.Plug().Dispatch(vst::effEditKeyDown, 'Q', 0), 0);
}

TEST_F(Services, PresetFilesThroughADesktopChooser) {
  const Layout& layout = Layout::Get();
  char pattern[] = "/tmp/thud-presets-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  ToolFolder tools(false);
  tools.Add("zenity", folder + "/desk");
  Session s(*lib);
  ASSERT_TRUE(s.Opened());
  s.Plug().Set(layout.volumeParam, 0.75f);
  s.Window().Click(CenterX(layout.saveButton), CenterY(layout.saveButton));
  // The chooser answered a name without extension: ".gw" is added.
  ASSERT_TRUE(WaitFor([&] { return Exists(folder + "/desk.gw"); }));
  const std::string args = tools.Args("zenity");
  EXPECT_NE(args.find("--save"), std::string::npos) << args;
  EXPECT_NE(args.find("*.gw;*.bgp"), std::string::npos) << args;

  tools.Add("zenity", folder + "/desk.gw");
  s.Plug().Set(layout.volumeParam, 0.1f);
  xtest::Sleep(100);
  s.Window().Click(CenterX(layout.loadButton), CenterY(layout.loadButton));
  EXPECT_TRUE(WaitFor([&] { return std::fabs(s.Get(layout.volumeParam) - 0.75f) < 1e-4f; }))
      << s.Get(layout.volumeParam);
  EXPECT_EQ(tools.Args("zenity").find("--save"), std::string::npos);

  // A cancelled chooser (exit 1, nothing printed) changes nothing.
  tools.Add("zenity", "", 1);
  s.Plug().Set(layout.volumeParam, 0.2f);
  xtest::Sleep(100);
  s.Window().Click(CenterX(layout.loadButton), CenterY(layout.loadButton));
  xtest::Sleep(400);
  EXPECT_FLOAT_EQ(s.Get(layout.volumeParam), 0.2f);
  std::system(("/bin/rm -rf '" + folder + "'").c_str());
}

TEST_F(Services, PresetFilesThroughTheBuiltInChooser) {
  const Layout& layout = Layout::Get();
  char pattern[] = "/tmp/thud-presets-XXXXXX";
  const std::string folder = mkdtemp(pattern);
  ToolFolder none(true); // no desktop tool at all
  Session s(*lib);
  ASSERT_TRUE(s.Opened());
  const size_t before = Popups(s);
  s.Plug().Set(layout.volumeParam, 0.65f);
  s.Window().Click(CenterX(layout.saveButton), CenterY(layout.saveButton));
  ASSERT_TRUE(WaitFor([&] { return Popups(s) == before + 1 && DialogHasFocus(s); }));
  s.Window().Type(folder + "/built");
  s.Window().Tap(XK_Return);
  ASSERT_TRUE(WaitFor([&] { return Exists(folder + "/built.gw"); }));
  ASSERT_TRUE(WaitFor([&] { return Popups(s) == before; }));

  s.Plug().Set(layout.volumeParam, 0.1f);
  xtest::Sleep(100);
  s.Window().Click(CenterX(layout.loadButton), CenterY(layout.loadButton));
  ASSERT_TRUE(WaitFor([&] { return Popups(s) == before + 1 && DialogHasFocus(s); }));
  s.Window().Type(folder + "/built.gw");
  s.Window().Tap(XK_Return);
  EXPECT_TRUE(WaitFor([&] { return std::fabs(s.Get(layout.volumeParam) - 0.65f) < 1e-4f; }))
      << s.Get(layout.volumeParam);
  ASSERT_TRUE(WaitFor([&] { return Popups(s) == before; }));

  // Escape cancels.
  s.Window().Click(CenterX(layout.loadButton), CenterY(layout.loadButton));
  ASSERT_TRUE(WaitFor([&] { return Popups(s) == before + 1 && DialogHasFocus(s); }));
  s.Window().Tap(XK_Escape);
  EXPECT_TRUE(WaitFor([&] { return Popups(s) == before; }));
  std::system(("/bin/rm -rf '" + folder + "'").c_str());
}

TEST_F(Services, WebLinksOpenWithXdgOpen) {
  const Layout& layout = Layout::Get();
  ToolFolder tools(false);
  tools.Add("xdg-open", "");
  Session s(*lib);
  ASSERT_TRUE(s.Opened());
  s.Window().Click(CenterX(layout.aboutTab), CenterY(layout.aboutTab));
  xtest::Sleep(150);
  s.Window().Click(CenterX(layout.webButton), CenterY(layout.webButton));
  EXPECT_TRUE(WaitFor([&] { return tools.Args("xdg-open").find("https://") == 0; }))
      << tools.Args("xdg-open");
}

TEST_F(Services, ClosingWhileAMenuAnEntryOrADialogIsOpen) {
  const Layout& layout = Layout::Get();
  ToolFolder none(true);
  for (int what = 0; what < 3; ++what) {
    Session s(*lib);
    ASSERT_TRUE(s.Opened());
    const size_t before = Popups(s);
    if (what == 0) {
      s.Window().Click(CenterX(layout.presetField), CenterY(layout.presetField));
      ASSERT_TRUE(WaitFor([&] { return Popups(s) == before + 1; }));
    } else if (what == 1) {
      s.Window().Click(CenterX(layout.presetField), CenterY(layout.presetField), 3);
      ASSERT_TRUE(WaitFor([&] { return EntryWindows(s) == 1; }));
    } else {
      s.Window().Click(CenterX(layout.loadButton), CenterY(layout.loadButton));
      ASSERT_TRUE(WaitFor([&] { return Popups(s) == before + 1; }));
    }
    const std::string name = ProgramName(s);
    EXPECT_EQ(s.Plug().Dispatch(vst::effEditClose), 1) << what;
    EXPECT_EQ(Popups(s), before) << what;
    EXPECT_TRUE(s.Window().Children().empty()) << what;
    EXPECT_EQ(ProgramName(s), name);
    // It opens again at once.
    EXPECT_EQ(s.Plug().Dispatch(vst::effEditOpen, 0, 0, s.Window().Parent()), 1) << what;
  }
}

} // namespace
