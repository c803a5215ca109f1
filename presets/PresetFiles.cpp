#include "presets/PresetFiles.h"

#include "frame/IPlugBase.h"
#include "presets/ZidEVorodProgram.h"

#include <mutex>

void CaptureProgram(IPlugBase& plug, ZidEVorodProgram& program) {
  std::lock_guard<std::recursive_mutex> lock(plug.Mutex());
  program.name = plug.ProgramName(plug.GetCurrentProgram());
  for (int i = 0; i < ZidEVorodProgram::kNumValues; ++i)
    if (const IParam* p = plug.GetParam(i)) program.values[i] = p->GetNormalized();
}

void ApplyProgram(IPlugBase& plug, const ZidEVorodProgram& program) {
  std::lock_guard<std::recursive_mutex> lock(plug.Mutex());
  for (int i = 0; i < ZidEVorodProgram::kNumValues && i < plug.NParams(); ++i)
    plug.SetParameter(i, program.Value(i), IPlugBase::ValueDomain::kNormalized,
                      IPlugBase::ParamSource::kPresetFile);
  // The slot is stored after the sweep, so it holds the loaded sound (stored
  // before it, the slot would keep the previous sound under the new name).
  plug.StoreCurrentProgram(program.name.c_str());
  plug.ProgramNameChanged();
}

bool SavePresetFile(IPlugBase& plug, const char* path) {
  if (!path) return false;
  ZidEVorodProgram program;
  CaptureProgram(plug, program);
  return program.WriteToFile(path);
}

bool LoadPresetFile(IPlugBase& plug, const char* path) {
  ZidEVorodProgram program;
  if (!program.ReadFromFile(path)) return false;
  ApplyProgram(plug, program);
  return true;
}
