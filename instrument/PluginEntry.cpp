// The exported entry points of Thudmaker.so.
#include "frame/VstEntry.h"
#include "instrument/Thudmaker.h"

namespace {
IPlugVST* MakeThudmaker(vst::HostCallback host) {
  return new Thudmaker(host);
}
} // namespace

extern "C" {
__attribute__((visibility("default"))) vst::AEffect* VSTPluginMain(vst::HostCallback host) {
  return CreateVstEffect(host, MakeThudmaker);
}

// Older hosts look for "main". The name is reserved for programs in C++, so
// the symbol is given its name through an assembler label.
__attribute__((visibility("default"))) vst::AEffect*
VstMainLegacy(vst::HostCallback host) asm("main");
vst::AEffect* VstMainLegacy(vst::HostCallback host) {
  return CreateVstEffect(host, MakeThudmaker);
}
}
