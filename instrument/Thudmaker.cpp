#include "instrument/Thudmaker.h"

#include "editor/IGraphics.h"
#include "instrument/EditorParts.h"
#include "instrument/ModulePath.h"
#include "instrument/ParameterTable.h"
#include "presets/FactoryBank.h"
#include "presets/PresetFiles.h"

#include <mutex>

using Grindwerk::kNumParams;

Thudmaker::Thudmaker(vst::HostCallback callback, const EditorSurfaceFactory& makeSurface)
    : IPlugVST(callback, kNumParams, kChannelIO, kNumPrograms, kEffectName, "", kVendorName,
               kVersion, kUniqueId, true, true) {
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  InitParameters();
  CreateEditor(makeSurface);
  engine.provider.SetBasePath(ModuleFolder());
  engine.provider.BuildTables();
  noteQueue.AddNoteOnListener(&engine.voices);
  noteQueue.AddNoteOffListener(&engine.voices);
  BuildFactoryBank(*this);
  MakeDefaultPrograms(kNumPrograms, "-");
  ResetProcessing();
  // A freshly loaded instrument plays its first program: every parameter
  // takes program 0's value (its own default stays as it is) and reaches its
  // unit, in index order.
  for (int i = 0; i < kNumParams; ++i)
    SetParameter(i, kFactoryBank[0].values[i], ValueDomain::kReal, ParamSource::kStartUp);
}

Thudmaker::~Thudmaker() {
  // The window goes before anything its controls point at.
  if (IGraphics* g = Editor()) g->CloseWindow();
}

void Thudmaker::InitParameters() {
  for (int i = 0; i < kNumParams; ++i) {
    const ParameterSpec& s = kParameterTable[i];
    GetParam(i)->InitDouble(s.name, s.defaultValue, s.minimum, s.maximum, s.step, s.label);
  }
}

// Host values still waiting for the audio callback are applied first: a
// saved file holds what the host set last, and a loaded one is not
// overwritten by an older waiting value.
bool Thudmaker::SavePreset(const char* path) {
  ApplyPendingParameters();
  return SavePresetFile(*this, path);
}

bool Thudmaker::LoadPreset(const char* path) {
  ApplyPendingParameters();
  return LoadPresetFile(*this, path);
}
