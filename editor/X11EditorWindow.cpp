/*
 * Creates the editor's child window inside the host's window on a connection of its own and drives
 * it by ticks. Each Tick drains the connection's events, applies pending surface values before and
 * after them, and at most once per frame period either acts on the text entry's state or draws the
 * surface's dirty region. Pointer events become surface presses, drags, releases, double clicks
 * and wheel steps, with a pointer grab held while a button 1 to 3 is down. RunModal takes over
 * from the ticks while a menu or dialog is up: the client gets its own events, the editor keeps
 * only exposure and destruction, frames keep being drawn, and the loop waits up to 20 ms at a
 * time.
 */
#include "editor/X11EditorWindow.h"

#include "editor/EditorKeys.h"
#include "editor/IControl.h"
#include "editor/IGraphics.h"
#include "editor/IPopupMenu.h"
#include "editor/X11Modal.h"
#include "editor/X11PopupMenu.h"
#include "editor/X11TextEntry.h"

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// The only buttons that press, drag and hold the grab; wheel buttons 4 to 7 are outside it.
constexpr unsigned kButtonBits = Button1Mask | Button2Mask | Button3Mask;
// Selected on the window, asked for by the grab, and passed again whenever the grab's cursor
// changes.
constexpr long kPointerEvents = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

// Gives 0 for every button but 1, 2 and 3, and callers use that 0 to ignore wheel and other
// buttons.
unsigned BitOf(unsigned button) {
  switch (button) {
  case Button1:
    return Button1Mask;
  case Button2:
    return Button2Mask;
  case Button3:
    return Button3Mask;
  default:
    return 0;
  }
}

// The buttons held after the event: `state` is the state before it.
MouseMods ModsOf(unsigned state, unsigned pressed, unsigned released) {
  // Example: pressing button 3 while the state shows button 1 gives held = 1|3, so the mods have
  // both L and R. Releasing button 1 with that same state clears L. Button 2 counts toward neither
  // L nor R.
  const unsigned held = (state | BitOf(pressed)) & ~BitOf(released);
  return MouseMods((held & Button1Mask) != 0, (held & Button3Mask) != 0, (state & ShiftMask) != 0,
                   (state & ControlMask) != 0, (state & Mod1Mask) != 0);
}

} // namespace

// A null parent returns before any connection is opened. When Build fails, the half-built window's
// destructor releases what Build made.
std::unique_ptr<X11EditorWindow> X11EditorWindow::Create(IGraphics& surface, Window parent,
                                                         const std::atomic<bool>& closing) {
  if (!parent) return nullptr;
  std::unique_ptr<X11Connection> connection = X11Connection::Open();
  if (!connection) return nullptr;
  std::unique_ptr<X11EditorWindow> w(
      new X11EditorWindow(surface, std::move(connection), parent, closing));
  if (!w->Build()) return nullptr;
  return w;
}

// period is one frame in milliseconds: 60 fps gives 1000/60 = 16 ms. A frame rate of 0 or less is
// taken as 1 (1000 ms), and rates above 1000 still give at least 1 ms.
X11EditorWindow::X11EditorWindow(IGraphics& g, std::unique_ptr<X11Connection> c, Window host,
                                 const std::atomic<bool>& closingFlag)
    : surface(g), connection(std::move(c)), parent(host), closing(closingFlag),
      period(std::max(1000 / std::max(g.FrameRate(), 1), 1)) {}

