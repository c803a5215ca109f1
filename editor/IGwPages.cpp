/*
 * Keeps a list of control indices and a tab pointer for each page. Select and tab presses both go
 * through Show, which flips visibility on the surface and releases the other page's tab.
 */
#include "editor/IGwPages.h"

#include "editor/IGraphics.h"

void IGwPages::Add(int page, int controlIndex) {
  if (page >= 0 && page < kNumPages && controlIndex >= 0) lists[page].push_back(controlIndex);
}

const std::vector<int>& IGwPages::Controls(int page) const {
  static const std::vector<int> none;
  // Unknown pages get one shared empty list, so callers can always iterate the result.
  return (page >= 0 && page < kNumPages) ? lists[page] : none;
}

void IGwPages::SetTab(int page, IControl* tab) {
  if (page >= 0 && page < kNumPages) tabs[page] = tab;
}

IControl* IGwPages::Tab(int page) const {
  return (page >= 0 && page < kNumPages) ? tabs[page] : nullptr;
}

void IGwPages::Show(int page) {
  if (page < 0 || page >= kNumPages) return;
  synthShown = page == kSynth;
  // With two pages, the other page is simply the one not shown.
  const int other = synthShown ? kAbout : kSynth;
  if (graphics) {
    for (int index : lists[page])
      if (IControl* c = graphics->GetControl(index)) c->SetHidden(false);
    for (int index : lists[other])
      if (IControl* c = graphics->GetControl(index)) c->SetHidden(true);
  }
  // This runs even without a surface, so the tab state still follows the chosen page.
  if (IControl* t = tabs[other]) {
    t->SetValue(0.0);
    t->MarkDirty(true);
  }
}

void IGwPages::Select(int page) {
  if (page < 0 || page >= kNumPages) return;
  if (IControl* t = tabs[page]) {
    t->SetValue(1.0);
    t->MarkDirty(true);
  }
  Show(page);
}

IGwTabButton::IGwTabButton(IPlugBase* owner, int x, int y, const BitmapStrip& strip, int tabIndex,
                           IGwPages* pageList)
    : ISwitchControl(owner, x, y, strip), tab(tabIndex), pages(pageList) {}

void IGwTabButton::OnPress(int, int, const MouseMods&) {
  value = 1.0;
  if (pages) pages->Show(tab);
  MarkDirty(true);
}
