/*
 * Base for small modal dialogs on the editor's X connection: a fixed-size top-level window painted
 * entirely from an off-screen LICE canvas. The constructor places, decorates and maps the window.
 * HandleEvent turns X events into Cancel, focus, Tab cycling through the buttons and the OnKey,
 * OnButton and OnPress hooks, and repaints with Paint and then Show while the dialog is not Done.
 * Fill, Frame, Text and PaintButtons are the drawing helpers; all of them draw into canvas.
 */
#include "editor/X11DialogWindow.h"

#include "editor/IGraphics.h"
#include "editor/LiceDraw.h"
#include "editor/LiceFont.h"
#include "editor/X11EditorWindow.h"
#include "editor/X11KeyText.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr LICE_pixel kButtonFace = LICE_RGBA(250, 250, 250, 255);
constexpr LICE_pixel kButtonBorder = LICE_RGBA(140, 140, 140, 255);
constexpr LICE_pixel kFocusBorder = LICE_RGBA(51, 110, 204, 255);
constexpr LICE_pixel kInk = LICE_RGBA(0, 0, 0, 255);

} // namespace

X11DialogWindow::X11DialogWindow(X11EditorWindow& owner, const char* title, int w, int h)
    : editor(owner),
      style(13, Color(255, 0, 0, 0), "Verdana", TextStyle::kStyleNormal, TextStyle::kAlignNear),
      width(w), height(h), opened(std::chrono::steady_clock::now()) {
  X11Connection& c = editor.Connection();
  Display* d = c.Get();
  canvas.SetSize(width, height);
  int x = 0, y = 0;
  editor.ToRoot(0, 0, x, y);
  // Centres the dialog on a 1024 x 600 area that starts at the editor's origin, then clamps it to
  // the screen: a 300 x 200 dialog over an editor at (100, 50) goes to (462, 250).
  x += (1024 - width) / 2;
  y += (600 - height) / 2;
  x = std::max(0, std::min(x, editor.ScreenWidth() - width));
  y = std::max(0, std::min(y, editor.ScreenHeight() - height));
  XSetWindowAttributes attributes{};
  // With no background pixmap the server does not clear exposed areas before Show repaints them.
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;
  attributes.colormap = editor.Raster().GetColormap();
  attributes.event_mask =
      ExposureMask | KeyPressMask | ButtonPressMask | StructureNotifyMask | FocusChangeMask;
  const int screen = DefaultScreen(d);
  // Uses the raster's visual, depth and colormap so that Put can copy the canvas to the window.
  window = XCreateWindow(d, RootWindow(d, screen), x, y, unsigned(width), unsigned(height), 0,
                         editor.Raster().Depth(), InputOutput, editor.Raster().GetVisual(),
                         CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &attributes);
  // Watched so that a BadWindow about it marks the editor gone.
  c.Watch(window);
  XStoreName(d, window, title ? title : "");
  Atom utf8 = c.Intern("UTF8_STRING");
  const std::string name = title ? title : "";
  // _NET_WM_NAME carries the title as UTF-8; XStoreName above sets the plain name.
  XChangeProperty(d, window, c.Intern("_NET_WM_NAME"), utf8, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(name.data()), int(name.size()));
  Atom type = c.Intern("_NET_WM_WINDOW_TYPE_DIALOG");
  // Marks the window as a modal dialog, made transient for the host's top-level window when that
  // is known.
  XChangeProperty(d, window, c.Intern("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&type), 1);
  Atom modal = c.Intern("_NET_WM_STATE_MODAL");
  XChangeProperty(d, window, c.Intern("_NET_WM_STATE"), XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&modal), 1);
  if (editor.HostTopLevel()) XSetTransientForHint(d, window, editor.HostTopLevel());
  deleteWindow = c.Intern("WM_DELETE_WINDOW");
  // The window manager's close button then arrives as a ClientMessage, which HandleEvent turns
  // into Cancel.
  XSetWMProtocols(d, window, &deleteWindow, 1);
  XSizeHints hints{};
  hints.flags = PPosition | PMinSize | PMaxSize;
  hints.x = x;
  hints.y = y;
  // Minimum equal to maximum asks the window manager for a fixed size.
  hints.min_width = hints.max_width = width;
  hints.min_height = hints.max_height = height;
  XSetWMNormalHints(d, window, &hints);
  gc = XCreateGC(d, window, 0, nullptr);
  XMapRaised(d, window);
}

X11DialogWindow::~X11DialogWindow() {
  X11Connection& c = editor.Connection();
  // On a broken connection no requests are sent, but the window is still unwatched.
  if (!c.Broken()) {
    if (gc) XFreeGC(c.Get(), gc);
    XDestroyWindow(c.Get(), window);
    // The destroy is processed, and any error it raises is recorded, before the window leaves the
    // watched list.
    c.Sync();
  }
  c.Unwatch(window);
}

void X11DialogWindow::Cancel() {
  // Runs the cancel hook before marking the dialog done.
  OnCancelled();
  done = true;
}

void X11DialogWindow::TakeFocus() {
  X11Connection& c = editor.Connection();
  XSetInputFocus(c.Get(), window, RevertToParent, CurrentTime);
  // Focus counts as taken only when the server reported no error; the next click retries.
  focused = c.Sync() == 0;
}

void X11DialogWindow::Poll() {
  // A dialog not mapped within five seconds of opening is cancelled.
  if (!mapped && std::chrono::steady_clock::now() - opened > std::chrono::seconds(5)) Cancel();
}

void X11DialogWindow::HandleEvent(XEvent& event) {
  switch (event.type) {
  case Expose:
    // Only the last Expose of a series copies the canvas; no repaint is needed, since the canvas
    // still holds the last frame.
    if (event.xexpose.count == 0) Show();
    break;
  case MapNotify:
    mapped = true;
    // Show does nothing before this point, so the first frame is painted once the window is
    // mapped.
    TakeFocus();
    Paint();
    Show();
    break;
  case ClientMessage:
    if (Atom(event.xclient.data.l[0]) == deleteWindow) Cancel();
    break;
  case DestroyNotify:
    Cancel();
    break;
  case KeyPress: {
    char bytes[32];
    KeySym sym = NoSymbol;
    const int n = XLookupString(&event.xkey, bytes, sizeof(bytes), &sym, nullptr);
    if (sym == XK_Tab || sym == XK_ISO_Left_Tab) {
      if (!buttons.empty()) {
        const int step = (sym == XK_ISO_Left_Tab || (event.xkey.state & ShiftMask)) ? -1 : 1;
        // Wraps both ways: with 3 buttons, Shift+Tab from button 0 gives (0 - 1 + 3) % 3 = 2.
        focusedButton = (focusedButton + step + int(buttons.size())) % int(buttons.size());
      }
      Paint();
      Show();
      break;
    }
    // XLookupString's Latin-1 bytes are converted to UTF-8 for the hook.
    OnKey(sym, Latin1ToUtf8(bytes, n), event.xkey.state);
    if (!Done()) {
      Paint();
      Show();
    }
    break;
  }
  case ButtonPress: {
    const XButtonEvent& b = event.xbutton;
    if (!focused) TakeFocus();
    // A double click is a second Button1 press within 400 ms and 4 pixels of the last press;
    // lastClick then resets to 0, so a third press starts over.
    const bool isDouble = b.button == Button1 && lastClick && b.time - lastClick <= 400 &&
                          std::abs(b.x - lastClickX) <= 4 && std::abs(b.y - lastClickY) <= 4;
    lastClick = isDouble ? 0 : b.time;
    lastClickX = b.x;
    lastClickY = b.y;
    // A left click on a button goes to OnButton and never reaches OnPress.
    if (b.button == Button1)
      for (const Button& button : buttons)
        if (button.rect.Contains(b.x, b.y)) {
          OnButton(button.id);
          if (!Done()) {
            Paint();
            Show();
          }
          return;
        }
    OnPress(b.x, b.y, int(b.button), isDouble);
    if (!Done()) {
      Paint();
      Show();
    }
    break;
  }
  default:
    break;
  }
}

void X11DialogWindow::OnPress(int, int, int, bool) {}

void X11DialogWindow::Fill(const Rect& r, LICE_pixel color) {
  LICE_FillRect(&canvas, r.L, r.T, r.W(), r.H(), color, 1.0f, LICE_BLIT_MODE_COPY);
}

void X11DialogWindow::Frame(const Rect& r, LICE_pixel color) {
  // Four 1-pixel lines along the inside of r, whose right and bottom edges are exclusive.
  LICE_Line(&canvas, r.L, r.T, r.R - 1, r.T, color, 1.0f, LICE_BLIT_MODE_COPY, false);
  LICE_Line(&canvas, r.L, r.B - 1, r.R - 1, r.B - 1, color, 1.0f, LICE_BLIT_MODE_COPY, false);
  LICE_Line(&canvas, r.L, r.T, r.L, r.B - 1, color, 1.0f, LICE_BLIT_MODE_COPY, false);
  LICE_Line(&canvas, r.R - 1, r.T, r.R - 1, r.B - 1, color, 1.0f, LICE_BLIT_MODE_COPY, false);
}

int X11DialogWindow::LineHeight() {
  LICE_CachedFont* font = IGraphics::FontFor(style);
  // 14 pixels is assumed when no font is available.
  return font ? font->LineHeight() : 14;
}

int X11DialogWindow::TextWidth(const std::string& text) {
  LICE_CachedFont* font = IGraphics::FontFor(style);
  if (!font || text.empty()) return 0;
  LICE_TextRect r{0, 0, 0, 0};
  // LICE_DT_CALCRECT measures into r; no bitmap is passed.
  font->DrawText(nullptr, text.c_str(), int(text.size()), &r, LICE_DT_CALCRECT | LICE_DT_NOCLIP);
  return r.right - r.left;
}

void X11DialogWindow::Text(const std::string& text, const Rect& r, LICE_pixel color, int align) {
  LICE_CachedFont* font = IGraphics::FontFor(style);
  if (!font || text.empty()) return;
  std::string shown = text;
  // Drops whole UTF-8 characters from the end until the text fits: continuation bytes (10xxxxxx)
  // are stepped back over to the lead byte, which is cut too.
  while (!shown.empty() && TextWidth(shown) > r.W()) {
    size_t cut = shown.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(shown[cut]) & 0xC0) == 0x80)
      --cut;
    shown.resize(cut);
  }
  font->SetFontColor(color);
  const int w = TextWidth(shown);
  int x = r.L;
  // align 0 keeps the left edge, 1 centres and 2 right-aligns.
  if (align == 1) x = r.L + (r.W() - w) / 2;
  if (align == 2) x = r.R - w;
  const int top = r.T + (r.H() - font->LineHeight()) / 2;
  // Drawing into a sub-bitmap of r clips glyphs to it, so the coordinates are relative to r's
  // top-left corner.
  LICE_SubBitmap clip(&canvas, r.L, r.T, r.W(), r.H());
  LICE_TextRect tr{x - r.L, top - r.T, x - r.L + w + 1, top - r.T + font->LineHeight()};
  font->DrawText(&clip, shown.c_str(), int(shown.size()), &tr, LICE_DT_NOCLIP);
}

void X11DialogWindow::PaintButtons() {
  for (size_t i = 0; i < buttons.size(); ++i) {
    const Button& b = buttons[i];
    Fill(b.rect, kButtonFace);
    // The focused button gets a second, inner border line.
    Frame(b.rect, int(i) == focusedButton ? kFocusBorder : kButtonBorder);
    if (int(i) == focusedButton)
      Frame(Rect(b.rect.L + 1, b.rect.T + 1, b.rect.R - 1, b.rect.B - 1), kFocusBorder);
    Text(b.label, b.rect, kInk, 1);
  }
}

void X11DialogWindow::Show() {
  // Nothing reaches the window before MapNotify.
  if (!mapped) return;
  editor.Raster().Put(editor.Connection().Get(), window, gc, &canvas, 0, 0, width, height);
}
