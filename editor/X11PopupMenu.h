#pragma once
// A popup menu drawn with the editor's raster and font code in
// override-redirect windows (one per open level): numbered item texts,
// checked items with a tick, separators, grayed and disabled items and
// submenus that open to the side. A long menu is laid out in columns that fit
// the screen. Mouse: hover highlights, press-and-release or a click chooses,
// a press outside cancels. Keys: arrows (left and right move between columns
// or in and out of submenus), Home, End, Page Up/Down, Enter or space
// chooses, Escape closes a level. The pointer and the keyboard are grabbed
// while it is open. Editor thread.
#include "editor/IGraphicsTypes.h"
#include "editor/LiceBitmap.h"
#include "editor/X11Modal.h"

#include <memory>
#include <vector>

class IPopupMenu;
class X11Connection;
class X11Raster;

class X11PopupMenu : public X11ModalClient {
public:
  // Opens below (rootX, rootY), or above y + anchorOffset (the anchor's top,
  // a negative offset) when there is no room below.
  X11PopupMenu(X11Connection& connection, const X11Raster& raster, int screen, IPopupMenu* menu,
               int rootX, int rootY, int anchorOffset);
  ~X11PopupMenu() override;

  // The (sub)menu whose item was chosen, with its chosen index set; null when
  // the menu was cancelled.
  IPopupMenu* Result() const { return result; }

  bool Owns(Window window) const override;
  void HandleEvent(XEvent& event) override;
  void Poll() override;
  bool Done() const override { return done; }
  void Cancel() override;

  // Geometry of the items (pixels).
  static constexpr int kItemPadding = 6; // added to the font's line height
  static constexpr int kSeparatorHeight = 7;
  static constexpr int kGutter = 22;     // left of the text: the tick
  static constexpr int kRightSpace = 22; // right of the text: the submenu arrow

private:
  struct Level;
  void OpenLevel(IPopupMenu* menu, int x, int y, int xFlip);
  void CloseLevelsAbove(size_t keep);
  void Paint(Level& level);
  bool Selectable(const Level& level, int item) const;
  // Level and item under a root position; false outside every level.
  bool Hit(int rootX, int rootY, size_t& level, int& item) const;
  void SetHot(size_t level, int item, bool openSubmenu);
  void Choose(size_t level, int item);
  void Move(int delta);
  void MoveColumn(int delta);
  void Key(XKeyEvent& event);
  void Grab();

  X11Connection& connection;
  const X11Raster& raster;
  int screen;
  int screenWidth, screenHeight;
  TextStyle style;
  std::vector<std::unique_ptr<Level>> levels;
  IPopupMenu* result = nullptr;
  bool done = false;
  bool grabbed = false;
  int grabTries = 0;
  bool pressedInside = false; // a press on the menu since it opened
  bool movedOverItem = false; // the pointer reached an item since it opened
};
