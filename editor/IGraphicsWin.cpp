/*
 * Implements the Windows editor surface. One window class, shared process-wide, is registered on
 * first open and removed when the last window of any surface closes, using the global window
 * counter. Procs::Window handles every message under the editor lock. It sends paint, mouse and
 * keys to the IGraphics handlers, and runs a frame-rate timer that applies pending values, settles
 * text entry, and repaints dirty areas. Text entry is a subclassed EDIT child: its procedure only
 * sets state flags, and the timer acts on them on the next tick. Menus, file, colour and message
 * dialogs wrap the system dialogs with UTF-8 and UTF-16 conversion. Images are decoded from this
 * module's PNG resources.
 */
#include "editor/IGraphicsWin.h"

#include "editor/IControl.h"
#include "editor/IPopupMenu.h"
#include "editor/LicePngImage.h"
#include "frame/IParam.h"

#include <windows.h>

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>
#include <windowsx.h>
#include <wininet.h>

// Our own operations share these names with the system's text macros.
#undef ChooseColor
#undef DrawText

#include <cstring>
#include <vector>

namespace {

// A single class name, registered once per process, serves the windows of all surfaces.
const wchar_t kWindowClass[] = L"IPlugWndClass";
const wchar_t kWindowTitle[] = L"IPlug";

// Process-wide, user-interface thread only.
int openWindows = 0;
// Together with openWindows, this decides when UnregisterClassWhenUnused may remove the class.
bool classRegistered = false;
// This is global because WM_CREATE arrives inside CreateWindowExW, before OpenWindow regains
// control. The window procedure reads it there to set the timer.
int pendingFrameRate = 25; // handed from OpenWindow to the creation message

std::wstring Wide(const char* text) {
  if (!text || !*text) return std::wstring();
  // With a null buffer and length -1, the call returns the needed size including the terminator.
  // So n <= 1 means either a failed conversion or only a terminator.
  const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  if (n <= 1) return std::wstring();
  std::wstring wide(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), n);
  // This drops the terminator that n counted.
  wide.resize(size_t(n - 1));
  return wide;
}

