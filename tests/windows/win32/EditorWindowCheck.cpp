// editor_window_check PLUGIN.dll OUTDIR: a tiny Windows host that opens the
// plug-in's editor inside a top-level window of its own and drives it with
// window messages, as a user would with the mouse and keyboard: the picture
// in the window against the plug-in's own drawing of the page, a knob drag, a
// wheel step, a switch click, the about tab, a key the editor does not take,
// the program menu, the name entry box, closing and reopening. Prints one line
// per check and "N passed, M failed"; exits 1 when any failed. The pictures
// are written to OUTDIR as BMP files for a look.
#include "frame/VstAbi.h"
#include "synth/ParamIds.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

int passed = 0, failed = 0;

void Check(bool ok, const std::string& what) {
  std::printf("%s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  std::fflush(stdout);
  (ok ? passed : failed)++;
}

// What the plug-in told its host.
struct HostLog {
  int automated = -1; // last automated parameter
  float automatedValue = -1.0f;
  int automateCount = 0;
  int beginEdits = 0, endEdits = 0;
};
HostLog hostLog;

intptr_t HostCallback(vst::AEffect*, int32_t opcode, int32_t index, intptr_t, void*, float opt) {
  switch (opcode) {
  case vst::audioMasterAutomate:
    hostLog.automated = index;
    hostLog.automatedValue = opt;
    ++hostLog.automateCount;
    return 0;
  case vst::audioMasterVersion:
    return 2400;
  case vst::audioMasterBeginEdit:
    ++hostLog.beginEdits;
    return 1;
  case vst::audioMasterEndEdit:
    ++hostLog.endEdits;
    return 1;
  default:
    return 0;
  }
}

// Key presses that reached the host's own window.
std::vector<WPARAM> hostKeys;

LRESULT CALLBACK HostWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN) hostKeys.push_back(wParam);
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Runs the message loop for `ms` milliseconds.
void Pump(DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  do {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageW(&msg);
    }
    Sleep(5);
  } while (int(end - GetTickCount()) > 0);
}

// Runs the message loop until `done` answers true or `ms` milliseconds have
// passed; the answer of the last try.
template <class Done> bool PumpUntil(Done done, DWORD ms) {
  const DWORD end = GetTickCount() + ms;
  for (;;) {
    Pump(50);
    if (done()) return true;
    if (int(end - GetTickCount()) <= 0) return false;
  }
}

struct Picture {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels; // 0xAARRGGBB, rows top-down
};

// What the window shows now, read back from its device context.
Picture Capture(HWND window, int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  p.pixels.assign(size_t(width) * size_t(height), 0);
  HDC source = GetDC(window);
  HDC memory = CreateCompatibleDC(source);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP section = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(memory, section);
  BitBlt(memory, 0, 0, width, height, source, 0, 0, SRCCOPY);
  GdiFlush();
  std::memcpy(p.pixels.data(), bits, p.pixels.size() * 4);
  SelectObject(memory, old);
  DeleteObject(section);
  DeleteDC(memory);
  ReleaseDC(window, source);
  return p;
}

// The plug-in's own drawing of an editor page (its snapshot request).
Picture Snapshot(vst::AEffect* effect, int page, int width, int height) {
  Picture p;
  p.width = width;
  p.height = height;
  p.pixels.assign(size_t(width) * size_t(height), 0);
  vst::EditorSnapshot request{width, height, p.pixels.data()};
  if (effect->dispatcher(effect, vst::effVendorSpecific, vst::kEditorSnapshot, page, &request,
                         0.0f) != 1)
    p.pixels.clear();
  return p;
}

// Pixels whose colour differs (alpha is not shown by a window).
int Differences(const Picture& a, const Picture& b) {
  if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return -1;
  int n = 0;
  for (size_t i = 0; i < a.pixels.size(); ++i)
    if ((a.pixels[i] ^ b.pixels[i]) & 0x00FFFFFFu) ++n;
  return n;
}

void WriteBmp(const std::string& path, const Picture& p) {
  if (p.pixels.empty()) return;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  const uint32_t data = uint32_t(p.pixels.size() * 4);
  BITMAPFILEHEADER file{};
  BITMAPINFOHEADER info{};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + data;
  info.biSize = sizeof(info);
  info.biWidth = p.width;
  info.biHeight = -p.height;
  info.biPlanes = 1;
  info.biBitCount = 32;
  info.biCompression = BI_RGB;
  std::fwrite(&file, sizeof(file), 1, f);
  std::fwrite(&info, sizeof(info), 1, f);
  std::fwrite(p.pixels.data(), 1, data, f);
  std::fclose(f);
}

LPARAM At(int x, int y) {
  return MAKELPARAM(x, y);
}

