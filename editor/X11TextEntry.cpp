/*
 * A single-line text editor in its own child X window, painted into an offscreen bitmap and copied
 * to the window with the shared raster. Keys reach Key either from X KeyPress events in
 * HandleEvent or from the host through HostKey, which maps virtual keys to keysyms; Key edits the
 * UTF-8 text and caret, sets the commit or cancel state and repaints. The caret is a byte index
 * kept on code-point boundaries by PreviousChar and NextChar. The constructor creates the window
 * and asks for the keyboard focus; the destructor hands the focus back to the window that had it.
 */
#include "editor/X11TextEntry.h"

#include "editor/IGraphics.h"
#include "editor/LiceDraw.h"
#include "editor/LiceFont.h"
#include "editor/X11Connection.h"
#include "editor/X11KeyText.h"
#include "editor/X11Raster.h"
#include "frame/VstAbi.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>

namespace {

// A UTF-8 continuation byte has the bit pattern 10xxxxxx.
bool Continuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Counts code points by skipping continuation bytes: the 2-byte "é" counts as 1.
size_t CountChars(const std::string& s) {
  size_t n = 0;
  for (char c : s)
    n += !Continuation(c);
  return n;
}

// Start of the code point before `at`; at 0 it stays 0.
size_t PreviousChar(const std::string& s, size_t at) {
  if (at == 0) return 0;
  --at;
  while (at > 0 && Continuation(s[at]))
    --at;
  return at;
}

// Byte index just past the code point at `at`, never beyond the end.
size_t NextChar(const std::string& s, size_t at) {
  if (at >= s.size()) return s.size();
  ++at;
  while (at < s.size() && Continuation(s[at]))
    ++at;
  return at;
}

} // namespace

X11TextEntry::X11TextEntry(X11Connection& c, const X11Raster& r, Window parent, const Rect& bounds,
                           const TextStyle& textStyle, const char* initial, int maxLength,
                           IControl* owner)
    : connection(c), raster(r), rect(bounds), style(textStyle), text(initial ? initial : ""),
      maxChars(std::max(maxLength, 1)), control(owner) {
  Display* d = connection.Get();
  caret = text.size();
  // At least 1 pixel each way, as X refuses a window of zero width or height.
  const int w = std::max(rect.W() + 1, 1), h = std::max(rect.H() + 1, 1);
  canvas.SetSize(w, h);
  XSetWindowAttributes attributes{};
  // No background, so the server does not clear the window before each Expose repaint.
  attributes.background_pixmap = None;
  attributes.event_mask =
      ExposureMask | KeyPressMask | FocusChangeMask | ButtonPressMask | StructureNotifyMask;
  // The entry's visual may differ from the parent's, and X accepts such a window only with a
  // matching colormap and an explicit border pixel.
  attributes.colormap = raster.GetColormap();
  attributes.border_pixel = 0;
  window = XCreateWindow(d, parent, rect.L, rect.T, unsigned(w), unsigned(h), 0, raster.Depth(),
                         InputOutput, raster.GetVisual(),
                         CWBackPixmap | CWEventMask | CWColormap | CWBorderPixel, &attributes);
  connection.Watch(window);
  gc = XCreateGC(d, window, 0, nullptr);
  int revert = 0;
  // Remembers who had the focus before taking it, for the destructor to restore.
  XGetInputFocus(d, &previousFocus, &revert);
  XMapRaised(d, window);
  TakeFocus();
}

X11TextEntry::~X11TextEntry() {
  Display* d = connection.Get();
  // Gives the focus back only if the entry still held it and the old holder is a real window (not
  // None or PointerRoot) that still exists.
  if (focused && previousFocus > PointerRoot && connection.Exists(previousFocus))
    XSetInputFocus(d, previousFocus, RevertToParent, CurrentTime);
  if (gc) XFreeGC(d, gc);
  XDestroyWindow(d, window);
  connection.Sync();
  connection.Unwatch(window);
}

void X11TextEntry::TakeFocus() {
  // A window that is not viewable yet refuses the focus: tried again when it
  // is mapped.
  XSetInputFocus(connection.Get(), window, RevertToParent, CurrentTime);
  // The focus counts as taken only when Sync returns 0; otherwise MapNotify and clicks try again.
  focused = connection.Sync() == 0;
}

