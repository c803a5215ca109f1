/*
 * Steps a list parameter in three stages. It reads the normalised value under the plug-in lock,
 * computes the new position in Step, and sends the result back through the editor path once the
 * lock is released.
 */
#include "editor/IGwModeSwitch.h"

#include "frame/IParam.h"
#include "frame/IPlugBase.h"

#include <algorithm>
#include <cmath>
#include <mutex>

IGwModeSwitch::IGwModeSwitch(IPlugBase* owner, int x, int y, const BitmapStrip& strip, int param,
                             int count, bool wraps, int dir)
    : IContactControl(owner, x, y, strip), steppedParam(param), positions(count), wrap(wraps),
      direction(dir) {}

double IGwModeSwitch::Step(double v, bool bigStep) const {
  if (positions < 2) return v;
  const double last = positions - 1;
  const double scaled = std::floor(last * v + 0.5);
  // Clamping to one past either end keeps the int cast in range for huge inputs; a non-finite
  // position becomes 0.
  const int k = std::isfinite(scaled) ? int(std::clamp(scaled, -1.0, last + 1.0)) : 0;
  if (direction == kNext) {
    if (bigStep) return std::clamp((k + 10) / last, 0.0, 1.0);
    // Example: N = 5 and v = 0.5 give last = 4 and k = floor(2.5) = 2, so "next" returns 3/4 =
    // 0.75.
    if (k + 1 < positions) return (k + 1) / last;
    return wrap ? 0.0 : v;
  }
  if (bigStep) return std::clamp((k - 10) / last, 0.0, 1.0);
  if (k > 0) return (k - 1) / last;
  return wrap ? 1.0 : v;
}

void IGwModeSwitch::OnPress(int, int, const MouseMods& mods) {
  value = 1.0;
  if (!plug) return;
  double v;
  {
    std::lock_guard<std::recursive_mutex> lock(plug->Mutex());
    const IParam* p = plug->GetParam(steppedParam);
    if (!p) return;
    v = Step(p->GetNormalized(), mods.R);
  }
  MarkDirty(true);
  plug->SetParameterFromEditor(steppedParam, v);
}
