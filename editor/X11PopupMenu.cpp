/*
 * Shows an IPopupMenu as a stack of override-redirect windows, one Level per open (sub)menu, with
 * the deepest last in `levels`. OpenLevel measures the labels, lays items out in screen-high
 * columns, places and creates the window and paints it; CloseLevelsAbove tears levels down from
 * the top. HandleEvent hit-tests pointer events from the deepest level, and Key acts on the
 * deepest level. Both go through SetHot to highlight and open submenus, and through Choose to end
 * with `result` and `done`. Poll keeps retrying the grab.
 */
#include "editor/X11PopupMenu.h"

#include "editor/IGraphics.h"
#include "editor/IPopupMenu.h"
#include "editor/LiceDraw.h"
#include "editor/LiceFont.h"
#include "editor/X11Connection.h"
#include "editor/X11Raster.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr LICE_pixel kBackground = LICE_RGBA(242, 242, 242, 255);
constexpr LICE_pixel kBorder = LICE_RGBA(112, 112, 112, 255);
constexpr LICE_pixel kText = LICE_RGBA(0, 0, 0, 255);
constexpr LICE_pixel kGrayText = LICE_RGBA(150, 150, 150, 255);
constexpr LICE_pixel kHot = LICE_RGBA(51, 110, 204, 255);
constexpr LICE_pixel kHotText = LICE_RGBA(255, 255, 255, 255);
constexpr LICE_pixel kSeparator = LICE_RGBA(200, 200, 200, 255);
constexpr int kBorderWidth = 1;
constexpr int kScreenMargin = 8;

} // namespace

// One open (sub)menu: its window and GC, root position and size, item rectangles, column count,
// highlighted item (-1 for none) and the canvas Paint draws into.
struct X11PopupMenu::Level {
  IPopupMenu* menu = nullptr;
  Window window = 0;
  GC gc = nullptr;
  int x = 0, y = 0, w = 0, h = 0; // root position and size
  std::vector<Rect> items;        // in window pixels
  int columns = 1;
  int hot = -1;
  LICE_MemBitmap canvas;
};

X11PopupMenu::X11PopupMenu(X11Connection& c, const X11Raster& r, int screenNumber, IPopupMenu* menu,
                           int rootX, int rootY, int anchorOffset)
    : connection(c), raster(r), screen(screenNumber),
      style(13, Color(255, 0, 0, 0), "Verdana", TextStyle::kStyleNormal, TextStyle::kAlignNear) {
  Display* d = connection.Get();
  screenWidth = DisplayWidth(d, screen);
  screenHeight = DisplayHeight(d, screen);
  // OpenLevel adds nothing for a null or empty menu; the popup is then done at once and never
  // grabs.
  OpenLevel(menu, rootX, rootY, anchorOffset);
  if (levels.empty())
    done = true;
  else
    Grab();
}

// Levels go first, then the grab is released; X calls are skipped once the connection is broken.
X11PopupMenu::~X11PopupMenu() {
  CloseLevelsAbove(0);
  if (grabbed && !connection.Broken()) {
    XUngrabKeyboard(connection.Get(), CurrentTime);
    XUngrabPointer(connection.Get(), CurrentTime);
  }
  if (!connection.Broken()) connection.Sync();
}