bool X11EditorWindow::Build() {
  Display* d = connection->Get();
  connection->Sync();
  XWindowAttributes parentAttributes{};
  const Status found = XGetWindowAttributes(d, parent, &parentAttributes);
  // The build fails if the parent's attributes were not found or the Sync after the query reports
  // a non-zero result.
  if (connection->Sync() != 0 || !found) return false;
  connection->Watch(parent);
  screen = XScreenNumberOfScreen(parentAttributes.screen);
  // The window below is made with the chosen visual, colormap and depth, so a failure here ends
  // the build before any window exists.
  if (!raster.Choose(d, screen)) return false;
  topLevel = connection->TopLevelOf(parent);

  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None; // the draw bitmap covers it all: no flicker
  attributes.border_pixel = 0;
  attributes.colormap = raster.GetColormap();
  attributes.event_mask = ExposureMask | kPointerEvents | StructureNotifyMask | LeaveWindowMask |
                          EnterWindowMask | FocusChangeMask;
  // The window starts at the parent's origin at the surface's size, at least 1x1 because X rejects
  // zero sizes.
  window = XCreateWindow(d, parent, 0, 0, unsigned(std::max(surface.Width(), 1)),
                         unsigned(std::max(surface.Height(), 1)), 0, raster.Depth(), InputOutput,
                         raster.GetVisual(),
                         CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask, &attributes);
  connection->Watch(window);
  XStoreName(d, window, "Thudmaker");
  gc = XCreateGC(d, window, 0, nullptr);

  // An empty cursor for the hidden pointer.
  static const char kEmpty[8] = {};
  Pixmap blank = XCreateBitmapFromData(d, window, kEmpty, 8, 8);
  XColor black{};
  invisible = XCreatePixmapCursor(d, blank, blank, &black, &black, 0, 0);
  // The pixmap can go once the cursor is made; the cursor itself is freed in the destructor.
  XFreePixmap(d, blank);

  XMapWindow(d, window);
  // Sync makes every creation request reach the server now, so an error or a parent that went away
  // fails the build instead of showing up on the first tick.
  if (connection->Sync() != 0 || connection->Gone()) {
    return false; // the destructor frees what was made
  }
  // The first frame is due at once.
  nextFrame = std::chrono::steady_clock::now();
  return true;
}

X11EditorWindow::~X11EditorWindow() {
  // The text entry goes first, while the connection and window it uses still exist.
  entry.reset();
  Display* d = connection->Get();
  if (!connection->Broken()) {
    // Ungrab sends a request only when this window holds a grab.
    Ungrab();
    if (invisible) XFreeCursor(d, invisible);
    if (gc) XFreeGC(d, gc);
    if (window) XDestroyWindow(d, window);
    raster.Release(d);
    connection->Sync();
  }
  // Closing the connection frees whatever the server still holds for it.
}

// ---- ticks ----

void X11EditorWindow::Tick() {
  // Once finished, nothing more runs; the owner destroys the window.
  if (Finished()) return;
  // Values the host set before the user's input of this tick go first.
  surface.ApplyPendingValues();
  ProcessEvents();
  if (Finished()) return;
  // Values are applied a second time so that whatever is pending after the events is in place
  // before the frame is drawn.
  surface.ApplyPendingValues();
  FrameIfDue();
  if (!connection->Broken()) XFlush(connection->Get());
}

void X11EditorWindow::ProcessEvents() {
  Display* d = connection->Get();
  // Stops as soon as an event finishes the window or breaks the connection, leaving the rest
  // queued.
  while (!Finished() && !connection->Broken() && XPending(d) > 0) {
    XEvent event;
    XNextEvent(d, &event);
    HandleEvent(event);
  }
}

void X11EditorWindow::FrameIfDue() {
  const auto now = std::chrono::steady_clock::now();
  if (now < nextFrame) return;
  // Frames keep a fixed grid. With a 16 ms period and nextFrame at 100, a tick at 105 draws and
  // moves nextFrame to 116. A tick at 140 moves it to 132, still behind, so it jumps to 156.
  nextFrame += period;
  if (nextFrame < now) nextFrame = now + period; // late: no catching up
  Frame();
}

void X11EditorWindow::Frame() {
  // The kUpdated state left by a redraw is reset to kNone here. So while the entry is open, every
  // frame that redraws is followed by one that draws nothing.
  if (entry && entry->State() != X11TextEntry::kNone) {
    // A frame while the entry is open acts on its state and does nothing else.
    const int state = entry->State();
    if (state == X11TextEntry::kCancel)
      CloseTextEntry(false);
    else if (state == X11TextEntry::kCommit)
      CloseTextEntry(true);
    else
      entry->SetState(X11TextEntry::kNone);
    return;
  }
  Rect dirty;
  if (surface.CollectDirty(dirty)) {
    surface.Draw(dirty);
    // kUpdated tells the entry that the controls under it were redrawn; the next frame clears it.
    if (entry) entry->SetState(X11TextEntry::kUpdated);
  }
}

bool X11EditorWindow::Present(const Rect& r) {
  if (Finished() || connection->Broken()) return false;
  // Clipped to the surface. An area wholly outside it still counts as success, with nothing sent.
  // The result is false only for a finished window or a broken connection.
  const Rect area = r.Intersect(Rect(0, 0, surface.Width(), surface.Height()));
  if (area.Empty()) return true;
  raster.Put(connection->Get(), window, gc, surface.GetDrawBitmap(), area.L, area.T, area.W(),
             area.H());
  return true;
}

