#include "instrument/Thudmaker.h"

#include <algorithm>
#include <mutex>

Thudmaker::Thudmaker(vst::HostCallback host)
    : IPlugVST(host, kNumParameters, kChannelIO, kNumPrograms, kEffectName, "", kVendorName,
               kVersion, kUniqueId, true, true) {
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  InitParameters();
  MakeDefaultPrograms(kNumPrograms, "-");
  for (int i = 0; i < kNumParameters; ++i)
    ParameterChanged(i);
}

Thudmaker::~Thudmaker() = default;

void Thudmaker::InitParameters() {
  for (int i = 0; i < kNumParameters; ++i) {
    const ParameterSpec& s = kParameterTable[i];
    GetParam(i)->InitDouble(s.name, s.defaultValue, 0.0, 1.0, s.step, s.label);
  }
}

void Thudmaker::ResetProcessing() {
  std::lock_guard<std::recursive_mutex> lock(Mutex());
}

void Thudmaker::ParameterChanged(int index) {
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  const IParam* p = GetParam(index);
  if (!p) return;
  settings[size_t(index)] = p->Value();
}

void Thudmaker::HandleMidiMessage(const IMidiMsg& msg) {
  (void)msg;
}

void Thudmaker::ProcessBlock(double**, double** outputs, int frames) {
  if (!outputs || frames <= 0) return;
  for (int c = 0; c < NOutChannels(); ++c)
    if (outputs[c]) std::fill(outputs[c], outputs[c] + frames, 0.0);
}
