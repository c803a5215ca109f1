#include "instrument/Thudmaker.h"

#include "instrument/ModulePath.h"

#include <mutex>

Thudmaker::Thudmaker(vst::HostCallback host)
    : IPlugVST(host, kNumParameters, kChannelIO, kNumPrograms, kEffectName, "", kVendorName,
               kVersion, kUniqueId, true, true) {
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  InitParameters();
  voiceContext.settings = settings.data();
  voiceContext.pitchEnvelope = &pitchEnvelope;
  voiceContext.provider = &provider;
  provider.SetBasePath(ModuleFolder());
  provider.BuildTables();
  noteQueue.AddNoteOnListener(&voices);
  noteQueue.AddNoteOffListener(&voices);
  MakeDefaultPrograms(kNumPrograms, "-");
  ResetProcessing();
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
