#pragma once
// The editor's two pages (synth and about) as lists of control indices, and
// the tab buttons that switch between them. Showing a page un-hides its
// controls and hides the other page's; controls in neither list (the
// background, the tabs) always stay visible.
//
// Threads: user-interface thread (and the snapshot request under the plug-in
// lock); allocates only while the lists are built.
#include "editor/IControl.h"

#include <vector>

class IGraphics;

class IGwPages {
public:
  enum EPage { kSynth = 0, kAbout = 1, kNumPages = 2 };

  void SetGraphics(IGraphics* surface) { graphics = surface; }
  // Records a control (by its index on the surface) as part of `page`.
  void Add(int page, int controlIndex);
  const std::vector<int>& Controls(int page) const;
  // The tab of each page (not owned; may be null).
  void SetTab(int page, IControl* tab);
  IControl* Tab(int page) const;

  // Shows `page` and hides the other one, then releases the other page's tab
  // (value 0, marked dirty). An unknown page does nothing.
  void Show(int page);
  // As Show, and also presses the page's own tab (value 1).
  void Select(int page);
  int Shown() const { return synthShown ? kSynth : kAbout; }
  bool SynthShown() const { return synthShown; }

private:
  IGraphics* graphics = nullptr;
  std::vector<int> lists[kNumPages];
  IControl* tabs[kNumPages] = {nullptr, nullptr};
  bool synthShown = true;
};

// A tab: pressing shows its page (value 1 while its page is shown).
class IGwTabButton : public ISwitchControl {
public:
  IGwTabButton(IPlugBase* plug, int x, int y, const BitmapStrip& strip, int tab, IGwPages* pages);
  void OnPress(int x, int y, const MouseMods& mods) override;
  int TabIndex() const { return tab; }

private:
  int tab;
  IGwPages* pages;
};
