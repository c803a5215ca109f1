#pragma once
// A popup menu description handed to the surface's ShowPopupMenu: items with
// texts and flags, optional owned submenus, a numbering prefix mode and the
// chosen index after the menu closed.
#include <memory>
#include <string>
#include <vector>

class IPopupMenu {
public:
  enum EItemFlags { kGrayed = 1, kDisabled = 2, kChecked = 4, kSeparator = 8 };
  // Item text prefix: 0 none, 1 "%1d: ", 2 "%02d: ", 3 "%03d: " (1-based position).
  enum EPrefix { kNoPrefix = 0, kPrefix1 = 1, kPrefix2 = 2, kPrefix3 = 3 };

  struct Item {
    std::string text;
    int flags = 0;
    std::unique_ptr<IPopupMenu> submenu;
  };

  IPopupMenu() = default;
  IPopupMenu(const IPopupMenu&) = delete;
  IPopupMenu& operator=(const IPopupMenu&) = delete;

  // Returns the new item's index. A submenu passed here is owned by the menu.
  int AddItem(const char* text, int flags = 0, IPopupMenu* submenu = nullptr);
  int AddSeparator() { return AddItem("", kSeparator); }
  int NItems() const { return int(items.size()); }
  // Null for an index out of range.
  const Item* GetItem(int index) const;
  void SetItemChecked(int index, bool checked);
  void SetPrefix(int mode) { prefix = (mode >= 0 && mode <= 3) ? mode : 0; }
  int GetPrefix() const { return prefix; }
  // The item text with the numbering prefix applied; "" for a bad index.
  std::string ItemLabel(int index) const;
  int GetChosenItemIdx() const { return chosen; }
  void SetChosenItemIdx(int index) { chosen = index; }

private:
  std::vector<Item> items;
  int prefix = kNoPrefix;
  int chosen = -1;
};
