#pragma once
// A curve display: `count` samples (owned by the instrument) drawn as a
// polyline of one-pixel lines across the control, point i at x = left +
// (i / count) width and y = top + centre - scale s_i, samples clamped to
// [-1, 1], never drawn outside the control's rectangle. White, or with the gradient flag a grey
// that rises from 100 at the ends to 255 in the middle. The instrument refills the samples and sets
// the needs-redraw flag; the next idle refresh marks the display dirty.
//
// Threads: drawn on the user-interface thread; the flag may be set under the
// plug-in lock from the thread that changed a parameter.
#include "editor/IControl.h"

#include <atomic>

class IGwCurve : public IControl {
public:
  IGwCurve(IPlugBase* plug, const double* samples, int count, bool gradient, const Rect& rect);
  bool Draw(IGraphics* graphics) override;
  void IdleRefresh() override;

  // The vertical mapping; by default both are half the height (rounded down).
  void SetScale(double newScale, double newCentre) {
    scale = newScale;
    centre = newCentre;
  }
  void SetClamp(bool on) { clamp = on; }
  void RequestRedraw() { needsRedraw.store(true, std::memory_order_release); }
  bool RedrawRequested() const { return needsRedraw.load(std::memory_order_acquire); }
  int Count() const { return count; }
  // Grey level of line i with the gradient: 100 + (int)(155 sin(pi c)),
  // c = (i - 1) / count (0 for i = 0).
  static int GradientLevel(int i, int count);

private:
  bool gradient;
  bool clamp = true;
  double width;
  double scale, centre;
  const double* samples;
  int count;
  std::atomic<bool> needsRedraw{false};
};
