#pragma once
// Sets every parameter of a loaded plug-in to the parameter table's default
// through the host interface (a fresh instance plays factory program 0).
#include "instrument/ParameterTable.h"
#include "support/LoadedPlugin.h"

namespace testhost {
inline void LoadTableDefaults(Plugin& plug) {
  for (int i = 0; i < Grindwerk::kNumParams; ++i)
    plug.Set(i, float(kParameterTable[i].defaultValue));
}
} // namespace testhost
