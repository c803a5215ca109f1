#include "editor/IGraphicsLinux.h"

#include "editor/DesktopTools.h"
#include "editor/IControl.h"
#include "editor/LiceDraw.h"
#include "editor/LicePngImage.h"
#include "editor/X11EditorWindow.h"
#include "editor/X11FileDialog.h"
#include "editor/X11MessageBox.h"

#include <dlfcn.h>
#include <poll.h>
#include <pwd.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <chrono>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <strings.h>

namespace {

// Writes one line per resource number for the whole process.
void LogImageFailure(int number, const char* fileName, const char* what) {
  static std::mutex lock;
  static std::set<int> logged;
  std::lock_guard<std::mutex> guard(lock);
  if (!logged.insert(number).second) return;
  std::fprintf(stderr, "Thudmaker editor: image %d (%s) %s; a placeholder is drawn instead\n",
               number, fileName ? fileName : "?", what);
}

bool EndsWithPng(const char* fileName) {
  if (!fileName) return false;
  const char* dot = std::strrchr(fileName, '.');
  return dot && strcasecmp(dot + 1, "png") == 0;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

LICE_IBitmap* Placeholder(int width, int height) {
  if (width <= 0 || height <= 0) width = height = IGraphicsLinux::kPlaceholderSize;
  auto* bm = new LICE_MemBitmap(width, height);
  LICE_Clear(bm, IGraphicsLinux::kPlaceholderColor);
  return bm;
}

} // namespace

IGraphicsLinux::IGraphicsLinux(IPlugBase* owner, int w, int h, int framesPerSecond)
    : IGraphics(owner, w, h, framesPerSecond) {}

IGraphicsLinux::~IGraphicsLinux() {
  CloseWindow();
  if (timer.joinable()) timer.join();
  if (wakeFd >= 0) ::close(wakeFd);
}

// ---- window ----

bool IGraphicsLinux::OpenWindow(void* parent) {
  // Not from inside an editor callback: the window in use up the stack stays.
  if (EditorLock::Held()) return false;
  CloseWindow();
  EditorLock lock;
  closing = false;
  window = X11EditorWindow::Create(*this, Window(reinterpret_cast<uintptr_t>(parent)), closing);
  if (!window) return false;
  SetWindowShown(true);
  SetAllControlsDirty(); // the first frame paints everything
  lastHostIdle = 0;
  if (wakeFd < 0) wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  timerStop = false;
  timerRunning = true;
  timer = std::thread([this] { TimerLoop(); });
  return true;
}

void IGraphicsLinux::CloseWindow() {
  if (EditorLock::Held()) {
    // From inside a callback of this editor: the tick that runs it finishes
    // the close.
    if (window) window->RequestClose();
    return;
  }
  closing = true; // a modal loop in another thread ends at once
  StopTimer();
  EditorLock lock;
  DestroyWindowLocked();
  closing = false;
}

void IGraphicsLinux::DestroyWindowLocked() {
  if (!window) return;
  SetWindowShown(false);
  ReleaseMouseCapture();
  cursorHidden = false;
  window.reset();
}

void IGraphicsLinux::StopTimer() {
  timerStop = true;
  if (wakeFd >= 0) {
    const uint64_t one = 1;
    if (::write(wakeFd, &one, sizeof(one)) < 0) {
      // the thread still sees the flag within a frame period
    }
  }
  if (timer.joinable() && timer.get_id() != std::this_thread::get_id()) timer.join();
}

void* IGraphicsLinux::GetWindow() {
  EditorLock lock;
  return window && !window->Finished() ? reinterpret_cast<void*>(uintptr_t(window->Id())) : nullptr;
}

void IGraphicsLinux::Reap() {
  if (window && window->Finished()) DestroyWindowLocked();
}

bool IGraphicsLinux::HostDrivesIdle() const {
  const int64_t last = lastHostIdle.load();
  const int64_t periodNs = 1000000000LL / std::max(fps, 1);
  return last != 0 && Now() - last < 3 * periodNs;
}

void IGraphicsLinux::Idle() {
  lastHostIdle = Now();
  if (EditorLock::Held()) return; // an idle call from inside an editor callback
  EditorLock lock;
  if (!window) return;
  window->Tick();
  Reap();
}

void IGraphicsLinux::TimerLoop() {
  const int periodMs = std::max(1000 / std::max(fps, 1), 1);
  int xfd = -1;
  {
    EditorLock lock;
    if (window) xfd = window->Fd();
  }
  while (!timerStop) {
    // While the host idles the editor this thread only sleeps; otherwise it
    // also wakes when the server has events.
    const bool host = HostDrivesIdle();
    pollfd fds[2] = {{wakeFd, POLLIN, 0}, {xfd, POLLIN, 0}};
    const int n = (!host && xfd >= 0) ? 2 : 1;
    poll(fds, nfds_t(n), periodMs);
    if (fds[0].revents & POLLIN) {
      uint64_t count = 0;
      if (::read(wakeFd, &count, sizeof(count)) < 0) {
        // nothing to drain
      }
    }
    if (timerStop) break;
    if (HostDrivesIdle()) continue;
    EditorLock lock;
    if (timerStop || !window) break;
    window->Tick();
    Reap();
    if (!window) break;
  }
  timerRunning = false;
}

bool IGraphicsLinux::PresentRect(const Rect& r) {
  if (!EditorLock::Held()) return true;
  return window ? window->Present(r) : true;
}

void IGraphicsLinux::Resize(int w, int h) {
  if (w == Width() && h == Height()) return;
  IGraphics::Resize(w, h);
  EditorLock lock;
  if (window) {
    window->Resize(w, h);
    SetAllControlsDirty();
  }
}

// ---- text entry, menus, keys, cursor ----

void IGraphicsLinux::CancelTextEntry() {
  EditorLock lock;
  if (window && window->TextEntryOpen()) window->SetTextEntryState(3);
}

int IGraphicsLinux::TextEntryState() {
  EditorLock lock;
  return window ? window->TextEntryState() : 0;
}

void IGraphicsLinux::OpenTextEntry(IControl* control, const TextStyle& style, const Rect& r,
                                   const char* text, IParam*) {
  EditorLock lock;
  if (window && !window->Finished()) window->OpenTextEntry(control, style, r, text);
}

IPopupMenu* IGraphicsLinux::ShowPopupMenu(IPopupMenu* menu, const Rect& anchor) {
  EditorLock lock;
  ReleaseMouseCapture();
  ClearMousePosition();
  return window && !window->Finished() ? window->PopupMenu(menu, anchor) : nullptr;
}

bool IGraphicsLinux::HostKey(int character, int virtualKey, int modifiers, bool down) {
  if (EditorLock::Held()) return false;
  EditorLock lock;
  if (!window || window->Finished()) return false;
  const bool used = window->HostKey(character, virtualKey, modifiers, down);
  Reap();
  return used;
}

void IGraphicsLinux::HideCursor() {
  EditorLock lock;
  if (!window || cursorHidden) return;
  window->HideCursor(cursorX, cursorY);
  cursorHidden = true;
}

void IGraphicsLinux::RestoreCursor() {
  EditorLock lock;
  if (!cursorHidden) return;
  if (window) window->RestoreCursor(cursorX, cursorY);
  cursorHidden = false;
}

// ---- dialogs ----

int IGraphicsLinux::ShowMessage(const char* text, const char* caption, int type) {
  EditorLock lock;
  if (!window || window->Finished()) return kMessageCancelled;
  int answer = 0;
  if (DesktopTools::ShowMessage(*window, text, caption, type, answer)) return answer;
  X11MessageBox box(*window, text, caption, type);
  window->RunModal(box);
  return box.Answer();
}

void IGraphicsLinux::ChooseFile(std::string& file, int action, std::string& dir,
                                const char* extensions) {
  EditorLock lock;
  if (!window || window->Finished()) {
    file.clear();
    return;
  }
  std::string folder = dir;
  if (folder.empty()) GetUserFolder(folder);
  const bool save = action == kFileSave;
  std::string chosen;
  bool answered = DesktopTools::ChooseFile(*window, save, folder, file, extensions, chosen);
  if (!answered) {
    X11FileDialog dialog(*window, save, folder, file, extensions);
    window->RunModal(dialog);
    chosen = dialog.Chosen();
  }
  if (chosen.empty()) return; // cancelled: both stay
  if (save) chosen = DesktopTools::WithDefaultExtension(chosen, extensions);
  file = chosen;
  const size_t slash = chosen.find_last_of('/');
  dir = slash == std::string::npos ? std::string() : chosen.substr(0, slash + 1);
}

bool IGraphicsLinux::ChooseColor(Color& color, const char* prompt) {
  EditorLock lock;
  if (!window || window->Finished()) return false;
  return DesktopTools::ChooseColor(*window, color, prompt);
}

bool IGraphicsLinux::OpenWebAddress(const char* address, const char* title,
                                    const char* confirmation, const char* error) {
  if (!address || !address[0]) return false;
  if (confirmation && confirmation[0] &&
      ShowMessage(confirmation, title ? title : "", DesktopTools::kYesNo) != DesktopTools::kYes)
    return false;
  if (DesktopTools::OpenAddress(address)) return true;
  if (error && error[0]) ShowMessage(error, title ? title : "", DesktopTools::kOk);
  return false;
}

// ---- folders ----

void IGraphicsLinux::GetHostFolder(std::string& folder) {
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
  folder = n > 0 ? FolderOf(std::string(path, size_t(n))) : std::string();
}

void IGraphicsLinux::GetModuleFolder(std::string& folder) {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&EndsWithPng), &info) && info.dli_fname)
    folder = FolderOf(info.dli_fname);
  else
    folder.clear();
}

