#include "instrument/Thudmaker.h"

#include "instrument/ModulePath.h"
#include "instrument/ParameterTable.h"
#include "presets/FactoryBank.h"
#include "presets/PresetFiles.h"

#include <algorithm>
#include <mutex>

using Grindwerk::kNumParams;

Thudmaker::Thudmaker(vst::HostCallback callback)
    : IPlugVST(callback, kNumParams, kChannelIO, kNumPrograms, kEffectName, "", kVendorName,
               kVersion, kUniqueId, true, true) {
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  InitParameters();
  engine.provider.SetBasePath(ModuleFolder());
  engine.provider.BuildTables();
  noteQueue.AddNoteOnListener(&engine.voices);
  noteQueue.AddNoteOffListener(&engine.voices);
  BuildFactoryBank(*this);
  MakeDefaultPrograms(kNumPrograms, "-");
  // A freshly loaded instrument plays its first program: the live parameters
  // take program 0's values (the parameters' own defaults stay as they are).
  for (int i = 0; i < kNumParams; ++i) {
    IParam* p = GetParam(i);
    p->Set(std::clamp(kFactoryBank[0].values[i], p->GetMin(), p->GetMax()));
  }
  ResetProcessing();
  for (int i = 0; i < kNumParams; ++i)
    ParameterChanged(i);
}

Thudmaker::~Thudmaker() = default;

void Thudmaker::InitParameters() {
  for (int i = 0; i < kNumParams; ++i) {
    const ParameterSpec& s = kParameterTable[i];
    GetParam(i)->InitDouble(s.name, s.defaultValue, s.minimum, s.maximum, s.step, s.label);
  }
}

bool Thudmaker::SavePreset(const char* path) {
  return SavePresetFile(*this, path);
}

bool Thudmaker::LoadPreset(const char* path) {
  return LoadPresetFile(*this, path);
}