// ---- events ----

void X11EditorWindow::HandleEvent(XEvent& event) {
  // The text entry's events go only to the entry; the editor does not see them.
  if (entry && event.xany.window == entry->Id()) {
    entry->HandleEvent(event);
    return;
  }
  // Events of any other window are ignored here.
  if (event.xany.window != window) return;
  switch (event.type) {
  case Expose: {
    const XExposeEvent& e = event.xexpose;
    // Expose rectangles are gathered until the last of a series (count 0) and then presented once
    // as their union. For example, (0,0,10,10) and (20,0,30,10) are presented as (0,0,30,10).
    exposed = exposed.Union(Rect(e.x, e.y, e.x + e.width, e.y + e.height));
    if (e.count == 0) {
      Present(exposed);
      exposed = Rect();
    }
    break;
  }
  case ButtonPress:
    OnButtonPress(event.xbutton);
    break;
  case ButtonRelease:
    OnButtonRelease(event.xbutton);
    break;
  case MotionNotify:
    OnMotion(event.xmotion);
    break;
  case LeaveNotify:
    surface.OnPointerLeave();
    break;
  case DestroyNotify:
    // The window's own destruction ends the editor at the next check of Finished.
    if (event.xdestroywindow.window == window) closeRequested = true;
    break;
  default:
    break;
  }
}

// While modal, only exposure and destruction are kept; the editor's pointer events are dropped so
// it does not react under a menu or dialog.
void X11EditorWindow::HandleEventWhileModal(XEvent& event) {
  if (event.xany.window != window) return;
  if (event.type == Expose) {
    const XExposeEvent& e = event.xexpose;
    exposed = exposed.Union(Rect(e.x, e.y, e.x + e.width, e.y + e.height));
    if (e.count == 0) {
      Present(exposed);
      exposed = Rect();
    }
  } else if (event.type == DestroyNotify && event.xdestroywindow.window == window) {
    closeRequested = true;
  }
}

void X11EditorWindow::OnButtonPress(const XButtonEvent& e) {
  // A click anywhere on the editor ends the text entry without its text and
  // still reaches the control under the pointer.
  if (entry) CloseTextEntry(false);
  const MouseMods mods = ModsOf(e.state, e.button, 0);
  int steps = 0;
  switch (e.button) {
  // Buttons 4 and 7 step +1, 5 and 6 step -1. Wheel presses take no grab and leave the click
  // timing alone.
  case 4:
  case 7:
    steps = 1;
    break;
  case 5:
  case 6:
    steps = -1;
    break;
  default:
    break;
  }
  if (steps) {
    surface.OnWheel(e.x, e.y, mods, steps);
    return;
  }
  // Buttons outside 1 to 3 end here without reaching the surface.
  if (!BitOf(e.button)) return;
  Display* d = connection->Get();
  // The drag keeps following the pointer outside the window.
  if (XGrabPointer(d, window, False, kPointerEvents, GrabModeAsync, GrabModeAsync, None, None,
                   e.time) == GrabSuccess)
    grabbed = true;
  // lastClickTime 0 means no earlier click. The >= check keeps the unsigned subtraction from
  // wrapping. Example: clicks at 1000 and 1350 ms, 3 px apart, make a double click; at 1450 ms or
  // 5 px apart they do not.
  const bool isDouble = e.button == Button1 && lastClickTime && e.time >= lastClickTime &&
                        e.time - lastClickTime <= kDoubleClickMs &&
                        std::abs(e.x - lastClickX) <= kDoubleClickPixels &&
                        std::abs(e.y - lastClickY) <= kDoubleClickPixels;
  if (isDouble) {
    lastClickTime = 0; // a third click starts again
    // A double click the control takes as a press ends with a release; one
    // it handles itself (a value back to its default) is done, and its
    // release would end an edit gesture that never began.
    if (surface.OnDoubleClick(e.x, e.y, mods)) buttonsDown |= BitOf(e.button);
  } else {
    // Only presses recorded in buttonsDown are followed by a release to the surface.
    buttonsDown |= BitOf(e.button);
    if (e.button == Button1) {
      lastClickTime = e.time;
      lastClickX = e.x;
      lastClickY = e.y;
    }
    surface.OnPress(e.x, e.y, mods);
  }
}

