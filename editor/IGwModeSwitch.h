#pragma once
// A momentary arrow button that steps a list-like parameter of N positions
// (position k of the normalised value v is floor((N - 1) v + 0.5)) one
// position up ("next") or down ("previous"), ten with the right button held.
// At the ends it either wraps or stays. The new value reaches the plug-in
// through SetParameterFromEditor, which informs the host and runs the
// parameter change. The button itself is not bound to the parameter.
//
// Threads: user-interface thread.
#include "editor/IControl.h"

class IGwModeSwitch : public IContactControl {
public:
  enum EDirection { kPrevious = 0, kNext = 1 };

  IGwModeSwitch(IPlugBase* plug, int x, int y, const BitmapStrip& strip, int paramIdx,
                int positions, bool wrap, int direction);
  void OnPress(int x, int y, const MouseMods& mods) override;

  // The normalised value one press gives from `v` (no plug-in needed).
  double Step(double v, bool bigStep) const;
  int SteppedParam() const { return steppedParam; }

private:
  int steppedParam;
  int positions;
  bool wrap;
  int direction;
};
