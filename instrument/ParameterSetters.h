#pragma once
// What a new parameter value does in the engine, one setter per parameter in
// index order (the Setter column of synth/ParameterList.h). Called under the
// plug-in lock; allocates nothing.
#include "instrument/Engine.h"

using ParameterSetter = void (*)(Engine& engine, double v);

extern const ParameterSetter kParameterSetters[Grindwerk::kNumParams];

// Stores plain value v of parameter `index` in `settings`, then runs the
// parameter's setter. An index outside the table is ignored.
void ApplyParameter(Engine& engine, int index, double v);
