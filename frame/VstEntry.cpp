/*
 * Builds a plug-in through a caller-given factory under one process-wide recursive lock, fills its
 * program slots and turns any failure or exception into nullptr.
 */
#include "frame/VstEntry.h"

#include <algorithm>
#include <mutex>

namespace {
std::recursive_mutex& CreationLock() {
  static std::recursive_mutex lock; // created on the first call
  return lock;
}
} // namespace

vst::AEffect* CreateVstEffect(vst::HostCallback host, PlugFactory factory) {
  if (!factory) return nullptr;
  try {
    std::lock_guard<std::recursive_mutex> lock(CreationLock());
    IPlugVST* plug = factory(host);
    if (!plug) return nullptr;
    plug->MakeDefaultPrograms(plug->NPrograms(), "Empty");
    vst::AEffect* effect = plug->GetAEffect();
    // Hosts get at least one program even from a plug-in that declares none.
    effect->numPrograms = std::max(effect->numPrograms, 1);
    return effect;
  } catch (...) {
    return nullptr;
  }
}
