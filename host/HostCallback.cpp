/*
 * Answers a plug-in's calls back into the host by finding the per-instance HostContext and reading
 * or filling it. Before a descriptor exists, the context comes from a thread-local pending
 * pointer. Once BindContext stores it in the descriptor's host-owned field, it comes from there.
 * So a loader calls SetPendingContext before the entry point and BindContext after it. SetPosition
 * rebuilds the shared transport time that the time query hands out by address.
 */
#include "host/HostCallback.h"

#include <cmath>
#include <cstring>

namespace thudhost {

namespace {

// Thread-local, so entry points running on different threads each see only their own pending
// context.
thread_local HostContext* tPendingContext = nullptr;

// A bound resvd1 always wins; the pending pointer may itself be null, so every opcode that uses
// the context checks it first.
HostContext* ContextOf(vst::AEffect* effect) {
  if (effect && effect->resvd1) return reinterpret_cast<HostContext*>(effect->resvd1);
  return tPendingContext;
}

// Copies at most capacity-1 bytes and always terminates the text; returns 0 only when the plug-in
// passed no buffer.
intptr_t CopyText(void* ptr, const char* text, size_t capacity) {
  if (!ptr) return 0;
  char* out = static_cast<char*>(ptr);
  std::strncpy(out, text, capacity - 1);
  out[capacity - 1] = '\0';
  return 1;
}

bool HostCanDo(const char* text) {
  static const char* const kYes[] = {"sendVstEvents", "sendVstMidiEvent", "sendVstTimeInfo",
                                     "offline"};
  if (!text) return false;
  for (const char* yes : kYes)
    if (std::strcmp(text, yes) == 0) return true;
  return false;
}

} // namespace

void HostContext::SetPosition(int64_t samplePosition, bool playing) {
  // At 44100 Hz and 120 bpm, sample 88200 is 2 s, so 4 quarters, and barStartPos is 4.
  const double seconds = double(samplePosition) / sampleRate;
  const double quarters = seconds * tempo / 60.0;
  // Read before the flags are overwritten, so kVstTransportChanged is set only on the call where
  // playing flips.
  const bool wasPlaying = (time.flags & vst::kVstTransportPlaying) != 0;
  time.samplePos = double(samplePosition);
  time.sampleRate = sampleRate;
  time.nanoSeconds = 0.0;
  time.ppqPos = quarters;
  time.tempo = tempo;
  time.barStartPos = std::floor(quarters / 4.0) * 4.0; // 4/4: a bar is four quarters
  time.cycleStartPos = 0.0;
  time.cycleEndPos = 0.0;
  time.timeSigNumerator = 4;
  time.timeSigDenominator = 4;
  time.smpteOffset = 0;
  time.smpteFrameRate = 0;
  time.samplesToNextClock = 0;
  time.flags =
      vst::kVstPpqPosValid | vst::kVstTempoValid | vst::kVstBarsValid | vst::kVstTimeSigValid;
  if (playing) time.flags |= vst::kVstTransportPlaying;
  if (playing != wasPlaying) time.flags |= vst::kVstTransportChanged;
}

void SetPendingContext(HostContext* context) {
  tPendingContext = context;
}

void BindContext(vst::AEffect* effect, HostContext* context) {
  effect->resvd1 = reinterpret_cast<intptr_t>(context);
}

intptr_t HostCallbackEntry(vst::AEffect* effect, int32_t opcode, int32_t index, intptr_t value,
                           void* ptr, float opt) {
  (void)value;
  HostContext* context = ContextOf(effect);
  switch (opcode) {
  case vst::audioMasterAutomate:
    if (context) {
      ++context->automationCount;
      context->lastAutomatedIndex = index;
      context->lastAutomatedValue = opt;
    }
    return 0;
  case vst::audioMasterVersion:
    return vst::kVstVersion;
  case vst::audioMasterWantMidi:
    return 1;
  case vst::audioMasterGetTime:
    // Hands out the address of the context's own time, valid as long as the context lives; the
    // plug-in reads whatever SetPosition last wrote.
    return context ? reinterpret_cast<intptr_t>(&context->time) : 0;
  case vst::audioMasterGetSampleRate:
    // The callback returns an integer, so the rate is rounded to whole hertz.
    return context ? intptr_t(std::lround(context->sampleRate)) : 0;
  case vst::audioMasterGetBlockSize:
    return context ? context->blockSize : 0;
  case vst::audioMasterGetCurrentProcessLevel:
    // 4 = offline rendering, 1 = user thread (queries outside a render).
    return context && context->renderingOffline ? vst::kProcessLevelOffline : 1;
  case vst::audioMasterGetVendorString:
    return CopyText(ptr, kHostVendor, vst::kMaxVendorStrLen);
  case vst::audioMasterGetProductString:
    return CopyText(ptr, kHostProduct, vst::kMaxProductStrLen);
  case vst::audioMasterGetVendorVersion:
    return kHostVendorVersion;
  case vst::audioMasterCanDo:
    return HostCanDo(static_cast<const char*>(ptr)) ? 1 : 0;
  case vst::audioMasterBeginEdit:
  case vst::audioMasterEndEdit:
    return 1;
  default:
    return 0;
  }
}

} // namespace thudhost
