#pragma once
// A value caption with the instrument's own number formats, computed from the
// bound parameter's plain value v:
//   0 "%3.1fdB" of 20 log10(v) ("-oodB" for v <= 0)   1 "%3.1f%%" of 100 v
//   2 "%4.3f" of 24 v - 12                            3 "%4.3f" of 2 v - 1
//   4 "%4.3f" of v - 0.5
//   5 "%4.3f" of scale v + offset, then the unit      6 the same with "%4.1f"
//   any other kind: the parameter's display text.
//
// Threads: drawn on the user-interface thread; reads the parameter under the
// plug-in lock.
#include "editor/IControl.h"

#include <string>

class IGwCaptionControl : public ICaptionControl {
public:
  enum EKind {
    kDecibels = 0,
    kPercent = 1,
    kSemitones = 2,
    kBipolar = 3,
    kCentred = 4,
    kScaled = 5,
    kScaledCoarse = 6
  };

  IGwCaptionControl(IPlugBase* plug, int paramIdx, const TextStyle& style, int kind,
                    const char* unit, const Rect& rect, double scale = 1.0, double offset = 0.0);
  bool Draw(IGraphics* graphics) override;

  // The caption text for plain value v (no plug-in needed for the numeric kinds).
  std::string Format(double v) const;

private:
  int kind;
  std::string unit;
  double scale, offset;
};
