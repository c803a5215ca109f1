#include "editor/IGwCurve.h"

#include "editor/IGraphics.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr float kCoordinateLimit = 100000.0f; // keeps unclamped samples in the int range
} // namespace

IGwCurve::IGwCurve(IPlugBase* owner, const double* values, int points, bool grey,
                   const Rect& bounds)
    : IControl(owner, bounds), gradient(grey), width(bounds.R - bounds.L),
      scale((bounds.B - bounds.T) / 2), centre((bounds.B - bounds.T) / 2), samples(values),
      count(points) {}

int IGwCurve::GradientLevel(int i, int n) {
  if (n <= 0) return 100;
  const double c = i == 0 ? 0.0 : double(i - 1) / n;
  return 100 + int(155.0 * std::sin(kPi * c));
}

bool IGwCurve::Draw(IGraphics* surface) {
  if (!surface || !samples || count <= 0) return true;
  int px = 0, py = 0;
  for (int i = 0; i < count; ++i) {
    double s = samples[i];
    if (!std::isfinite(s)) s = 0.0;
    if (clamp) s = std::clamp(s, -1.0, 1.0);
    const float fy = float(rect.T + centre - scale * s);
    const float fx = float(rect.L + (double(i) / count) * width);
    // A huge sample (clamp off) is held far outside the surface.
    int y = int(std::clamp(fy, -kCoordinateLimit, kCoordinateLimit));
    const int x = int(fx);
    // The line stays inside the display: a sample at the bottom of the scale
    // (y = bottom, one row past the rectangle) is drawn on its last row.
    y = std::clamp(y, rect.T, rect.B - 1);
    if (i == 0) {
      px = x;
      py = y;
    }
    Color c(255, 255, 255, 255);
    if (gradient) {
      const int g = GradientLevel(i, count);
      c = Color(255, g, g, g);
    }
    surface->DrawLine(c, px, py, x, y);
    px = x;
    py = y;
  }
  return true;
}

void IGwCurve::IdleRefresh() {
  if (needsRedraw.exchange(false, std::memory_order_acq_rel)) MarkDirty(true);
}