void X11EditorWindow::OnButtonRelease(const XButtonEvent& e) {
  const unsigned bit = BitOf(e.button);
  if (!bit) return;
  // A release whose press was not delivered is not passed on. That covers a double click the
  // control handled itself, and a press cleared by RunModal. It still ends the grab once no button
  // is recorded.
  const bool delivered = (buttonsDown & bit) != 0;
  buttonsDown &= ~bit;
  if (!(buttonsDown & kButtonBits)) Ungrab();
  // The released button is removed from the held set, so releasing the only held button reports
  // neither L nor R.
  if (delivered) surface.OnRelease(e.x, e.y, ModsOf(e.state, 0, e.button));
}

void X11EditorWindow::OnMotion(XMotionEvent e) {
  // Only the latest position of a burst counts.
  XEvent next;
  // Queued motion of this window is drained and only the last position is used, so a fast drag
  // costs one OnDrag per burst.
  while (XCheckTypedWindowEvent(connection->Get(), window, MotionNotify, &next))
    e = next.xmotion;
  const MouseMods mods = ModsOf(e.state, 0, 0);
  // Drags reach the surface only with button 1 or 3 held, a captured control and no text entry.
  // Hover is reported only with no button held. Motion with only button 2, or with a button held
  // and no capture, reports nothing.
  if ((mods.L || mods.R) && surface.CapturedControl() >= 0 && !entry)
    surface.OnDrag(e.x, e.y, mods);
  else if (!(e.state & kButtonBits))
    surface.OnPointerOver(e.x, e.y, mods);
}

void X11EditorWindow::Ungrab() {
  if (!grabbed) return;
  // CurrentTime releases the grab whenever it began.
  XUngrabPointer(connection->Get(), CurrentTime);
  grabbed = false;
}

// ---- modal loop ----

void X11EditorWindow::RunModal(X11ModalClient& client) {
  Display* d = connection->Get();
  // Whatever the pointer was doing on the editor ends here.
  Ungrab();
  buttonsDown = 0;
  lastClickTime = 0; // a click after the menu or dialog is a first click
  surface.ReleaseMouseCapture();
  ++modalDepth;
  while (!client.Done()) {
    // Checked on every pass before the events: the other thread's flag or a finished window
    // cancels the client and ends the loop.
    if (Closing() || connection->Broken()) {
      client.Cancel();
      break;
    }
    while (!connection->Broken() && XPending(d) > 0) {
      XEvent event;
      XNextEvent(d, &event);
      // Events go to the client when it owns their window, and to the editor's reduced handler
      // otherwise.
      if (client.Owns(event.xany.window))
        client.HandleEvent(event);
      else
        HandleEventWhileModal(event);
      if (client.Done()) break;
    }
    if (client.Done()) break;
    // Between event batches the editor keeps applying values and drawing frames, so its controls
    // stay current behind the client.
    surface.ApplyPendingValues();
    FrameIfDue();
    client.Poll();
    if (client.Done()) break;
    XFlush(d);
    // Waits at most 20 ms for X input, and for the client's descriptor too when it has one (Fd()
    // >= 0). FdReady is called on readable, hang-up or error; a timeout just goes round again.
    pollfd fds[2] = {{connection->Fd(), POLLIN, 0}, {client.Fd(), POLLIN, 0}};
    const int n = client.Fd() >= 0 ? 2 : 1;
    if (poll(fds, nfds_t(n), 20) > 0 && n == 2 && (fds[1].revents & (POLLIN | POLLHUP | POLLERR)))
      client.FdReady();
  }
  --modalDepth;
  // Sends what the last pass queued, except on a broken connection.
  if (!connection->Broken()) XFlush(d);
}

IPopupMenu* X11EditorWindow::PopupMenu(IPopupMenu* menu, const Rect& anchor) {
  if (!menu || Finished()) return nullptr;
  int x = 0, y = 0;
  // The menu is placed at the anchor's bottom-left corner on screen. The last argument is T minus
  // B: an anchor with T=40 and B=60 passes -20.
  ToRoot(anchor.L, anchor.B, x, y);
  Ungrab(); // the menu takes the pointer from the press that opened it
  X11PopupMenu popup(*connection, raster, screen, menu, x, y, anchor.T - anchor.B);
  RunModal(popup);
  return popup.Result();
}

// ---- text entry ----

