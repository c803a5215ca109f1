// A tiny plug-in with one deliberate fault, for the validator's own tests:
// BROKEN_KIND 1 answers NaN samples from its second process call on, 2 writes
// one sample past the end of every output buffer, 3 dereferences a null
// pointer when it is asked for a chunk. Otherwise a silent effect with one
// parameter, no programs and two outputs.
#include "frame/VstAbi.h"

#include <cmath>
#include <cstring>

namespace {

vst::AEffect effect{};
float parameter = 0.5f;
int calls = 0;

intptr_t Dispatcher(vst::AEffect*, int32_t opcode, int32_t index, intptr_t, void* ptr, float) {
#if BROKEN_KIND == 3
  if (opcode == vst::effGetChunk) return **static_cast<volatile intptr_t* volatile*>(nullptr);
#endif
  char* text = static_cast<char*>(ptr);
  if (!text || index != 0) return 0;
  switch (opcode) {
  case vst::effGetParamName:
    std::strcpy(text, "Gain");
    return 0;
  case vst::effGetParamDisplay:
    std::strcpy(text, "0.50");
    return 0;
  default:
    return 0;
  }
}

void Replacing(vst::AEffect*, float**, float** outputs, int32_t frames) {
  ++calls;
  for (int c = 0; c < 2; ++c) {
    if (!outputs || !outputs[c]) continue;
    int32_t n = frames < 0 ? 0 : frames;
#if BROKEN_KIND == 2
    if (n > 0) ++n;
#endif
    for (int32_t i = 0; i < n; ++i) {
#if BROKEN_KIND == 1
      outputs[c][i] = calls >= 2 ? NAN : 0.0f;
#else
      outputs[c][i] = 0.0f;
#endif
    }
  }
}

void Accumulating(vst::AEffect* e, float** inputs, float** outputs, int32_t frames) {
  (void)e, (void)inputs, (void)outputs, (void)frames;
}

void SetParameter(vst::AEffect*, int32_t index, float value) {
  if (index == 0 && value >= 0.0f && value <= 1.0f) parameter = value;
}

float GetParameter(vst::AEffect*, int32_t index) {
  return index == 0 ? parameter : 0.0f;
}

} // namespace

extern "C" __attribute__((visibility("default"))) vst::AEffect* VSTPluginMain(vst::HostCallback) {
  std::memset(&effect, 0, sizeof effect);
  effect.magic = vst::kEffectMagic;
  effect.dispatcher = Dispatcher;
  effect.process = Accumulating;
  effect.processReplacing = Replacing;
  effect.setParameter = SetParameter;
  effect.getParameter = GetParameter;
  effect.numParams = 1;
  effect.numOutputs = 2;
  effect.flags = vst::effFlagsCanReplacing;
  return &effect;
}