std::string Utf8(const wchar_t* text, int length = -1) {
  // Length -1 means the input is NUL-terminated, and the output then carries a terminator that is
  // removed below. An explicit length produces no terminator.
  if (!text || length == 0) return std::string();
  const int n = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
  if (n <= 0) return std::string();
  std::string utf8(size_t(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, length, utf8.data(), n, nullptr, nullptr);
  if (length < 0 && !utf8.empty() && utf8.back() == '\0') utf8.pop_back();
  return utf8;
}

// UTF-8 text cut to at most `bytes` bytes without splitting a character.
std::string CutUtf8(std::string text, size_t bytes) {
  if (text.size() <= bytes) return text;
  size_t cut = bytes;
  // This backs up while the byte at the cut is a UTF-8 continuation byte (10xxxxxx), so the kept
  // text ends on a whole character. Cutting "é" (C3 A9) at 1 finds A9 and moves the cut to 0.
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
    --cut;
  text.resize(cut);
  return text;
}

// The folder of a module file, with its final backslash; empty when unknown.
std::string FolderOfModule(HMODULE module) {
  std::vector<wchar_t> name(MAX_PATH);
  for (;;) {
    // A result equal to the buffer size means the name was truncated. The buffer then doubles from
    // 260 upward until it passes 32768 characters.
    const DWORD n = GetModuleFileNameW(module, name.data(), DWORD(name.size()));
    if (n == 0) return std::string();
    if (n < name.size()) {
      name.resize(n);
      break;
    }
    if (name.size() >= 32768) return std::string();
    name.resize(name.size() * 2);
  }
  const std::wstring path(name.begin(), name.end());
  const size_t slash = path.find_last_of(L'\\');
  if (slash == std::wstring::npos) return std::string();
  // Only the characters up to and including the last backslash are converted.
  return Utf8(path.c_str(), int(slash + 1));
}

HMODULE ThisModule() {
  HMODULE module = nullptr;
  // Looking up this function's address returns the module holding this code rather than the host
  // executable. The unchanged-refcount flag means no matching FreeLibrary is owed.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                         GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCWSTR>(&ThisModule), &module);
  return module;
}

bool EndsWithPng(const char* fileName) {
  if (!fileName) return false;
  const char* dot = std::strrchr(fileName, '.');
  return dot && _stricmp(dot + 1, "png") == 0;
}

MouseMods ModsOf(WPARAM keys) {
  // Alt is not among the mouse message key flags, so it is read from GetKeyState; a negative value
  // means the key is down.
  return MouseMods((keys & MK_LBUTTON) != 0, (keys & MK_RBUTTON) != 0, (keys & MK_SHIFT) != 0,
                   (keys & MK_CONTROL) != 0, GetKeyState(VK_MENU) < 0);
}

// The editor's key code of a virtual key, or -1 for a key it does not know.
int KeyCodeOf(WPARAM key) {
  // The mapping is: space 0, the arrow keys 1 to 4, digits 5 to 14, letters 15 to 40. For example,
  // 'C' gives 17.
  if (key == VK_SPACE) return 0;
  if (key == VK_UP) return 1;
  if (key == VK_DOWN) return 2;
  if (key == VK_LEFT) return 3;
  if (key == VK_RIGHT) return 4;
  if (key >= '0' && key <= '9') return 5 + int(key - '0');
  if (key >= 'A' && key <= 'Z') return 15 + int(key - 'A');
  // Values 97 to 122 map to the same codes as the capital letters.
  if (key >= 97 && key <= 122) return 15 + int(key - 97);
  return -1;
}

COLORREF ColorRef(const Color& c) {
  return RGB(c.R & 0xFF, c.G & 0xFF, c.B & 0xFF);
}

void UnregisterClassWhenUnused() {
  // The class is removed only when no surface in the process still has an open window.
  if (openWindows == 0 && classRegistered) {
    UnregisterClassW(kWindowClass, ThisModule());
    classRegistered = false;
  }
}

// Popup menus: each native (sub)menu with the first identifier of its items.
struct BuiltMenu {
  IPopupMenu* menu;
  int first;
};

// Each menu reserves one identifier per item before recursing, so identifiers never collide. A top
// menu of 3 items gets 0 to 2; a 2-item submenu on its second item then gets 3 and 4.
HMENU BuildMenu(IPopupMenu* menu, int& nextId, std::vector<BuiltMenu>& built) {
  HMENU native = CreatePopupMenu();
  if (!native) return nullptr;
  const int first = nextId;
  nextId += menu->NItems(); // a submenu numbers its items after all of these
  built.push_back({menu, first});
  for (int i = 0; i < menu->NItems(); ++i) {
    const IPopupMenu::Item* item = menu->GetItem(i);
    if (item->flags & IPopupMenu::kSeparator) {
      AppendMenuW(native, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = MF_STRING;
    if (item->flags & IPopupMenu::kGrayed) flags |= MF_GRAYED;
    if (item->flags & IPopupMenu::kDisabled) flags |= MF_DISABLED;
    if (item->flags & IPopupMenu::kChecked) flags |= MF_CHECKED;
    const std::wstring label = Wide(menu->ItemLabel(i).c_str());
    if (item->submenu) {
      HMENU sub = BuildMenu(item->submenu.get(), nextId, built);
      AppendMenuW(native, flags | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), label.c_str());
    } else {
      // Leaf items carry their identifier, while submenu items carry the submenu handle. That is
      // why ShowPopupMenu can map an identifier back through each recorded first value.
      AppendMenuW(native, flags, UINT_PTR(first + i), label.c_str());
    }
  }
  return native;
}

UINT_PTR CALLBACK ColorHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  // lCustData carries the title pointer from ChooseColor, and the hook shows it as the dialog
  // caption. Returning 0 leaves the rest of dialog setup to the default handling.
  if (message == WM_INITDIALOG) {
    const auto* choose = reinterpret_cast<const CHOOSECOLORW*>(lParam);
    if (choose && choose->lCustData)
      SetWindowTextW(dialog, reinterpret_cast<LPCWSTR>(choose->lCustData));
  }
  return 0;
}

struct WindowSearch {
  DWORD process;
  std::wstring className;
  HWND found;
};

// This EnumWindows callback skips windows of other processes and other classes. Returning FALSE
// stops the enumeration at the first match.
BOOL CALLBACK FindMainWindow(HWND hwnd, LPARAM data) {
  auto* search = reinterpret_cast<WindowSearch*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(hwnd, &process);
  if (process != search->process) return TRUE;
  wchar_t name[256] = L"";
  GetClassNameW(hwnd, name, 256);
  if (search->className != name) return TRUE;
  search->found = hwnd;
  return FALSE;
}

} // namespace

