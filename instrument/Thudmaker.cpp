#include "instrument/Thudmaker.h"

#include "instrument/EditorParts.h"
#include "instrument/ModulePath.h"
#include "presets/FactoryBank.h"
#include "presets/PresetFiles.h"

#include <algorithm>

#include <mutex>

Thudmaker::Thudmaker(vst::HostCallback callback, const EditorSurfaceFactory& makeSurface)
    : IPlugVST(callback, kNumParameters, kChannelIO, kNumPrograms, kEffectName, "", kVendorName,
               kVersion, kUniqueId, true, true) {
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  InitParameters();
  CreateEditor(makeSurface);
  voiceContext.settings = settings.data();
  voiceContext.pitchEnvelope = &pitchEnvelope;
  voiceContext.provider = &provider;
  provider.SetBasePath(ModuleFolder());
  provider.BuildTables();
  noteQueue.AddNoteOnListener(&voices);
  noteQueue.AddNoteOffListener(&voices);
  BuildFactoryBank(*this);
  MakeDefaultPrograms(kNumPrograms, "-");
  // A freshly loaded instrument plays its first program: the live parameters
  // take program 0's values (the parameters' own defaults stay as they are).
  for (int i = 0; i < kNumParameters; ++i) {
    IParam* p = GetParam(i);
    p->Set(std::clamp(kFactoryBank[0].values[i], p->GetMin(), p->GetMax()));
  }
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

bool Thudmaker::SavePreset(const char* path) {
  return SavePresetFile(*this, path);
}

bool Thudmaker::LoadPreset(const char* path) {
  return LoadPresetFile(*this, path);
}
