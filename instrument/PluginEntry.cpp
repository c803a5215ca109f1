// The exported entry points of the plug-in module (Thudmaker.so, Thudmaker.dll).
#include "frame/VstEntry.h"
#include "instrument/Thudmaker.h"

// Linux exports by visibility (and exports.map); Windows by exports.def.
#ifdef _WIN32
#define THUD_EXPORT
#else
#define THUD_EXPORT __attribute__((visibility("default")))
#endif

namespace {
IPlugVST* MakeThudmaker(vst::HostCallback host) {
  return new Thudmaker(host);
}
} // namespace

extern "C" {
THUD_EXPORT vst::AEffect* VSTPluginMain(vst::HostCallback host) {
  return CreateVstEffect(host, MakeThudmaker);
}

// Older hosts look for "main". The name is reserved for programs in C++, so
// the symbol is given its name through an assembler label.
THUD_EXPORT vst::AEffect* VstMainLegacy(vst::HostCallback host) asm("main");
vst::AEffect* VstMainLegacy(vst::HostCallback host) {
  return CreateVstEffect(host, MakeThudmaker);
}
}