void X11EditorWindow::OpenTextEntry(IControl* control, const TextStyle& style, const Rect& r,
                                    const char* text) {
  // Only one entry at a time: a call while one is open is ignored, as is a null control or a
  // finished window.
  if (!control || entry || Finished()) return;
  entry = std::make_unique<X11TextEntry>(*connection, raster, window, r, style, text,
                                         control->TextEntryLength(), control);
}

int X11EditorWindow::TextEntryState() const {
  return entry ? entry->State() : X11TextEntry::kNone;
}

void X11EditorWindow::SetTextEntryState(int state) {
  if (entry) entry->SetState(state);
}

void X11EditorWindow::CloseTextEntry(bool commit) {
  if (!entry) return;
  // The entry is moved out first, so it is already null and destroyed when AcceptEnteredText runs;
  // the control and the text are read from it before it goes.
  std::unique_ptr<X11TextEntry> ending = std::move(entry);
  IControl* control = ending->Control();
  // The entered name is read back into a 32-byte buffer: 31 bytes at most,
  // cut before a character that does not fit whole.
  std::string text = ending->Text();
  if (text.size() > 31) {
    size_t cut = 31;
    // Backs up over UTF-8 continuation bytes (10xxxxxx). If a 2-byte character sits at bytes 30
    // and 31, byte 31 is a continuation, so cut stops at 30 and 30 bytes are kept.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
      --cut;
    text.resize(cut);
  }
  ending.reset();
  if (commit && control) control->AcceptEnteredText(text.c_str());
}

bool X11EditorWindow::HostKey(int character, int virtualKey, int modifiers, bool down) {
  if (entry) {
    if (down) entry->HostKey(character, virtualKey, modifiers);
    // While the entry is open, releases are swallowed too; only presses reach it.
    return true; // the entry takes every key while it is open
  }
  // With no entry, releases and keys that have no editor code are left to the host.
  if (!down) return false;
  const int code = EditorKeys::ForHostKey(character, virtualKey);
  if (code == EditorKeys::kNone) return false;
  Window root = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned state = 0;
  // The key goes to the control under the pointer, which needs the pointer's position. A pointer
  // on another screen makes XQueryPointer fail and leaves the key unused.
  if (!XQueryPointer(connection->Get(), window, &root, &child, &rootX, &rootY, &x, &y, &state))
    return false;
  return surface.OnKey(x, y, code);
}

// ---- cursor and geometry ----

void X11EditorWindow::HideCursor(int& rootX, int& rootY) {
  Display* d = connection->Get();
  Window root = 0, child = 0;
  int x = 0, y = 0;
  unsigned state = 0;
  // Saves the pointer's root position for RestoreCursor. During a grab the grab's cursor changes
  // too, so the pointer stays hidden when a drag leaves the window.
  XQueryPointer(d, window, &root, &child, &rootX, &rootY, &x, &y, &state);
  XDefineCursor(d, window, invisible);
  if (grabbed) XChangeActivePointerGrab(d, kPointerEvents, invisible, CurrentTime);
  cursorHidden = true;
  XFlush(d);
}

void X11EditorWindow::RestoreCursor(int rootX, int rootY) {
  Display* d = connection->Get();
  // The pointer goes back to the saved position before the cursor shows again. None as the grab
  // cursor returns to the windows' own cursors.
  XWarpPointer(d, None, RootWindow(d, screen), 0, 0, 0, 0, rootX, rootY);
  XUndefineCursor(d, window);
  if (grabbed) XChangeActivePointerGrab(d, kPointerEvents, None, CurrentTime);
  cursorHidden = false;
  connection->Sync(); // the pointer is back before anyone asks where it is
}

void X11EditorWindow::Resize(int width, int height) {
  // Sizes below 1 become 1.
  XResizeWindow(connection->Get(), window, unsigned(std::max(width, 1)),
                unsigned(std::max(height, 1)));
}

void X11EditorWindow::ToRoot(int x, int y, int& rootX, int& rootY) {
  Display* d = connection->Get();
  Window child = 0;
  // If the translation fails, for example across screens, the editor coordinates are returned
  // unchanged.
  if (!XTranslateCoordinates(d, window, RootWindow(d, screen), x, y, &rootX, &rootY, &child)) {
    rootX = x;
    rootY = y;
  }
}

int X11EditorWindow::ScreenWidth() const {
  return DisplayWidth(connection->Get(), screen);
}

int X11EditorWindow::ScreenHeight() const {
  return DisplayHeight(connection->Get(), screen);
}