void IGraphicsLinux::GetUserFolder(std::string& folder) {
  const char* home = std::getenv("HOME");
  if (!home || !home[0]) {
    const passwd* entry = getpwuid(getuid());
    home = entry ? entry->pw_dir : nullptr;
  }
  folder = home ? home : "";
  if (!folder.empty() && folder.back() != '/') folder += '/';
}

bool IGraphicsLinux::FindImage(int number, EmbeddedImage& image) {
  const EmbeddedImage* e = FindEmbeddedImage(number);
  if (!e) return false;
  image = *e;
  return true;
}

LICE_IBitmap* IGraphicsLinux::LoadImageResource(int number, const char* fileName) {
  if (!EndsWithPng(fileName)) {
    LogImageFailure(number, fileName, "is not a PNG file name");
    return nullptr;
  }
  EmbeddedImage image{};
  if (!FindImage(number, image)) {
    LogImageFailure(number, fileName, "is not in the module");
    return Placeholder(0, 0);
  }
  const size_t length = image.end > image.begin ? size_t(image.end - image.begin) : 0;
  std::string name = fileName;
  LICE_IBitmap* bm = LICE_PngImage::Create(image.begin, length, kPlaceholderColor, [number, name] {
    LogImageFailure(number, name.c_str(), "cannot be decoded");
  });
  if (bm) return bm;
  LogImageFailure(number, fileName, "is not a readable PNG");
  return Placeholder(image.width, image.height);
}