int X11TextEntry::TextWidth(const std::string& s) {
  LICE_CachedFont* font = IGraphics::FontFor(style);
  if (!font || s.empty()) return 0;
  LICE_TextRect r{0, 0, 0, 0};
  // LICE_DT_CALCRECT fills the rectangle without drawing, so no bitmap is needed.
  font->DrawText(nullptr, s.c_str(), int(s.size()), &r, LICE_DT_CALCRECT | LICE_DT_NOCLIP);
  return r.right - r.left;
}

void X11TextEntry::Paint() {
  const int w = canvas.Width(), h = canvas.Height();
  // Alpha is forced to 0xFF so both colours are opaque.
  const LICE_pixel bg = style.textEntryBackground.Packed() | 0xFF000000u;
  const LICE_pixel fg = style.textEntryForeground.Packed() | 0xFF000000u;
  LICE_Clear(&canvas, bg);
  LICE_CachedFont* font = IGraphics::FontFor(style);
  const int pad = 2;
  const int width = TextWidth(text);
  int x = pad;
  if (style.align == TextStyle::kAlignCenter)
    x = (w - width) / 2;
  else if (style.align == TextStyle::kAlignFar)
    x = w - pad - width;
  // Keep the caret inside the box when the text is wider.
  const int caretAt = TextWidth(text.substr(0, caret));
  // With w = 50 and the caret 80 pixels in, x = min(2, 50 - 3 - 80) = -33, putting the caret at
  // 47, inside the right pad; with the caret at 0, x stays 2.
  if (width > w - 2 * pad) x = std::min(pad, w - pad - 1 - caretAt);
  const int lineHeight = font ? font->LineHeight() : h;
  const int top = (h - lineHeight) / 2;
  LICE_pixel textColor = fg;
  // A full selection is drawn inverted: a foreground bar with the text in the background colour.
  if (allSelected && !text.empty()) {
    LICE_FillRect(&canvas, x, std::max(top, 0), width, std::min(lineHeight, h), fg, 1.0f,
                  LICE_BLIT_MODE_COPY);
    textColor = bg;
  }
  if (font && !text.empty()) {
    font->SetFontColor(textColor);
    LICE_TextRect r{x, top, x + width + 1, top + lineHeight};
    font->DrawText(&canvas, text.c_str(), int(text.size()), &r, LICE_DT_NOCLIP);
  }
  // The caret is hidden while all text is selected, and its line stays 1 pixel inside the top and
  // bottom.
  if (!allSelected || text.empty()) {
    const int cx = x + caretAt;
    LICE_Line(&canvas, cx, std::max(top, 1), cx, std::min(top + lineHeight, h - 2), fg, 1.0f,
              LICE_BLIT_MODE_COPY, false);
  }
  raster.Put(connection.Get(), window, gc, &canvas, 0, 0, w, h);
}

void X11TextEntry::Insert(const std::string& typed) {
  // Empty input changes nothing, not even the selection.
  if (typed.empty()) return;
  if (allSelected) {
    text.clear();
    caret = 0;
    allSelected = false;
  }
  for (size_t i = 0; i < typed.size();) {
    const size_t next = NextChar(typed, i);
    // Stops at maxChars code points: with maxChars 3, text "ab" and typed "cd", only "c" is
    // inserted.
    if (CountChars(text) >= size_t(maxChars)) break;
    text.insert(caret, typed.substr(i, next - i));
    caret += next - i;
    i = next;
  }
}

void X11TextEntry::Key(KeySym sym, const std::string& typed, bool ctrl) {
  switch (sym) {
  case XK_Return:
  case XK_KP_Enter:
    // Enter and Escape only set the state for the editor window and return without repainting.
    state = kCommit;
    return;
  case XK_Escape:
    state = kCancel;
    return;
  case XK_BackSpace:
  case XK_Delete:
  case XK_KP_Delete:
    // With all text selected, Backspace and Delete both empty the text.
    if (allSelected) {
      text.clear();
      caret = 0;
    } else if (sym == XK_BackSpace && caret > 0) {
      const size_t from = PreviousChar(text, caret);
      text.erase(from, caret - from);
      caret = from;
    } else if (sym != XK_BackSpace && caret < text.size()) {
      text.erase(caret, NextChar(text, caret) - caret);
    }
    allSelected = false;
    break;
  case XK_Left:
  case XK_KP_Left:
    // An arrow key leaving a full selection puts the caret at its start or end.
    caret = allSelected ? 0 : PreviousChar(text, caret);
    allSelected = false;
    break;
  case XK_Right:
  case XK_KP_Right:
    caret = allSelected ? text.size() : NextChar(text, caret);
    allSelected = false;
    break;
  case XK_Home:
  case XK_KP_Home:
    caret = 0;
    allSelected = false;
    break;
  case XK_End:
  case XK_KP_End:
    caret = text.size();
    allSelected = false;
    break;
  default:
    // Control keys type nothing; only Ctrl+A selects all.
    if (ctrl) {
      if (sym == XK_a || sym == XK_A) allSelected = true;
      break;
    }
    Insert(typed);
    break;
  }
  Paint();
}

