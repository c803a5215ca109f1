/*
 * Stores menu items and builds their shown labels, putting a 1-based number before each
 * non-separator item when a prefix mode is set.
 */
#include "editor/IPopupMenu.h"

#include <cstdio>

int IPopupMenu::AddItem(const char* text, int flags, IPopupMenu* submenu) {
  Item item;
  item.text = text ? text : "";
  item.flags = flags;
  item.submenu.reset(submenu);
  items.push_back(std::move(item));
  return int(items.size()) - 1;
}

const IPopupMenu::Item* IPopupMenu::GetItem(int index) const {
  return (index >= 0 && index < NItems()) ? &items[size_t(index)] : nullptr;
}

void IPopupMenu::SetItemChecked(int index, bool checked) {
  if (index < 0 || index >= NItems()) return;
  int& f = items[size_t(index)].flags;
  f = checked ? (f | kChecked) : (f & ~kChecked);
}

std::string IPopupMenu::ItemLabel(int index) const {
  const Item* item = GetItem(index);
  if (!item) return std::string();
  if (prefix == kNoPrefix || (item->flags & kSeparator)) return item->text;
  static const char* const kFormats[] = {"", "%1d: ", "%02d: ", "%03d: "};
  char prefixText[32];
  // Index 4 in mode 2 gives "05: " before the text; SetPrefix keeps the mode in 0..3, so kFormats
  // is never indexed out of range.
  std::snprintf(prefixText, sizeof(prefixText), kFormats[prefix], index + 1);
  return prefixText + item->text;
}