// A left-button drag from (x, y) by (dx, dy) in small steps.
void Drag(HWND editor, int x, int y, int dx, int dy) {
  SendMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
  for (int i = 1; i <= 10; ++i)
    SendMessageW(editor, WM_MOUSEMOVE, MK_LBUTTON, At(x + dx * i / 10, y + dy * i / 10));
  SendMessageW(editor, WM_LBUTTONUP, 0, At(x + dx, y + dy));
}

void Click(HWND editor, int x, int y) {
  SendMessageW(editor, WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
  SendMessageW(editor, WM_LBUTTONUP, 0, At(x, y));
}

std::string ProgramName(vst::AEffect* effect) {
  char name[256] = "";
  effect->dispatcher(effect, vst::effGetProgramName, 0, 0, name, 0.0f);
  return name;
}

float Parameter(vst::AEffect* effect, int index) {
  return effect->getParameter(effect, index);
}

} // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: editor_window_check PLUGIN.dll OUTDIR\n");
    return 2;
  }
  char outDir[MAX_PATH * 4] = "";
  WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, outDir, sizeof outDir, nullptr, nullptr);
  const std::string out = std::string(outDir) + "\\";

  HMODULE module = LoadLibraryW(argv[1]);
  Check(module != nullptr, "the module loads");
  if (!module) return 1;
  using Entry = vst::AEffect* (*)(vst::HostCallback);
  auto entry =
      reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(module, "VSTPluginMain")));
  vst::AEffect* effect = entry ? entry(&HostCallback) : nullptr;
  Check(effect && effect->magic == vst::kEffectMagic, "VSTPluginMain gives an effect");
  if (!effect) return 1;
  auto dispatch = [effect](int32_t opcode, int32_t index = 0, intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  };
  dispatch(vst::effOpen);
  dispatch(vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
  dispatch(vst::effSetBlockSize, 0, 512);
  dispatch(vst::effMainsChanged, 0, 1);

  vst::ERect* rect = nullptr;
  dispatch(vst::effEditGetRect, 0, 0, &rect);
  const int width = rect ? rect->right - rect->left : 0;
  const int height = rect ? rect->bottom - rect->top : 0;
  Check(width == 1024 && height == 760, "the editor is 1024 x 760");

  WNDCLASSW wc{};
  wc.lpfnWndProc = &HostWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"ThudTestHost";
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  RegisterClassW(&wc);
  RECT frame{0, 0, width, height};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  HWND host = CreateWindowExW(0, L"ThudTestHost", L"Editor check", WS_OVERLAPPEDWINDOW, 0, 0,
                              frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                              wc.hInstance, nullptr);
  ShowWindow(host, SW_SHOWNORMAL);
  Pump(200);

  Check(dispatch(vst::effEditOpen, 0, 0, host) == 1, "the editor opens in the host's window");
  HWND editor = FindWindowExW(host, nullptr, L"IPlugWndClass", nullptr);
  Check(editor != nullptr, "its window is a child of class IPlugWndClass");
  if (!editor) return 1;
  RECT client{};
  GetClientRect(editor, &client);
  Check(client.right == width && client.bottom == height, "the child window has the editor size");
  Pump(500);

  // The picture in the window is the page the plug-in draws without one. The
  // snapshot brings the read-outs up to date and marks everything dirty, so
  // the window repaints all of it with the same values within a few ticks.
  const Picture synthSnapshot = Snapshot(effect, 0, width, height);
  Picture synthWindow;
  PumpUntil(
      [&] {
        synthWindow = Capture(editor, width, height);
        return Differences(synthWindow, synthSnapshot) == 0;
      },
      10000);
  WriteBmp(out + "window-synth.bmp", synthWindow);
  WriteBmp(out + "snapshot-synth.bmp", synthSnapshot);
  const int synthDiff = Differences(synthWindow, synthSnapshot);
  Check(synthDiff == 0, "the window shows the synth page as drawn headless (" +
                            std::to_string(synthDiff) + " pixels differ)");

  // Dragging the cutoff knob (40 x 40 at 551, 233) upwards raises the cutoff.
  const int cutoff = Grindwerk::kFilterCutoff;
  dispatch(vst::effSetProgram, 0, 0);
  effect->setParameter(effect, cutoff, 0.5f);
  Pump(100);
  hostLog = HostLog();
  Drag(editor, 571, 253, 0, -40);
  Pump(100);
  Check(Parameter(effect, cutoff) > 0.55f, "dragging the cutoff knob up raises Cutoff (" +
                                               std::to_string(Parameter(effect, cutoff)) + ")");
  Check(hostLog.automated == cutoff && hostLog.automateCount > 0,
        "the host is told of the change as automation");
  Check(hostLog.beginEdits == 1 && hostLog.endEdits == 1, "one begin and one end of edit");

  // One wheel notch down over the knob lowers it.
  const float beforeWheel = Parameter(effect, cutoff);
  POINT screen{571, 253};
  ClientToScreen(editor, &screen);
  SendMessageW(editor, WM_MOUSEWHEEL, MAKEWPARAM(0, WORD(-WHEEL_DELTA)), At(screen.x, screen.y));
  Pump(100);
  Check(Parameter(effect, cutoff) < beforeWheel, "a wheel notch down lowers Cutoff");

  // The filter switch (488, 201) toggles on a click.
  const int filterOn = Grindwerk::kFilterOn;
  const float switchBefore = Parameter(effect, filterOn);
  Click(editor, 498, 206);
  Pump(100);
  Check(Parameter(effect, filterOn) != switchBefore, "clicking the filter switch toggles it");

  // A key the editor does not take reaches the host's top window.
  hostKeys.clear();
  SendMessageW(editor, WM_KEYDOWN, VK_F1, 0);
  Check(hostKeys.size() == 1 && hostKeys[0] == VK_F1, "F1 is passed on to the host's window");

  // The about tab shows the about page, as drawn headless.
  Click(editor, 550, 735);
  const Picture aboutSnapshot = Snapshot(effect, 1, width, height);
  Picture aboutWindow;
  PumpUntil(
      [&] {
        aboutWindow = Capture(editor, width, height);
        return Differences(aboutWindow, aboutSnapshot) == 0;
      },
      10000);
  WriteBmp(out + "window-about.bmp", aboutWindow);
  const int aboutDiff = Differences(aboutWindow, aboutSnapshot);
  Check(aboutDiff == 0, "after a click on the about tab the window shows the about page (" +
                            std::to_string(aboutDiff) + " pixels differ)");
  Click(editor, 465, 735); // back to the synth page
  Pump(300);

  // The program menu (a click on the preset field) picks the second entry:
  // the keys wait in the queue for the menu's own loop.
  dispatch(vst::effSetProgram, 0, 0);
  Pump(100);
  PostMessageW(editor, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageW(editor, WM_KEYDOWN, VK_DOWN, 0);
  PostMessageW(editor, WM_KEYDOWN, VK_RETURN, 0);
  Click(editor, 590, 500);
  PumpUntil([&] { return dispatch(vst::effGetProgram) == 1; }, 3000);
  Check(dispatch(vst::effGetProgram) == 1, "the program menu selects program 2 (" +
                                               std::to_string(dispatch(vst::effGetProgram)) + ")");

  // A right click on the preset field opens a box for the program's name;
  // Enter commits what was typed.
  SendMessageW(editor, WM_RBUTTONDOWN, MK_RBUTTON, At(590, 500));
  SendMessageW(editor, WM_RBUTTONUP, 0, At(590, 500));
  HWND box = FindWindowExW(editor, nullptr, L"EDIT", nullptr);
  Check(box != nullptr, "a right click on the preset field opens a text box");
  if (box) {
    SetWindowTextW(box, L"Kick \u00c4rger");
    SendMessageW(box, WM_KEYDOWN, VK_RETURN, 0);
    PumpUntil([&] { return FindWindowExW(editor, nullptr, L"EDIT", nullptr) == nullptr; }, 3000);
    Check(FindWindowExW(editor, nullptr, L"EDIT", nullptr) == nullptr,
          "Enter closes the box on the next tick");
    Check(ProgramName(effect) == "Kick \xc3\x84rger",
          "the program takes the typed name (" + ProgramName(effect) + ")");
  }

  // Closing removes the window; reopening makes a new one.
  Check(dispatch(vst::effEditClose) == 1, "the editor closes");
  Check(!IsWindow(editor), "its window is gone");
  WNDCLASSW probe{};
  Check(!GetClassInfoW(GetModuleHandleW(argv[1]), L"IPlugWndClass", &probe),
        "the window class is unregistered with no editor open");
  Check(dispatch(vst::effEditOpen, 0, 0, host) == 1, "the editor opens again");
  editor = FindWindowExW(host, nullptr, L"IPlugWndClass", nullptr);
  const Picture againSnapshot = Snapshot(effect, 0, width, height);
  Picture again;
  PumpUntil(
      [&] {
        again = Capture(editor, width, height);
        return Differences(again, againSnapshot) == 0;
      },
      10000);
  Check(editor && Differences(again, againSnapshot) == 0,
        "reopened, it shows the synth page with the new name");
  dispatch(vst::effEditClose);
  dispatch(vst::effMainsChanged, 0, 0);
  dispatch(vst::effClose);
  DestroyWindow(host);
  FreeLibrary(module);

  std::printf("%d passed, %d failed\n", passed, failed);
  return failed ? 1 : 0;
}
