#pragma once
// The editor surface on Linux. Images come from the PNGs embedded in the
// module, decoded on first use and shared process-wide through the surface's
// image cache. The window is a child of the host's X11 window
// (X11EditorWindow); menus, the text entry and the built-in dialogs are drawn
// with the editor's own raster code, and a desktop chooser (zenity, kdialog,
// xmessage) is used for files and messages when one is installed. Without a
// window every platform service answers "cancelled".
//
// Threads: window work runs with the editor lock held, on the thread that
// calls OpenWindow, Idle and CloseWindow (the host's editor thread), or on
// the surface's timer thread, which wakes 25 times a second and does the same
// work only while the host has not called Idle for three frame periods.
// Image decoding is safe from any thread.
#include "editor/EmbeddedImages.h"
#include "editor/IGraphics.h"
#include "editor/LiceBitmap.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>

class X11EditorWindow;

class IGraphicsLinux : public IGraphics {
public:
  // Fill of the bitmap that stands in for a missing or undecodable image.
  static constexpr LICE_pixel kPlaceholderColor = 0xFF7F007F; // opaque purple
  // Size of that bitmap when the image's listed size is unknown.
  static constexpr int kPlaceholderSize = 32;
  // What ShowMessage answers when no message can be shown: the cancel button.
  static constexpr int kMessageCancelled = 2;

  IGraphicsLinux(IPlugBase* plug, int width = 1024, int height = 760, int fps = 25);
  ~IGraphicsLinux() override;

  bool PresentRect(const Rect& r) override;
  void CancelTextEntry() override;
  void Resize(int width, int height) override;
  // type and answer as the message box kinds and buttons of the editor
  // (ok 0, ok/cancel 1, yes/no/cancel 3, yes/no 4; ok 1, cancel 2, yes 6, no 7).
  int ShowMessage(const char* text, const char* caption, int type) override;
  IPopupMenu* ShowPopupMenu(IPopupMenu* menu, const Rect& anchor) override;
  void OpenTextEntry(IControl* control, const TextStyle& style, const Rect& r, const char* text,
                     IParam* param) override;
  // The folder of the running program, of this module, and the home folder.
  void GetHostFolder(std::string& folder) override;
  void GetModuleFolder(std::string& folder) override;
  void GetUserFolder(std::string& folder) override;
  void ChooseFile(std::string& file, int action, std::string& dir, const char* extensions) override;
  bool ChooseColor(Color& color, const char* prompt) override;
  // Asks the confirmation (if any) and opens the address with xdg-open.
  bool OpenWebAddress(const char* address, const char* title, const char* confirmation,
                      const char* error) override;
  // `parent` is the host's X11 window id. False without a display, for a
  // window that does not exist, or when called from inside an editor callback.
  bool OpenWindow(void* parent) override;
  void CloseWindow() override;
  // The editor's X11 window id while it is open.
  void* GetWindow() override;
  void HideCursor() override;
  void RestoreCursor() override;
  void Idle() override;
  bool HostKey(int character, int virtualKey, int modifiers, bool down) override;
  // The embedded PNG of `number`, decoded on first use. A file name that does
  // not end in ".png" (any case) gives no image. A number that is not embedded
  // or whose bytes are not a PNG gives a plain placeholder bitmap at the listed
  // size (kPlaceholderSize square when unknown); a body that fails to decode
  // later turns into the same placeholder. Each such failure writes one line
  // to stderr per resource number.
  LICE_IBitmap* LoadImageResource(int number, const char* fileName) override;

  // The text-entry state (0 none, 1 editing, 2 updated, 3 cancel requested,
  // 4 commit requested); 0 without an entry.
  int TextEntryState();
  // True while the timer thread exists (for tests).
  bool TimerRunning() const { return timerRunning.load(); }

protected:
  // Where the PNG of a resource number comes from: the module's embedded
  // images. False when there is none.
  virtual bool FindImage(int number, EmbeddedImage& image);

private:
  // Editor lock held: a window that finished (its parent went, its
  // connection broke, a close asked from a callback) is destroyed.
  void Reap();
  void DestroyWindowLocked();
  void StopTimer();
  void TimerLoop();
  bool HostDrivesIdle() const;

  std::unique_ptr<X11EditorWindow> window; // editor lock
  std::atomic<bool> closing{false};        // ends a modal loop from another thread
  std::thread timer;
  std::atomic<bool> timerStop{false};
  std::atomic<bool> timerRunning{false};
  int wakeFd = -1;                      // eventfd that wakes the timer thread
  std::atomic<int64_t> lastHostIdle{0}; // steady clock, nanoseconds
};