void X11PopupMenu::OpenLevel(IPopupMenu* menu, int x, int y, int flipOffset) {
  if (!menu || menu->NItems() == 0) return;
  auto level = std::make_unique<Level>();
  level->menu = menu;
  LICE_CachedFont* font = IGraphics::FontFor(style);
  const int lineHeight = font ? font->LineHeight() : 14;
  const int itemHeight = lineHeight + kItemPadding;
  int textWidth = 40;
  for (int i = 0; i < menu->NItems(); ++i) {
    const std::string label = menu->ItemLabel(i);
    if (!font || label.empty()) continue;
    LICE_TextRect ext{0, 0, 0, 0};
    font->DrawText(nullptr, label.c_str(), -1, &ext, LICE_DT_CALCRECT | LICE_DT_NOCLIP);
    textWidth = std::max(textWidth, ext.right - ext.left);
  }
  const int columnWidth = kGutter + textWidth + kRightSpace;
  // Column height that fits the screen within margins and borders, never less than one item.
  const int maxHeight = std::max(screenHeight - 2 * kScreenMargin - 2 * kBorderWidth, itemHeight);
  int column = 0, top = kBorderWidth, tallest = 0;
  for (int i = 0; i < menu->NItems(); ++i) {
    const IPopupMenu::Item* item = menu->GetItem(i);
    const int h = (item->flags & IPopupMenu::kSeparator) ? kSeparatorHeight : itemHeight;
    // A new column starts when the item would pass the bottom, unless the column is still empty.
    // Example: screen 768 high, items 20 high: maxHeight is 750, after 37 items top is 741, and
    // 741 + 20 > 751 moves the 38th over.
    if (top + h > maxHeight + kBorderWidth && top > kBorderWidth) {
      ++column;
      top = kBorderWidth;
    }
    const int left = kBorderWidth + column * columnWidth;
    level->items.push_back(Rect(left, top, left + columnWidth, top + h));
    top += h;
    tallest = std::max(tallest, top);
  }
  level->columns = column + 1;
  level->w = level->columns * columnWidth + 2 * kBorderWidth;
  level->h = tallest + kBorderWidth;
  // Below the anchor if it fits, else above it; inside the screen.
  if (y + level->h > screenHeight) y = y + flipOffset - level->h;
  // The top level is pinned to the right screen edge; a submenu is made to end at the x it was
  // given, its parent's right edge, and SetHot then shifts it fully left of the parent when there
  // is room.
  if (x + level->w > screenWidth) x = levels.empty() ? screenWidth - level->w : x - level->w;
  // A menu larger than the screen is clamped to start at 0.
  level->x = std::max(0, std::min(x, screenWidth - level->w));
  level->y = std::max(0, std::min(y, screenHeight - level->h));
  level->canvas.SetSize(level->w, level->h);

  Display* d = connection.Get();
  XSetWindowAttributes attributes{};
  // The window manager neither places nor decorates the window; with no background pixmap the
  // server does not clear it before Paint.
  attributes.override_redirect = True;
  attributes.save_under = True;
  attributes.background_pixmap = None;
  attributes.border_pixel = 0;
  attributes.colormap = raster.GetColormap();
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                          KeyPressMask | StructureNotifyMask;
  level->window = XCreateWindow(
      d, RootWindow(d, screen), level->x, level->y, unsigned(level->w), unsigned(level->h), 0,
      raster.Depth(), InputOutput, raster.GetVisual(),
      CWOverrideRedirect | CWSaveUnder | CWBackPixmap | CWBorderPixel | CWColormap | CWEventMask,
      &attributes);
  connection.Watch(level->window);
  Atom type = connection.Intern("_NET_WM_WINDOW_TYPE");
  Atom popup = connection.Intern("_NET_WM_WINDOW_TYPE_POPUP_MENU");
  XChangeProperty(d, level->window, type, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&popup), 1);
  level->gc = XCreateGC(d, level->window, 0, nullptr);
  // The current (checked) item starts highlighted.
  for (int i = 0; i < menu->NItems(); ++i)
    if (menu->GetItem(i)->flags & IPopupMenu::kChecked) level->hot = i;
  XMapRaised(d, level->window);
  levels.push_back(std::move(level));
  Paint(*levels.back());
}

void X11PopupMenu::CloseLevelsAbove(size_t keep) {
  Display* d = connection.Get();
  // Removed deepest first until `keep` remain; on a broken connection levels are only unwatched
  // and dropped.
  while (levels.size() > keep) {
    Level& level = *levels.back();
    if (!connection.Broken()) {
      if (level.gc) XFreeGC(d, level.gc);
      XDestroyWindow(d, level.window);
    }
    connection.Unwatch(level.window);
    levels.pop_back();
  }
}

