#pragma once
// The editor surface on Windows: a child window of class "IPlugWndClass"
// inside the host's editor frame. A 40 ms timer (25 frames per second)
// redraws what became dirty; mouse, wheel and key messages become the
// surface's events; the draw bitmap (a DIB section) is copied to the window
// while it paints. Menus, the edit box over a control, file and colour
// dialogs, message boxes and web links use the system's own services. Images
// are the module's resources of type "PNG". Paths and texts are UTF-8 here and
// UTF-16 towards the system.
//
// Threads: everything runs on the host's user-interface thread, driven by
// window messages (as IGraphics). The open-window count and the frame rate
// handed to the window's creation are process-wide and touched only there.
#include "editor/IGraphics.h"
#include "editor/LiceBitmap.h"

#include <memory>
#include <string>

class IGraphicsWin : public IGraphics {
public:
  // Text entry: what the edit box over a control is doing.
  enum ETextEntryState {
    kTextEntryNone = 0,
    kTextEntryEditing = 1,
    kTextEntryUpdated = 2, // the editor was redrawn while the box is open
    kTextEntryCancel = 3,
    kTextEntryCommit = 4,
  };
  static constexpr int kTimerId = 2;
  static constexpr int kEditControlId = 99;
  // Longest text read back from the edit box, in bytes.
  static constexpr int kMaxEnteredText = 31;
  // Fill of the bitmap that stands in for an image whose data cannot be decoded.
  static constexpr LICE_pixel kPlaceholderColor = 0xFF7F007F; // opaque purple

  IGraphicsWin(IPlugBase* plug, int width = 1024, int height = 760, int fps = 25);
  ~IGraphicsWin() override;

  bool PresentRect(const Rect& r) override;
  void CancelTextEntry() override { textEntryState = kTextEntryCancel; }
  void Resize(int width, int height) override;
  int ShowMessage(const char* text, const char* caption, int type) override;
  IPopupMenu* ShowPopupMenu(IPopupMenu* menu, const Rect& anchor) override;
  void OpenTextEntry(IControl* control, const TextStyle& style, const Rect& r, const char* text,
                     IParam* param) override;
  // Folders end in a backslash; empty when unknown.
  void GetHostFolder(std::string& folder) override;
  void GetModuleFolder(std::string& folder) override;
  void GetUserFolder(std::string& folder) override;
  void ChooseFile(std::string& file, int action, std::string& dir, const char* extensions) override;
  bool ChooseColor(Color& color, const char* prompt) override;
  bool OpenWebAddress(const char* address, const char* title, const char* confirmation,
                      const char* error) override;
  // `parent` is the host's HWND.
  bool OpenWindow(void* parent) override;
  void CloseWindow() override;
  void* GetWindow() override { return window; }
  void HideCursor() override;
  void RestoreCursor() override;
  // The module's "PNG" resource `number`, decoded on first use; null when the
  // name does not end in ".png" (any case) or the resource is missing or has
  // no readable PNG header.
  LICE_IBitmap* LoadImageResource(int number, const char* fileName) override;

  // Class name of the host's main window, for message boxes shown before any
  // editor window was opened (empty: no owner).
  void SetMainWindowClassName(const char* name) { mainWindowClass = name ? name : ""; }
  int TextEntryState() const { return textEntryState; }
  void* TextEntryWindow() const { return editWindow; }
  // Editor windows open in this process.
  static int OpenWindowCount();

private:
  struct Procs; // the window procedures
  friend struct Procs;

  void EndTextEntry(bool commit);
  void* MainWindow();

  void* instance = nullptr;   // HINSTANCE of this module
  void* window = nullptr;     // HWND of the editor window
  void* editWindow = nullptr; // HWND of the edit box
  IControl* editControl = nullptr;
  IParam* editParam = nullptr;
  void* editFont = nullptr; // HFONT of the edit box (owned)
  intptr_t editPreviousProc = 0;
  int textEntryState = kTextEntryNone;
  bool painting = false; // inside the window's paint message
  void* mainWindow = nullptr;
  void* parentWindow = nullptr;
  std::string mainWindowClass;
  std::unique_ptr<unsigned long[]> customColors; // 16 COLORREFs, made on first use
};