// These static members serve as the Win32 callbacks while still reaching the surface's non-public
// state.
struct IGraphicsWin::Procs {
  static LRESULT CALLBACK Window(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK Edit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT Timer(IGraphicsWin* g, HWND hwnd);
};

IGraphicsWin::IGraphicsWin(IPlugBase* owner, int w, int h, int framesPerSecond)
    : IGraphics(owner, w, h, framesPerSecond), instance(ThisModule()) {}

IGraphicsWin::~IGraphicsWin() {
  // The window closes first, so the class can be unregistered if this surface held the last
  // window.
  CloseWindow();
  UnregisterClassWhenUnused();
}

int IGraphicsWin::OpenWindowCount() {
  return openWindows;
}

// ---- window ----

bool IGraphicsWin::OpenWindow(void* parent) {
  EditorLock lock;
  parentWindow = parent;
  int x = 0, y = 0, w = width, h = height;
  // Reopening keeps the old window's size and its offset from the new parent, then closes the old
  // window before creating the new one.
  if (window) {
    RECT own{}, outer{};
    GetWindowRect(static_cast<HWND>(window), &own);
    GetWindowRect(static_cast<HWND>(parent), &outer);
    x = own.left - outer.left;
    y = own.top - outer.top;
    w = own.right - own.left;
    h = own.bottom - own.top;
    CloseWindow();
  }
  if (!classRegistered) {
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &Procs::Window;
    wc.hInstance = static_cast<HINSTANCE>(instance);
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    wc.lpszClassName = kWindowClass;
    // A class already registered under this name is treated as registered.
    classRegistered = RegisterClassW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    if (!classRegistered) return false;
  }
  // A non-positive frame rate falls back to 25. For example, 30 fps gives a timer of 1000/30 = 33
  // ms.
  pendingFrameRate = fps > 0 ? fps : 25;
  HWND created =
      CreateWindowExW(0, kWindowClass, kWindowTitle, WS_CHILD | WS_VISIBLE, x, y, w, h,
                      static_cast<HWND>(parent), nullptr, static_cast<HINSTANCE>(instance), this);
  if (!created) {
    UnregisterClassWhenUnused();
    return false;
  }
  SetWindowShown(true); // values from other threads now wait for the timer
  SetAllControlsDirty();
  return true;
}

void IGraphicsWin::CloseWindow() {
  EditorLock lock;
  // Text entry ends first, while the edit box and its subclass still exist.
  if (editWindow) EndTextEntry(false);
  HWND hwnd = static_cast<HWND>(window);
  if (hwnd && !DestroyWindow(hwnd)) { // bookkeeping in WM_NCDESTROY
    // Only the window's own thread may destroy it (a host closing the
    // plug-in from another thread): the window forgets this surface and
    // closes itself through its default handling.
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    PostMessageW(hwnd, WM_CLOSE, 0, 0);
    SetWindowShown(false);
    window = nullptr;
    editWindow = nullptr;
    editControl = nullptr;
    // The user data was cleared above, so WM_NCDESTROY will find no surface and skip its
    // bookkeeping. The counter and fields are therefore settled here instead.
    --openWindows;
  }
  UnregisterClassWhenUnused();
}

bool IGraphicsWin::PresentRect(const Rect& r) {
  // Outside the window's paint message there is nothing to present to: the
  // next tick repaints whatever is dirty.
  if (!window || !painting || !drawBitmap) return true;
  HWND hwnd = static_cast<HWND>(window);
  PAINTSTRUCT ps;
  // This runs only inside Draw during WM_PAINT. It copies the rectangle from the drawing bitmap's
  // context to the same coordinates in the window.
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) {
    BitBlt(dc, r.L, r.T, r.W(), r.H(), static_cast<HDC>(drawBitmap->DrawingContext()), r.L, r.T,
           SRCCOPY);
    EndPaint(hwnd, &ps);
  }
  return true;
}

