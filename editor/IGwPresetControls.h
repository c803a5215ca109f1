#pragma once
// The preset row of the editor: arrows that step through the program slots,
// the preset name field with its popup list and rename entry, and the buttons
// that load and save preset text files (extensions "gw" and "bgp").
//
// Threads: user-interface thread; program operations take the plug-in lock
// inside the plug-in base.
#include "editor/IControl.h"

#include <string>

class IPopupMenu;

// After the current program changed from the editor: the host refreshes its
// display and hears every parameter's current normalised value.
void GwAnnounceProgramChange(IPlugBase* plug);

// Selects the program one before or after the current one (ten with the right
// button); nothing happens beyond either end of the bank.
class IGwPresetSwitch : public IContactControl {
public:
  enum EDirection { kPrevious = 0, kNext = 1 };
  IGwPresetSwitch(IPlugBase* plug, int x, int y, const BitmapStrip& strip, int direction);
  void OnPress(int x, int y, const MouseMods& mods) override;

private:
  int direction;
};

// Shows "NN: name" of the current program (at most 32 characters). A left
// press lists every program ("%02d: name", the current one checked) and
// selects the chosen one; a right press opens a text entry that renames the
// current program.
class IGwPresetMenu : public IControl {
public:
  static constexpr int kMaxShownChars = 32;
  static constexpr int kMaxNameBytes = 256;

  // Without a style: "Arial", 14 pixels, opaque black, left-aligned.
  IGwPresetMenu(IPlugBase* plug, const Rect& rect, const TextStyle* style, const Color& background);
  void OnPress(int x, int y, const MouseMods& mods) override;
  bool Draw(IGraphics* graphics) override;
  void AcceptEnteredText(const char* text) override;
  // The menu a left press shows: one item per program, the current checked.
  void FillMenu(IPopupMenu& menu) const;
  // "NN: name" of the current program, cut to 32 characters.
  std::string CurrentText() const;
  const std::string& ShownText() const { return shown; }

private:
  std::string shown;
  Color background;
};

// Load (action 0) or save (action 1) of a preset text file through the
// surface's file chooser. The chooser starts without a file name, so a
// cancelled chooser never repeats the previous load or save.
class IGwFileSelector : public IFileSelectorControl {
public:
  IGwFileSelector(IPlugBase* plug, int action, const Rect& rect, const BitmapStrip& strip);
  void OnPress(int x, int y, const MouseMods& mods) override;
  // The second frame while the chooser is open, else the first.
  bool Draw(IGraphics* graphics) override;
  // Result of the last file operation (false also when cancelled).
  bool LastResult() const { return lastResult; }

private:
  bool lastResult = false;
};
