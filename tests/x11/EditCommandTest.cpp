// thudmaker edit: the editor in the command-line host's own window shows what
// the plug-in draws, the window's close button ends the program cleanly, and
// without a display it says so.
#include <gtest/gtest.h>

// After gtest: the X headers define names such as None and Bool.
#include "EditorSession.h"

#include "editor/IGraphics.h"
#include "editor/IGwReadouts.h"
#include "editor/LiceBitmap.h"
#include "editor/LicePng.h"
#include "instrument/Thudmaker.h"

#include <X11/Xatom.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <memory>

using namespace x11test;

namespace {

// Creates a fresh directory from the mkdtemp pattern and deletes it, with everything in it,
// through the shell when the test ends.
class ScratchFolder {
public:
  ScratchFolder() {
    char pattern[] = "/tmp/thud-edit-XXXXXX";
    path = mkdtemp(pattern);
  }
  ~ScratchFolder() { std::system(("/bin/rm -rf '" + path + "'").c_str()); }
  std::string path;
};

// Runs the host binary with the given arguments, stdout truncated into `output` and stderr
// appended to the same file, and returns the child's pid, or -1 when spawning fails. The child
// inherits this process's environment, so a changed DISPLAY reaches it.
pid_t StartHost(const std::vector<std::string>& args, const char* output) {
  std::vector<std::string> all = {THUD_HOST_PATH};
  all.insert(all.end(), args.begin(), args.end());
  // argv points into the strings of `all`, which must stay alive until posix_spawn has returned.
  std::vector<char*> argv;
  for (std::string& a : all)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, output, O_WRONLY | O_APPEND, 0644);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

// Exit code, or -1 after a signal or when it did not end in `ms`.
int WaitExit(pid_t pid, int ms) {
  // Polls every 10 ms: for ms of 60000 that is up to 6001 checks. When time runs out the child is
  // killed and then reaped, so no zombie stays behind.
  for (int waited = 0; waited <= ms; waited += 10) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    xtest::Sleep(10);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  return -1;
}

// The read-out that shows the output peak: it differs while audio runs.
Rect PeakReadout() {
  // A callback that answers 0 to every host call, enough to build the plug-in just to read its
  // layout.
  intptr_t (*silent)(vst::AEffect*, int32_t, int32_t, intptr_t, void*, float) =
      [](vst::AEffect*, int32_t, int32_t, intptr_t, void*, float) -> intptr_t { return 0; };
  Thudmaker plug(silent);
  IGraphics* g = plug.Editor();
  // Returns the rectangle of the first IGwMaxLevelText control, or an empty Rect when there is
  // none.
  for (int i = 0; i < g->NControls(); ++i)
    if (dynamic_cast<IGwMaxLevelText*>(g->GetControl(i))) return g->GetControl(i)->GetRect();
  return Rect();
}

TEST(EditCommand, TheWindowShowsThePluginsPicture) {
  ASSERT_TRUE(xtest::Server::Get().Running()) << xtest::Server::Get().Problem();
  ScratchFolder scratch;
  const std::string log = scratch.path + "/log.txt";
  // The edit window shows program 3 and saves a screenshot; the snapshot command then draws the
  // same program, so the two images must match.
  pid_t edit = StartHost(
      {"edit", "--program", "3", "--quit-after", "1.5", "--screenshot", scratch.path + "/edit.png"},
      log.c_str());
  ASSERT_GT(edit, 0);
  EXPECT_EQ(WaitExit(edit, 60000), 0);
  pid_t snapshot =
      StartHost({"snapshot", "--program", "3", "-o", scratch.path + "/snap"}, log.c_str());
  ASSERT_EQ(WaitExit(snapshot, 60000), 0);
  std::unique_ptr<LICE_MemBitmap> shown(LICE_LoadPngFile((scratch.path + "/edit.png").c_str()));
  std::unique_ptr<LICE_MemBitmap> drawn(
      LICE_LoadPngFile((scratch.path + "/snap/synth.png").c_str()));
  ASSERT_TRUE(shown && drawn);
  ASSERT_EQ(shown->Width(), drawn->Width());
  ASSERT_EQ(shown->Height(), drawn->Height());
  const Rect peak = PeakReadout();
  int differences = 0;
  // Masking with 0xFFFFFF compares only the low 24 bits of each pixel, so the top byte is ignored.
  for (int y = 0; y < shown->Height(); ++y)
    for (int x = 0; x < shown->Width(); ++x)
      if (!peak.Contains(x, y) && (*LICE_PixelAt(shown.get(), x, y) & 0xFFFFFF) !=
                                      (*LICE_PixelAt(drawn.get(), x, y) & 0xFFFFFF))
        ++differences;
  EXPECT_EQ(differences, 0);
}

TEST(EditCommand, TheCloseButtonEndsItCleanly) {
  ASSERT_TRUE(xtest::Server::Get().Running()) << xtest::Server::Get().Problem();
  ScratchFolder scratch;
  const std::string log = scratch.path + "/log.txt";
  pid_t edit = StartHost({"edit"}, log.c_str());
  ASSERT_GT(edit, 0);
  xtest::HostWindow probe(0, 0, 10, 10);
  Display* d = probe.Get();
  Window target = 0;
  // Waits up to 30000 ms for a mapped top-level window whose name starts with "Thudmaker: "; rfind
  // at position 0 is a prefix test, and if several match, the last one seen wins.
  ASSERT_TRUE(WaitFor(
      [&] {
        for (Window w : probe.MappedTopLevels()) {
          char* name = nullptr;
          if (XFetchName(d, w, &name) && name) {
            if (std::string(name).rfind("Thudmaker: ", 0) == 0) target = w;
            XFree(name);
          }
        }
        return target != 0;
      },
      30000));
  xtest::Sleep(300);
  // Builds the WM_PROTOCOLS / WM_DELETE_WINDOW client message that a window manager sends for the
  // close button; with NoEventMask, XSendEvent delivers it only to the client that created the
  // window.
  XEvent close{};
  close.xclient.type = ClientMessage;
  close.xclient.window = target;
  close.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  close.xclient.format = 32;
  close.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  close.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, target, False, NoEventMask, &close);
  // XSync makes sure the request has reached the server before the wait for the child begins.
  XSync(d, False);
  EXPECT_EQ(WaitExit(edit, 20000), 0);
}

TEST(EditCommand, WithoutADisplayItSaysSo) {
  ScratchFolder scratch;
  const std::string log = scratch.path + "/log.txt";
  // DISPLAY is cleared only around the spawn, so the child starts without a display and later
  // tests get it back.
  const std::string display = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  unsetenv("DISPLAY");
  pid_t edit = StartHost({"edit"}, log.c_str());
  if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
  ASSERT_GT(edit, 0);
  // Exit code 1, and the first line of the shared log must mention "X display".
  EXPECT_EQ(WaitExit(edit, 20000), 1);
  FILE* f = std::fopen(log.c_str(), "r");
  ASSERT_NE(f, nullptr);
  char line[256] = {};
  const bool read = std::fgets(line, sizeof(line), f) != nullptr;
  std::fclose(f);
  ASSERT_TRUE(read);
  EXPECT_NE(std::string(line).find("X display"), std::string::npos) << line;
}

} // namespace