void IGraphicsWin::Resize(int w, int h) {
  if (w == width && h == height) return;
  // The differences are taken before the base resize, because width and height change during
  // IGraphics::Resize.
  const int dw = w - width, dh = h - height;
  IGraphics::Resize(w, h);
  if (!window) return;
  HWND hwnd = static_cast<HWND>(window);
  // Grows or shrinks a window by the size difference, keeping its place.
  auto grow = [dw, dh](HWND target) {
    RECT r{};
    GetWindowRect(target, &r);
    SetWindowPos(target, nullptr, 0, 0, r.right - r.left + dw, r.bottom - r.top + dh,
                 SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  };
  grow(hwnd);
  HWND child = hwnd;
  // The same size difference is applied to at most two ancestors. It stops at a top-level window,
  // an MDI child, or a missing parent, so a host frame wrapping the editor grows along with it.
  for (int level = 0; level < 2; ++level) {
    const LONG_PTR style = GetWindowLongPtrW(child, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrW(child, GWL_EXSTYLE);
    HWND parent = GetParent(child);
    if (!(style & WS_CHILD) || (exStyle & WS_EX_MDICHILD) || !parent) break;
    grow(parent);
    child = parent;
  }
  // After the resize the whole new area is invalidated without erasing, so the next paint redraws
  // all of it.
  RECT all{0, 0, width, height};
  InvalidateRect(hwnd, &all, FALSE);
}

LRESULT IGraphicsWin::Procs::Timer(IGraphicsWin* g, HWND hwnd) {
  g->ApplyPendingValues(); // values and changes pushed from the host's threads
  // Flags set by the edit procedure or the window procedure take effect here. Cancel and Commit
  // end the entry. Any other state, Editing or Updated, drops to None. In every case the tick
  // skips repainting.
  if (g->editWindow && g->textEntryState != kTextEntryNone) {
    if (g->textEntryState == kTextEntryCancel)
      g->EndTextEntry(false);
    else if (g->textEntryState == kTextEntryCommit)
      g->EndTextEntry(true);
    else
      g->textEntryState = kTextEntryNone;
    return 0;
  }
  Rect dirty;
  // CollectDirty returns false when nothing needs redrawing, and the tick then does nothing.
  if (g->CollectDirty(dirty)) {
    RECT r{dirty.L, dirty.T, dirty.R, dirty.B};
    InvalidateRect(hwnd, &r, FALSE);
    if (g->editWindow && g->editControl) {
      const Rect& c = g->editControl->GetRect();
      RECT keep{c.L, c.T, c.R, c.B};
      ValidateRect(hwnd, &keep); // the edit box is not painted over
      // UpdateWindow paints at once instead of waiting for the queue. Marking the state Updated
      // makes the next tick reset it to None.
      UpdateWindow(hwnd);
      g->textEntryState = kTextEntryUpdated;
    } else {
      UpdateWindow(hwnd);
    }
  }
  return 0;
}

LRESULT CALLBACK IGraphicsWin::Procs::Window(HWND hwnd, UINT message, WPARAM wParam,
                                             LPARAM lParam) {
  // Every message of the editor's window is editor work: drawing and the
  // controls' state are shared with snapshots and pushes from other threads.
  EditorLock lock;
  // WM_CREATE arrives before the user data is set, so the surface pointer comes from the creation
  // parameters.
  if (message == WM_CREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    auto* g = static_cast<IGraphicsWin*>(create->lpCreateParams);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(g));
    g->window = hwnd;
    ++openWindows; // until WM_NCDESTROY
    // At the default 25 fps the timer fires every 40 ms.
    SetTimer(hwnd, kTimerId, UINT(1000 / pendingFrameRate), nullptr);
    SetFocus(hwnd);
    return 0;
  }
  auto* g = reinterpret_cast<IGraphicsWin*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // Messages that arrive before WM_CREATE, after WM_NCDESTROY, or after CloseWindow detached the
  // surface get only default handling.
  if (!g || g->window != hwnd) return DefWindowProcW(hwnd, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    KillTimer(hwnd, kTimerId);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    g->SetWindowShown(false);
    g->window = nullptr;
    g->editWindow = nullptr; // destroyed with its parent
    g->editControl = nullptr;
    g->editParam = nullptr;
    g->textEntryState = kTextEntryNone;
    // The font is deleted only now, since the edit box that used it was destroyed with this
    // window.
    if (g->editFont) DeleteObject(static_cast<HFONT>(g->editFont));
    g->editFont = nullptr;
    --openWindows;
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  // While the edit box is in Editing state, the editor ignores its own input. A click on it only
  // flags a cancel for the timer.
  if (g->editWindow && g->textEntryState == kTextEntryEditing) {
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
      g->textEntryState = kTextEntryCancel;
      return 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (message) {
  case WM_PAINT: {
    RECT r{};
    // GetUpdateRect returns false when nothing is invalid. The painting flag is what lets
    // PresentRect blit during Draw.
    if (GetUpdateRect(hwnd, &r, FALSE)) {
      g->painting = true;
      g->Draw(Rect(r.left, r.top, r.right, r.bottom));
      g->painting = false;
      ValidateRect(hwnd, &r);
    }
    return 0;
  }
  case WM_CLOSE:
    g->CloseWindow();
    return 0;
  case WM_KEYDOWN: {
    // The key's position is the cursor position in client coordinates. Keys the editor does not
    // handle are forwarded to the root window, so host shortcuts still work.
    POINT p{};
    GetCursorPos(&p);
    ScreenToClient(hwnd, &p);
    const int key = KeyCodeOf(wParam);
    if (key >= 0 && g->OnKey(p.x, p.y, key)) return 0;
    HWND root = GetAncestor(hwnd, GA_ROOT);
    if (root && root != hwnd) SendMessageW(root, message, wParam, lParam);
    return DefWindowProcW(hwnd, message, wParam, lParam);
  }
  case WM_TIMER:
    if (wParam == kTimerId) return Timer(g, hwnd);
    break;
  case WM_CTLCOLOREDIT: {
    // With no edit control, default handling applies. Otherwise the returned DC brush fills the
    // edit background with the style's colour.
    if (!g->editControl) break;
    HDC dc = reinterpret_cast<HDC>(wParam);
    const TextStyle& style = g->editControl->GetTextStyle();
    SetBkColor(dc, ColorRef(style.textEntryBackground));
    SetTextColor(dc, ColorRef(style.textEntryForeground));
    SetBkMode(dc, OPAQUE);
    SetDCBrushColor(dc, ColorRef(style.textEntryBackground));
    return reinterpret_cast<LRESULT>(GetStockObject(DC_BRUSH));
  }
  case WM_MOUSEMOVE:
    if (wParam & (MK_LBUTTON | MK_RBUTTON)) {
      // Dragging counts only while this window holds the capture and no edit box exists. When
      // OnPointerOver returns true, one WM_MOUSELEAVE notification is requested.
      if (GetCapture() == hwnd && !g->editWindow) g->OnDrag(x, y, ModsOf(wParam));
    } else if (g->OnPointerOver(x, y, ModsOf(wParam))) {
      TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, hwnd, 0};
      TrackMouseEvent(&track);
    }
    return 0;
  case WM_LBUTTONDOWN:
  case WM_RBUTTONDOWN:
  case WM_MBUTTONDOWN:
    // This is reached only when an edit box exists but is not in Editing state. The entry is
    // dropped uncommitted and everything is repainted at once.
    if (g->editWindow) {
      g->EndTextEntry(false);
      RECT all{0, 0, g->width, g->height};
      InvalidateRect(hwnd, &all, FALSE);
      UpdateWindow(hwnd);
    }
    SetFocus(hwnd);
    // Capture keeps drag and release messages coming even when the pointer leaves the window.
    SetCapture(hwnd);
    g->OnPress(x, y, ModsOf(wParam));
    return 0;
  case WM_LBUTTONUP:
  case WM_RBUTTONUP:
    ReleaseCapture();
    g->OnRelease(x, y, ModsOf(wParam));
    return 0;
  case WM_LBUTTONDBLCLK:
    if (g->OnDoubleClick(x, y, ModsOf(wParam))) SetCapture(hwnd);
    return 0;
  case WM_MOUSEWHEEL: {
    if (g->editWindow) {
      g->textEntryState = kTextEntryCancel;
      return 0;
    }
    RECT r{};
    GetWindowRect(hwnd, &r);
    // One notch is WHEEL_DELTA (120). A delta of -240 gives -2 steps, and smaller partial deltas
    // truncate to 0.
    const int steps = int(short(HIWORD(wParam))) / WHEEL_DELTA;
    // Wheel messages carry screen coordinates, so subtracting the window's screen rectangle makes
    // them window-relative.
    g->OnWheel(x - r.left, y - r.top, ModsOf(GET_KEYSTATE_WPARAM(wParam)), steps);
    return 0;
  }
  case WM_MOUSELEAVE:
    g->OnPointerLeave();
    return 0;
  default:
    break;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// ---- text entry ----

void IGraphicsWin::OpenTextEntry(IControl* control, const TextStyle& style, const Rect& r,
                                 const char* text, IParam* param) {
  // Only one entry can be open at a time, and only in an open window.
  if (!control || editWindow || !window) return;
  DWORD align = ES_CENTER;
  if (style.align == TextStyle::kAlignNear) align = ES_LEFT;
  if (style.align == TextStyle::kAlignFar) align = ES_RIGHT;
  HWND edit = CreateWindowExW(
      0, L"EDIT", Wide(text).c_str(), WS_CHILD | WS_VISIBLE | ES_MULTILINE | align, r.L, r.T,
      r.W() + 1, r.H() + 1, static_cast<HWND>(window),
      reinterpret_cast<HMENU>(INT_PTR(kEditControlId)), static_cast<HINSTANCE>(instance), nullptr);
  if (!edit) return;
  HFONT font = CreateFontW(style.size, 0, 0, 0, style.style == TextStyle::kStyleBold ? FW_BOLD : 0,
                           style.style == TextStyle::kStyleItalic, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, Wide(style.face).c_str());
  if (font) SendMessageW(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  editFont = font;
  // Selecting all the text makes the first keystroke replace the initial value.
  SendMessageW(edit, EM_SETSEL, 0, -1);
  // The edit box accepts at most the control's TextEntryLength characters.
  SendMessageW(edit, EM_LIMITTEXT, WPARAM(control->TextEntryLength()), 0);
  editWindow = edit;
  editControl = control;
  editParam = param;
  SetWindowLongPtrW(edit, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  // The previous procedure is saved so Procs::Edit can forward to it and EndTextEntry can restore
  // it.
  editPreviousProc =
      SetWindowLongPtrW(edit, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Procs::Edit));
  SetFocus(edit); // editing from here on
}

void IGraphicsWin::EndTextEntry(bool commit) {
  HWND edit = static_cast<HWND>(editWindow);
  if (!edit) return;
  IControl* control = editControl;
  std::string text;
  if (commit) {
    wchar_t buffer[256] = L"";
    // At most 255 characters are read. They are converted to UTF-8 and cut to kMaxEnteredText
    // bytes without splitting a character.
    const int n = GetWindowTextW(edit, buffer, 256);
    text = CutUtf8(Utf8(buffer, n), kMaxEnteredText);
  }
  // The original procedure and cleared state are in place before DestroyWindow, so the destruction
  // messages never reach Procs::Edit's bookkeeping.
  SetWindowLongPtrW(edit, GWLP_WNDPROC, editPreviousProc);
  editWindow = nullptr;
  editControl = nullptr;
  editParam = nullptr;
  editPreviousProc = 0;
  textEntryState = kTextEntryNone;
  DestroyWindow(edit);
  if (editFont) DeleteObject(static_cast<HFONT>(editFont));
  editFont = nullptr;
  // The control was saved before the fields were cleared. Since all entry state is already reset,
  // the control can open a new entry from within this call.
  if (commit && control) control->AcceptEnteredText(text.c_str());
}

LRESULT CALLBACK IGraphicsWin::Procs::Edit(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* g = reinterpret_cast<IGraphicsWin*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  // This lets a box whose entry has already ended, or that belongs to another surface, fall back
  // to default handling.
  if (!g || g->editWindow != hwnd) return DefWindowProcW(hwnd, message, wParam, lParam);
  switch (message) {
  case WM_SETFOCUS:
    // The focus messages only set flags; the timer in the parent window acts on them.
    g->textEntryState = kTextEntryEditing;
    break;
  case WM_KILLFOCUS:
    g->textEntryState = kTextEntryCancel;
    break;
  case WM_GETDLGCODE: {
    const auto* msg = reinterpret_cast<const MSG*>(lParam);
    // Asking for all keys when Enter is pressed keeps a dialog host from taking Enter as its
    // default button.
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) return DLGC_WANTALLKEYS;
    break;
  }
  case WM_KEYDOWN:
    if (wParam == VK_RETURN) {
      g->textEntryState = kTextEntryCommit;
      return 0;
    }
    break;
  case WM_CHAR:
    if (wParam == '\r') return 0; // Enter commits; it never becomes a line break
    break;
  case WM_COMMAND:
    if (HIWORD(wParam) == 1) {
      g->textEntryState = kTextEntryCommit;
      return 0;
    }
    break;
  default:
    break;
  }
  // Everything not consumed above goes to the original EDIT procedure.
  return CallWindowProcW(reinterpret_cast<WNDPROC>(g->editPreviousProc), hwnd, message, wParam,
                         lParam);
}

// ---- menus, dialogs, messages ----

void* IGraphicsWin::MainWindow() {
  // When a parent exists, its top-level ancestor is used. Otherwise this process's windows are
  // searched once by mainWindowClass and the result is cached.
  if (parentWindow) {
    HWND root = GetAncestor(static_cast<HWND>(parentWindow), GA_ROOT);
    return root ? root : parentWindow;
  }
  if (!mainWindow && !mainWindowClass.empty()) {
    WindowSearch search{GetCurrentProcessId(), Wide(mainWindowClass.c_str()), nullptr};
    EnumWindows(&FindMainWindow, reinterpret_cast<LPARAM>(&search));
    mainWindow = search.found;
  }
  return mainWindow;
}

int IGraphicsWin::ShowMessage(const char* text, const char* caption, int type) {
  // The type is passed straight through as MessageBox flags, and the button identifier is
  // returned.
  return MessageBoxW(static_cast<HWND>(MainWindow()), Wide(text).c_str(), Wide(caption).c_str(),
                     UINT(type));
}

IPopupMenu* IGraphicsWin::ShowPopupMenu(IPopupMenu* menu, const Rect& anchor) {
  // The mouse capture is released first so the menu's own tracking receives the mouse.
  ReleaseMouseCapture();
  ClearMousePosition();
  if (!menu || !window) return nullptr;
  HWND hwnd = static_cast<HWND>(window);
  std::vector<BuiltMenu> built;
  int nextId = 0;
  HMENU native = BuildMenu(menu, nextId, built);
  if (!native) return nullptr;
  // The menu opens at the anchor's bottom-left corner, converted to screen coordinates.
  POINT p{anchor.L, anchor.B};
  ClientToScreen(hwnd, &p);
  TrackPopupMenu(native, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, p.x, p.y, 0, hwnd, nullptr);
  IPopupMenu* chosen = nullptr;
  MSG msg{};
  // The choice comes from the WM_COMMAND that the menu posts to this window. A high word of 0
  // marks a menu command. With a 3-item top menu and a 2-item submenu, identifier 4 selects
  // submenu index 1.
  if (PeekMessageW(&msg, hwnd, WM_COMMAND, WM_COMMAND, PM_REMOVE) && HIWORD(msg.wParam) == 0) {
    const int id = LOWORD(msg.wParam);
    for (const BuiltMenu& b : built)
      if (id >= b.first && id < b.first + b.menu->NItems()) {
        b.menu->SetChosenItemIdx(id - b.first);
        chosen = b.menu;
        break;
      }
  }
  // Destroying the top menu also destroys its submenus.
  DestroyMenu(native);
  return chosen;
}

void IGraphicsWin::ChooseFile(std::string& file, int action, std::string& dir,
                              const char* extensions) {
  if (!window) {
    file.clear();
    return;
  }
  // "gw bgp" -> "*.gw;*.bgp", used as description and as pattern.
  std::wstring pattern, defaultExtension;
  // The extension text is first converted to UTF-16, then split on spaces below.
  const std::wstring list = Wide(extensions);
  size_t at = 0;
  while (at < list.size()) {
    size_t end = list.find(L' ', at);
    if (end == std::wstring::npos) end = list.size();
    if (end > at) {
      const std::wstring ext = list.substr(at, end - at);
      if (defaultExtension.empty()) defaultExtension = ext;
      if (!pattern.empty()) pattern += L';';
      pattern += L"*." + ext;
    }
    at = end + 1;
  }
  // The filter is one description/pattern pair, ended by an extra terminator. An empty list passes
  // no filter at all.
  std::wstring filter = pattern + L'\0' + pattern + L'\0' + L'\0';
  std::vector<wchar_t> path(1024, L'\0');
  const std::wstring initial = Wide(file.c_str());
  // The initial name is cut to 1023 characters, so the buffer always ends in a terminator.
  initial.copy(path.data(), path.size() - 1);
  std::string startDir = dir;
  // An empty start folder falls back to the user folder, which is the desktop.
  if (startDir.empty()) GetUserFolder(startDir);
  const std::wstring wideDir = Wide(startDir.c_str());

  OPENFILENAMEW ofn{};
  ofn.lStructSize = sizeof(ofn);
  ofn.hwndOwner = static_cast<HWND>(window);
  ofn.lpstrFilter = pattern.empty() ? nullptr : filter.c_str();
  ofn.lpstrFile = path.data();
  ofn.nMaxFile = DWORD(path.size() - 1);
  ofn.lpstrInitialDir = wideDir.empty() ? nullptr : wideDir.c_str();
  ofn.lpstrDefExt = defaultExtension.empty() ? nullptr : defaultExtension.c_str();
  BOOL chosen;
  if (action == kFileSave) {
    ofn.Flags = OFN_OVERWRITEPROMPT | OFN_NOREADONLYRETURN | OFN_EXPLORER;
    chosen = GetSaveFileNameW(&ofn);
  } else {
    ofn.Flags = OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST | OFN_EXPLORER;
    chosen = GetOpenFileNameW(&ofn);
  }
  // A cancelled dialog leaves file and dir unchanged.
  if (!chosen) return;
  const std::wstring full(path.data());
  wchar_t drive[_MAX_DRIVE] = L"", folder[_MAX_DIR] = L"";
  // The chosen folder is rebuilt from the drive and directory parts, and it keeps its trailing
  // backslash.
  _wsplitpath_s(full.c_str(), drive, _MAX_DRIVE, folder, _MAX_DIR, nullptr, 0, nullptr, 0);
  dir = Utf8((std::wstring(drive) + folder).c_str());
  file = Utf8(full.c_str());
}

bool IGraphicsWin::ChooseColor(Color& color, const char* prompt) {
  if (!window) return false;
  // Sixteen custom colour slots persist across calls on this surface, starting as white.
  if (!customColors) {
    customColors.reset(new unsigned long[16]);
    for (int i = 0; i < 16; ++i)
      customColors[i] = RGB(255, 255, 255);
  }
  const std::wstring title = Wide(prompt);
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof(cc);
  cc.hwndOwner = static_cast<HWND>(window);
  cc.rgbResult = ColorRef(color);
  cc.lpCustColors = reinterpret_cast<COLORREF*>(customColors.get());
  cc.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_SOLIDCOLOR | CC_RGBINIT | CC_ENABLEHOOK;
  cc.lpfnHook = &ColorHook;
  cc.lCustData = title.empty() ? 0 : reinterpret_cast<LPARAM>(title.c_str());
  if (!ChooseColorW(&cc)) return false;
  // Only red, green and blue are written back; alpha keeps its previous value.
  color.R = GetRValue(cc.rgbResult);
  color.G = GetGValue(cc.rgbResult);
  color.B = GetBValue(cc.rgbResult);
  return true;
}

bool IGraphicsWin::OpenWebAddress(const char* address, const char* title, const char* confirmation,
                                  const char* error) {
  HWND owner = static_cast<HWND>(MainWindow());
  const std::wstring caption = Wide(title);
  if (confirmation &&
      MessageBoxW(owner, Wide(confirmation).c_str(), caption.c_str(), MB_YESNO) != IDYES)
    return false;
  DWORD state = 0;
  // The address opens only when a connection is reported. ShellExecute results above 32 mean
  // success, and anything else falls through to the error box.
  if (address && InternetGetConnectedState(&state, 0)) {
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(owner, L"open", Wide(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result > 32) return true;
  }
  if (error) MessageBoxW(owner, Wide(error).c_str(), caption.c_str(), MB_OK);
  return false;
}

// ---- folders, cursor, images ----

void IGraphicsWin::GetHostFolder(std::string& folder) {
  folder = FolderOfModule(nullptr);
}

void IGraphicsWin::GetModuleFolder(std::string& folder) {
  folder = FolderOfModule(static_cast<HMODULE>(instance));
}

void IGraphicsWin::GetUserFolder(std::string& folder) {
  wchar_t path[MAX_PATH] = L"";
  // The user folder here is the desktop folder, and it ends with a backslash.
  if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_DESKTOP, FALSE)) {
    folder.clear();
    return;
  }
  folder = Utf8(path);
  if (!folder.empty() && folder.back() != '\\') folder += '\\';
}

void IGraphicsWin::HideCursor() {
  // The guard keeps ShowCursor's display counter changing once per hide and restore pair. The
  // saved screen position is restored by RestoreCursor.
  if (cursorHidden) return;
  POINT p{};
  GetCursorPos(&p);
  cursorX = p.x;
  cursorY = p.y;
  ShowCursor(FALSE);
  cursorHidden = true;
}

void IGraphicsWin::RestoreCursor() {
  if (!cursorHidden) return;
  SetCursorPos(cursorX, cursorY);
  ShowCursor(TRUE);
  cursorHidden = false;
}

LICE_IBitmap* IGraphicsWin::LoadImageResource(int number, const char* fileName) {
  if (!EndsWithPng(fileName)) return nullptr;
  HMODULE module = static_cast<HMODULE>(instance);
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(number), L"PNG");
  if (!found) return nullptr;
  const DWORD size = SizeofResource(module, found);
  // A resource of 7 bytes or fewer is not loaded, and nullptr is returned.
  HGLOBAL loaded = size > 7 ? LoadResource(module, found) : nullptr;
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return nullptr;
  // Resource data stays mapped while the module is loaded, as long as the
  // image cache that keeps the bitmap.
  return LICE_PngImage::Create(static_cast<const unsigned char*>(bytes), size_t(size),
                               kPlaceholderColor, nullptr);
}
