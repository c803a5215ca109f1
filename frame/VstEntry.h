#pragma once
// Creation of plug-in objects for the exported entry point.
#include "frame/IPlugVST.h"

using PlugFactory = IPlugVST* (*)(vst::HostCallback host);

// Builds one plug-in object under the process-wide creation lock, names every
// program slot still empty "Empty" and hands back the effect descriptor;
// nullptr when construction failed. No exception leaves this function.
vst::AEffect* CreateVstEffect(vst::HostCallback host, PlugFactory factory);
