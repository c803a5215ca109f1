/*
 * Default behaviour of the Filter interface: stored-then-applied parameters, no glide, and
 * parameter lookup and defaults taken from paramInfo.
 */
#include "dsp/Filter.h"

namespace Dsp {

Filter::~Filter() = default;

void Filter::setTransitionSamples(int) {}

bool Filter::settled() const {
  return true;
}

void Filter::setParams(const FilterParams& params) {
  currentParams = params;
  applyParams(params);
}

int Filter::findParam(ParamKind kind) const {
  for (int i = paramCount() - 1; i >= 0; --i)
    if (paramInfo(i).kind == kind) return i;
  return -1;
}

FilterParams Filter::defaultParams() const {
  FilterParams params;
  const int count = paramCount();
  // Stops at kMaxParams so a design listing more parameters cannot write past the block.
  for (int i = 0; i < count && i < FilterParams::kMaxParams; ++i)
    params[i] = paramInfo(i).defaultValue;
  return params;
}

} // namespace Dsp
