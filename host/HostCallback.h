#pragma once
// The host side of the VST 2.4 callback: what thudmaker answers when a
// plug-in calls back into it (version, identity texts, transport time,
// process level, MIDI and automation notices).
#include "frame/VstAbi.h"

#include <cstdint>

namespace thudhost {

constexpr const char* kHostProduct = "thudmaker";
constexpr const char* kHostVendor = "thudmaker project";
constexpr int32_t kHostVendorVersion = 10502; // 1.5.2, coded major*10000 + minor*100 + patch

// Per-instance host state the callback reads and fills. Lives at a fixed
// address for the plug-in's whole life (the descriptor's host-owned field
// points at it).
struct HostContext {
  vst::VstTimeInfo time{};
  double sampleRate = 44100.0;
  int32_t blockSize = 512;
  double tempo = 120.0;          // quarter notes per minute, constant
  bool renderingOffline = false; // answered through the process level
  int32_t automationCount = 0;   // automate calls received
  int32_t lastAutomatedIndex = -1;
  float lastAutomatedValue = 0.0f;

  // Moves the transport to an absolute sample position; playing marks the
  // transport as running (set during a render).
  void SetPosition(int64_t samplePosition, bool playing);
};

// The callback handed to the plug-in's entry point.
intptr_t HostCallbackEntry(vst::AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                           void* ptr, float opt);

// Context used for calls made while the entry point runs (before the
// descriptor exists); null afterwards. Thread-local.
void SetPendingContext(HostContext* context);

// Ties a created descriptor to its context (stored in the host-owned field).
void BindContext(vst::AEffect* effect, HostContext* context);

} // namespace thudhost