void X11TextEntry::HostKey(int character, int virtualKey, int modifiers) {
  const bool ctrl = (modifiers & vst::MODIFIER_CONTROL) != 0;
  KeySym sym = NoSymbol;
  switch (virtualKey) {
  case vst::VKEY_RETURN:
  case vst::VKEY_ENTER:
    sym = XK_Return;
    break;
  case vst::VKEY_ESCAPE:
    sym = XK_Escape;
    break;
  case vst::VKEY_BACK:
    sym = XK_BackSpace;
    break;
  case vst::VKEY_DELETE:
    sym = XK_Delete;
    break;
  case vst::VKEY_LEFT:
    sym = XK_Left;
    break;
  case vst::VKEY_RIGHT:
    sym = XK_Right;
    break;
  case vst::VKEY_HOME:
    sym = XK_Home;
    break;
  case vst::VKEY_END:
    sym = XK_End;
    break;
  case vst::VKEY_SPACE:
    character = ' ';
    break;
  default:
    break;
  }
  // A character in 1..255 is taken as a Latin-1 byte used as its keysym and converted to UTF-8 for
  // Insert, so Ctrl with 'a' reaches Key as XK_a; a mapped virtual key ignores its character,
  // while space is sent as one.
  if (sym == NoSymbol && character > 0 && character < 256) {
    const char byte = char(character);
    sym = KeySym(static_cast<unsigned char>(byte));
    Key(sym, Latin1ToUtf8(&byte, 1), ctrl);
    return;
  }
  // Keys with neither a mapping nor a character in 1..255 are dropped.
  if (sym != NoSymbol) Key(sym, std::string(), ctrl);
}

void X11TextEntry::HandleEvent(XEvent& event) {
  switch (event.type) {
  case Expose:
    // Only the last Expose of a series repaints, as Paint redraws the whole window.
    if (event.xexpose.count == 0) Paint();
    break;
  case MapNotify:
    if (!focused) TakeFocus();
    break;
  case FocusIn:
    focused = true;
    // Only kNone moves to kEditing, so a pending commit or cancel is kept.
    if (state == kNone) state = kEditing;
    break;
  case FocusOut:
    // Focus moving for a grab (a menu, a drag) is no focus loss.
    if (event.xfocus.mode == NotifyNormal && event.xfocus.detail != NotifyInferior &&
        event.xfocus.detail != NotifyPointer)
      state = kCancel;
    break;
  case KeyPress: {
    char bytes[32];
    KeySym sym = NoSymbol;
    // XLookupString gives Latin-1 bytes and the keysym; n is 0 for keys without text, giving an
    // empty string.
    const int n = XLookupString(&event.xkey, bytes, sizeof(bytes), &sym, nullptr);
    Key(sym, Latin1ToUtf8(bytes, n), (event.xkey.state & ControlMask) != 0);
    break;
  }
  case ButtonPress:
    if (event.xbutton.button == Button1) {
      // The caret goes to the nearest character boundary.
      allSelected = false;
      const int x = event.xbutton.x;
      size_t best = 0;
      int bestDistance = 1 << 30;
      // 2 is the pad Paint uses for near alignment.
      const int offset = style.align == TextStyle::kAlignNear ? 2 : 0;
      // Tries every code-point boundary including the end of the text; on a tie the earlier
      // boundary wins.
      for (size_t i = 0;; i = NextChar(text, i)) {
        const int d = std::abs(offset + TextWidth(text.substr(0, i)) - x);
        if (d < bestDistance) {
          bestDistance = d;
          best = i;
        }
        if (i >= text.size()) break;
      }
      caret = best;
      // A click also retries the focus if it was not taken.
      if (!focused) TakeFocus();
      Paint();
    }
    break;
  default:
    break;
  }
}