void X11PopupMenu::Grab() {
  // At most 26 attempts, from the constructor and each Poll.
  if (grabbed || levels.empty() || grabTries > 25) return;
  ++grabTries;
  Display* d = connection.Get();
  Window w = levels.front()->window;
  // The pointer goes first and is released if the keyboard grab fails, so only both are ever held;
  // owner_events True still reports events in deeper levels' windows to those windows.
  const int pointer =
      XGrabPointer(d, w, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                   GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
  if (pointer != GrabSuccess) return; // tried again on the next round
  if (XGrabKeyboard(d, w, True, GrabModeAsync, GrabModeAsync, CurrentTime) != GrabSuccess) {
    XUngrabPointer(d, CurrentTime);
    return;
  }
  grabbed = true;
}

void X11PopupMenu::Poll() {
  Grab();
}

void X11PopupMenu::Cancel() {
  result = nullptr;
  done = true;
}

bool X11PopupMenu::Owns(Window window) const {
  for (const auto& level : levels)
    if (level->window == window) return true;
  return false;
}

bool X11PopupMenu::Selectable(const Level& level, int item) const {
  const IPopupMenu::Item* it = level.menu->GetItem(item);
  return it &&
         !(it->flags & (IPopupMenu::kSeparator | IPopupMenu::kDisabled | IPopupMenu::kGrayed));
}

bool X11PopupMenu::Hit(int rootX, int rootY, size_t& levelIndex, int& item) const {
  // The deepest level is searched first because submenus may cover their parents. Over a border or
  // empty column space the result is true with item -1.
  for (size_t k = levels.size(); k-- > 0;) {
    const Level& level = *levels[k];
    const int x = rootX - level.x, y = rootY - level.y;
    if (x < 0 || y < 0 || x >= level.w || y >= level.h) continue;
    levelIndex = k;
    item = -1;
    for (size_t i = 0; i < level.items.size(); ++i)
      if (level.items[i].Contains(x, y)) item = int(i);
    return true;
  }
  return false;
}

void X11PopupMenu::SetHot(size_t k, int item, bool openSubmenu) {
  if (k >= levels.size()) return;
  // Deeper levels close first, so every call rebuilds any open submenu of this level.
  CloseLevelsAbove(k + 1);
  Level& level = *levels[k];
  if (level.hot != item) {
    level.hot = item;
    Paint(level);
  }
  const IPopupMenu::Item* it = item >= 0 ? level.menu->GetItem(item) : nullptr;
  if (openSubmenu && it && it->submenu &&
      !(it->flags & (IPopupMenu::kDisabled | IPopupMenu::kGrayed))) {
    const Rect& r = level.items[size_t(item)];
    // Offset one border up so the submenu's first item lines up with this item; the item height is
    // the flip offset.
    OpenLevel(it->submenu.get(), level.x + r.R, level.y + r.T - kBorderWidth, r.H());
    // A submenu that could not open to the right opens to the left.
    Level& sub = *levels.back();
    // The address check skips an empty submenu, for which no level was added.
    if (&sub != &level && sub.x < level.x + r.R && level.x - sub.w >= 0) {
      sub.x = level.x - sub.w;
      XMoveWindow(connection.Get(), sub.window, sub.x, sub.y);
    }
  }
}

void X11PopupMenu::Choose(size_t k, int item) {
  if (k >= levels.size() || !Selectable(*levels[k], item)) return;
  Level& level = *levels[k];
  const IPopupMenu::Item* it = level.menu->GetItem(item);
  if (it->submenu) {
    // A submenu item opens its submenu and highlights its first selectable item; the popup stays
    // open.
    SetHot(k, item, true);
    if (levels.size() > k + 1) {
      Level& sub = *levels.back();
      for (int i = 0; i < sub.menu->NItems(); ++i)
        if (Selectable(sub, i)) {
          SetHot(levels.size() - 1, i, false);
          break;
        }
    }
    return;
  }
  level.menu->SetChosenItemIdx(item);
  result = level.menu;
  done = true;
}

void X11PopupMenu::Move(int delta) {
  // Wraps on the deepest level: 5 items, hot 4, delta 1 gives (4 + 1 + 5) % 5 = 0. With nothing
  // hot, +1 starts at 0 and -1 at the last item. Separators are skipped but disabled items can be
  // highlighted.
  Level& level = *levels.back();
  const int n = level.menu->NItems();
  int i = level.hot;
  for (int step = 0; step < n; ++step) {
    i = i < 0 ? (delta > 0 ? 0 : n - 1) : (i + delta + n) % n;
    if (!(level.menu->GetItem(i)->flags & IPopupMenu::kSeparator)) {
      SetHot(levels.size() - 1, i, false);
      return;
    }
  }
}

void X11PopupMenu::MoveColumn(int delta) {
  Level& level = *levels.back();
  if (level.hot < 0) return Move(1);
  const Rect& from = level.items[size_t(level.hot)];
  // Columns share one width, so the neighbour starts delta widths away; its item nearest in height
  // wins, and past the outer columns nothing changes.
  const int targetX = from.L + delta * from.W();
  int best = -1, bestDistance = 1 << 30;
  for (size_t i = 0; i < level.items.size(); ++i) {
    const Rect& r = level.items[i];
    if (r.L != targetX || (level.menu->GetItem(int(i))->flags & IPopupMenu::kSeparator)) continue;
    const int d = std::abs(r.T - from.T);
    if (d < bestDistance) {
      bestDistance = d;
      best = int(i);
    }
  }
  if (best >= 0) SetHot(levels.size() - 1, best, false);
}

void X11PopupMenu::Key(XKeyEvent& event) {
  char bytes[8];
  KeySym sym = NoSymbol;
  XLookupString(&event, bytes, sizeof(bytes), &sym, nullptr);
  Level& level = *levels.back();
  const size_t deepest = levels.size() - 1;
  const IPopupMenu::Item* hot = level.hot >= 0 ? level.menu->GetItem(level.hot) : nullptr;
  int rows = 0;
  // Items in the first column, used as the page size.
  for (const Rect& r : level.items)
    rows += r.L == level.items.front().L;
  switch (sym) {
  case XK_Up:
  case XK_KP_Up:
    Move(-1);
    break;
  case XK_Down:
  case XK_KP_Down:
    Move(1);
    break;
  case XK_Home:
  case XK_KP_Home:
    // With the highlight cleared, Move lands on the first or last non-separator item.
    SetHot(deepest, -1, false);
    Move(1);
    break;
  case XK_End:
  case XK_KP_End:
    SetHot(deepest, -1, false);
    Move(-1);
    break;
  case XK_Page_Up:
  case XK_KP_Page_Up:
  case XK_Page_Down:
  case XK_KP_Page_Down: {
    const int delta = (sym == XK_Page_Up || sym == XK_KP_Page_Up) ? -1 : 1;
    const int n = level.menu->NItems();
    // Example: 37 rows, hot 10: Page Down gives 47, clamped to the last item.
    const int target = std::max(0, std::min(n - 1, (level.hot < 0 ? 0 : level.hot) + delta * rows));
    SetHot(deepest, target, false);
    break;
  }
  case XK_Right:
  case XK_KP_Right:
    if (hot && hot->submenu)
      Choose(deepest, level.hot);
    else
      MoveColumn(1);
    break;
  case XK_Left:
  case XK_KP_Left:
    // Left moves a column back unless already in the first column, then closes the deepest
    // submenu.
    if (level.columns > 1 && level.hot >= 0 && level.items[size_t(level.hot)].L > kBorderWidth)
      MoveColumn(-1);
    else if (deepest > 0)
      CloseLevelsAbove(deepest);
    break;
  case XK_Return:
  case XK_KP_Enter:
  case XK_space:
    if (level.hot >= 0) Choose(deepest, level.hot);
    break;
  case XK_Escape:
    if (deepest > 0)
      CloseLevelsAbove(deepest);
    else
      Cancel();
    break;
  default:
    break;
  }
}

void X11PopupMenu::HandleEvent(XEvent& event) {
  size_t k = 0;
  int item = -1;
  switch (event.type) {
  case Expose:
    for (auto& level : levels)
      if (level->window == event.xexpose.window && event.xexpose.count == 0) Paint(*level);
    break;
  case MotionNotify:
    // Reaching any item also allows a later release to choose.
    if (Hit(event.xmotion.x_root, event.xmotion.y_root, k, item) && item >= 0) {
      movedOverItem = true;
      SetHot(k, item, true);
    }
    break;
  case ButtonPress:
    if (event.xbutton.button > Button3) break; // the wheel does nothing here
    if (!Hit(event.xbutton.x_root, event.xbutton.y_root, k, item)) {
      Cancel(); // a press outside closes the menu
      break;
    }
    pressedInside = true;
    if (item >= 0) SetHot(k, item, true);
    break;
  case ButtonRelease:
    if (event.xbutton.button > Button3) break;
    // Needing a press inside or movement onto an item means a release with neither, such as that
    // of a press made before the menu opened, chooses nothing.
    if (Hit(event.xbutton.x_root, event.xbutton.y_root, k, item) && item >= 0 &&
        (pressedInside || movedOverItem))
      Choose(k, item);
    break;
  case KeyPress:
    Key(event.xkey);
    break;
  case UnmapNotify:
  case DestroyNotify:
    if (!levels.empty() && event.xany.window == levels.front()->window) Cancel();
    break;
  default:
    break;
  }
}

void X11PopupMenu::Paint(Level& level) {
  // The whole level is redrawn into its canvas, then copied to the window in one Put.
  LICE_IBitmap* bm = &level.canvas;
  LICE_Clear(bm, kBackground);
  LICE_Line(bm, 0, 0, level.w - 1, 0, kBorder, 1.0f, LICE_BLIT_MODE_COPY, false);
  LICE_Line(bm, 0, level.h - 1, level.w - 1, level.h - 1, kBorder, 1.0f, LICE_BLIT_MODE_COPY,
            false);
  LICE_Line(bm, 0, 0, 0, level.h - 1, kBorder, 1.0f, LICE_BLIT_MODE_COPY, false);
  LICE_Line(bm, level.w - 1, 0, level.w - 1, level.h - 1, kBorder, 1.0f, LICE_BLIT_MODE_COPY,
            false);
  LICE_CachedFont* font = IGraphics::FontFor(style);
  for (int i = 0; i < level.menu->NItems(); ++i) {
    const IPopupMenu::Item* item = level.menu->GetItem(i);
    const Rect& r = level.items[size_t(i)];
    if (item->flags & IPopupMenu::kSeparator) {
      const int y = r.T + r.H() / 2;
      LICE_Line(bm, r.L + 4, y, r.R - 5, y, kSeparator, 1.0f, LICE_BLIT_MODE_COPY, false);
      continue;
    }
    const bool gray = (item->flags & (IPopupMenu::kGrayed | IPopupMenu::kDisabled)) != 0;
    const bool hot = i == level.hot;
    if (hot) LICE_FillRect(bm, r.L, r.T, r.W(), r.H(), kHot, 1.0f, LICE_BLIT_MODE_COPY);
    // Gray text wins over the highlight's white.
    const LICE_pixel color = gray ? kGrayText : hot ? kHotText : kText;
    if (item->flags & IPopupMenu::kChecked) {
      // A tick in the gutter.
      const int cx = r.L + 6, cy = r.T + r.H() / 2;
      // Drawn twice one pixel apart for a 2-pixel stroke: 3 pixels down-right, then 7 right and 8
      // up.
      for (int t = 0; t < 2; ++t) {
        LICE_Line(bm, cx, cy + t - 1, cx + 3, cy + 3 + t - 1, color, 1.0f, LICE_BLIT_MODE_COPY,
                  false);
        LICE_Line(bm, cx + 3, cy + 3 + t - 1, cx + 10, cy - 5 + t - 1, color, 1.0f,
                  LICE_BLIT_MODE_COPY, false);
      }
    }
    if (item->submenu) {
      // An arrow pointing to the side the submenu opens on.
      const int ax = r.R - 12, ay = r.T + r.H() / 2;
      // Vertical strokes shrinking from 7 to 1 pixels form a right-pointing triangle.
      for (int k = 0; k < 4; ++k)
        LICE_Line(bm, ax + k, ay - 3 + k, ax + k, ay + 3 - k, color, 1.0f, LICE_BLIT_MODE_COPY,
                  false);
    }
    const std::string label = level.menu->ItemLabel(i);
    if (font && !label.empty()) {
      font->SetFontColor(color);
      // Centred vertically: a 20-pixel item with a 14-pixel line starts the text 3 pixels down.
      const int top = r.T + (r.H() - font->LineHeight()) / 2;
      LICE_TextRect tr{r.L + kGutter, top, r.R - kRightSpace, top + font->LineHeight()};
      font->DrawText(bm, label.c_str(), -1, &tr, LICE_DT_NOCLIP);
    }
  }
  raster.Put(connection.Get(), level.window, level.gc, bm, 0, 0, level.w, level.h);
}
