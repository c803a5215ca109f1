// The host's dispatcher: each opcode is routed to the handler of its group
// (start and audio set-up, programs, parameters, chunks, editor, events,
// identity and capabilities). Every call holds the plug-in lock, except the
// editor's window calls (open, close, idle, keys) and the page snapshot: they
// take the editor lock first and the plug-in lock only where they read the
// plug-in, so the audio thread never waits for drawing; and set chunk, which
// takes it only to copy the host's bytes and to apply what it read from them.
// Host parameter values still waiting for the audio callback are left to it
// (texts and state written here use the latest value all the same), except
// that the editor's calls apply them, so the editor shows them.
#include "frame/IPlugVST.h"

#include "frame/IEditorSurface.h"
#include "frame/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace vst;

namespace {
// Returned by VendorSpecific for its index 7 call and, for parameters that are not of the double
// type, its index 8 call; kBeefHigh answers the two extension queries in CanDo.
constexpr intptr_t kBeef = 0xBEEF;
constexpr intptr_t kBeefHigh = 0xBEEF0000;
// The fixed four-character code IdentityOpcode returns for effIdentify.
constexpr int32_t kIdentifyAnswer = FourCC('N', 'v', 'E', 'f');
} // namespace

// Opcodes this binding answers, and the group handler of each; every other
// opcode answers 0.
const IPlugVST::Route IPlugVST::kRoutes[] = {
    {effOpen, &IPlugVST::SetupOpcode},
    {effSetSampleRate, &IPlugVST::SetupOpcode},
    {effSetBlockSize, &IPlugVST::SetupOpcode},
    {effMainsChanged, &IPlugVST::SetupOpcode},
    {effGetInputProperties, &IPlugVST::SetupOpcode},
    {effGetOutputProperties, &IPlugVST::SetupOpcode},
    {effSetSpeakerArrangement, &IPlugVST::SetupOpcode},
    {effGetSpeakerArrangement, &IPlugVST::SetupOpcode},
    {effSetProgram, &IPlugVST::ProgramOpcode},
    {effGetProgram, &IPlugVST::ProgramOpcode},
    {effSetProgramName, &IPlugVST::ProgramOpcode},
    {effGetProgramName, &IPlugVST::ProgramOpcode},
    {effGetProgramNameIndexed, &IPlugVST::ProgramOpcode},
    {effGetParamLabel, &IPlugVST::ParameterOpcode},
    {effGetParamDisplay, &IPlugVST::ParameterOpcode},
    {effGetParamName, &IPlugVST::ParameterOpcode},
    {effCanBeAutomated, &IPlugVST::ParameterOpcode},
    {effString2Parameter, &IPlugVST::ParameterOpcode},
    {effGetChunk, &IPlugVST::ChunkOpcode},
    {effSetChunk, &IPlugVST::ChunkOpcode},
    {effEditGetRect, &IPlugVST::EditorOpcode},
    {effEditOpen, &IPlugVST::EditorOpcode},
    {effEditClose, &IPlugVST::EditorOpcode},
    {effEditIdle, &IPlugVST::EditorOpcode},
    {effEditKeyDown, &IPlugVST::EditorOpcode},
    {effEditKeyUp, &IPlugVST::EditorOpcode},
    {effIdle, &IPlugVST::EditorOpcode},
    {effProcessEvents, &IPlugVST::EventOpcode},
    {effGetMidiKeyName, &IPlugVST::EventOpcode},
    {effIdentify, &IPlugVST::IdentityOpcode},
    {effGetPlugCategory, &IPlugVST::IdentityOpcode},
    {effGetEffectName, &IPlugVST::IdentityOpcode},
    {effGetVendorString, &IPlugVST::IdentityOpcode},
    {effGetProductString, &IPlugVST::IdentityOpcode},
    {effVendorSpecific, &IPlugVST::IdentityOpcode},
    {effCanDo, &IPlugVST::IdentityOpcode},
    {effGetVstVersion, &IPlugVST::IdentityOpcode},
};

// Decides which calls Dispatch sends on before taking the plug-in lock. A vendor-specific call
// counts only for kEditorSnapshot; every other vendor-specific index goes through the locked
// route. effEditGetRect and effIdle are not window calls, so EditorOpcode sees them with the lock
// already held.
bool IPlugVST::IsWindowCall(int32_t opcode, int32_t index) {
  switch (opcode) {
  case effEditOpen:
  case effEditClose:
  case effEditIdle:
  case effEditKeyDown:
  case effEditKeyUp:
    return true;
  case effVendorSpecific:
    return index == kEditorSnapshot;
  default:
    return false;
  }
}

// The checks run in this order: window calls, then set chunk, then the locked route table. For
// example, effEditIdle reaches EditorOpcode unlocked, while a vendor-specific call with index 7
// takes the lock and reaches VendorSpecific through IdentityOpcode.
intptr_t IPlugVST::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  const DispatchCall call{opcode, index, value, ptr, opt};
  if (IsWindowCall(opcode, index)) {
    if (opcode == effVendorSpecific) return VendorSpecific(index, value, ptr, opt);
    return EditorOpcode(call);
  }
  if (opcode == effSetChunk) return ChunkOpcode(call);
  // The mutex is recursive, so handler hooks that lock Mutex() again on this thread do not
  // deadlock.
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  // The table is scanned linearly and the first entry with a matching opcode wins. An opcode with
  // no entry falls through to the 0 below.
  for (const Route& r : kRoutes)
    if (r.opcode == opcode) return (this->*r.handler)(call);
  return 0;
}

// ---- start and audio set-up ----

intptr_t IPlugVST::SetupOpcode(const DispatchCall& c) {
  switch (c.opcode) {
  case effOpen:
    // HostSpecificInit runs before the parameters are announced again with their current values,
    // tagged as start-up writes.
    HostSpecificInit();
    // Every parameter is announced again, in index order.
    for (int i = 0; i < NParams(); ++i)
      SetParameter(i, GetParam(i)->Value(), ValueDomain::kReal, ParamSource::kStartUp);
    return 0;
  case effSetSampleRate:
    // The host passes the rate in the float argument. Both the rate and the block size reset
    // processing after they are stored.
    SetSampleRate(double(c.opt));
    ResetProcessing();
    return 0;
  case effSetBlockSize:
    // A negative size becomes 0 and anything above 1 << 20 (1048576) becomes 1048576, so it fits
    // the int.
    SetBlockSize(int(std::clamp<intptr_t>(c.value, 0, 1 << 20)));
    ResetProcessing();
    return 0;
  case effMainsChanged:
    // On resume, deferral is switched on after ActivationChanged and the active flag. On suspend,
    // it is switched off before the suspend hooks run, so host values set from then on apply
    // directly.
    if (c.value) {
      ActivationChanged(true);
      active = true;
      // From now on host values wait for the audio callback.
      DeferHostParameters(true);
    } else {
      DeferHostParameters(false);
      ActivationChanged(false);
      ResetProcessing();
      active = false;
    }
    return 0;
  case effGetInputProperties:
  case effGetOutputProperties:
    // Answers 1 only when GetPinProperties filled the structure.
    return GetPinProperties(c.opcode == effGetInputProperties, c.index,
                            static_cast<VstPinProperties*>(c.ptr))
               ? 1
               : 0;
  case effSetSpeakerArrangement:
    // The input arrangement arrives in value and the output arrangement in ptr. A null side is
    // left as it was, and the call answers 1 either way.
    SetSpeakerArrangement(reinterpret_cast<const VstSpeakerArrangement*>(c.value), true);
    SetSpeakerArrangement(static_cast<const VstSpeakerArrangement*>(c.ptr), false);
    return 1;
  case effGetSpeakerArrangement:
    // The host receives pointers to the member arrangements, which the plug-in keeps owning.
    if (c.value) *reinterpret_cast<VstSpeakerArrangement**>(c.value) = &inputArrangement;
    if (c.ptr) *static_cast<VstSpeakerArrangement**>(c.ptr) = &outputArrangement;
    return 1;
  default:
    return 0;
  }
}

// Pins are labelled from 1 ("Input 1"). An even index is marked stereo only when a next channel
// exists. With 3 channels, index 0 is stereo, index 1 is not, and index 2 is mono because 2 < 2
// fails.
bool IPlugVST::GetPinProperties(bool input, int index, VstPinProperties* props) {
  int n = input ? NInChannels() : NOutChannels();
  if (!props || index < 0 || index >= n) return false;
  std::memset(props, 0, sizeof(*props));
  std::snprintf(props->label, sizeof(props->label), "%s %d", input ? "Input" : "Output", index + 1);
  props->flags = kVstPinIsActive;
  if (index % 2 == 0 && index < n - 1) props->flags |= kVstPinIsStereo;
  return true;
}

// Channels at or beyond numChannels are marked disconnected. With 4 outputs and numChannels 2,
// outputs 2 and 3 are disconnected and their dest is pointed back at their internal buffer.
void IPlugVST::SetSpeakerArrangement(const VstSpeakerArrangement* arr, bool input) {
  if (!arr) return;
  int n = arr->numChannels;
  if (input) {
    for (int i = 0; i < NInChannels(); ++i)
      inChannels[size_t(i)].connected = i < n;
  } else {
    for (int i = 0; i < NOutChannels(); ++i) {
      OutChannel& ch = outChannels[size_t(i)];
      ch.connected = i < n;
      if (!ch.connected) ch.dest = ch.buffer.data();
    }
  }
}

// ---- programs ----

intptr_t IPlugVST::ProgramOpcode(const DispatchCall& c) {
  switch (c.opcode) {
  case effSetProgram:
    // The current program is stored before the switch, with a null name; set program name instead
    // passes the host's text.
    StoreCurrentProgram(nullptr);
    SelectProgram(int(c.value));
    return 0;
  case effGetProgram:
    return GetCurrentProgram();
  case effSetProgramName:
    if (c.ptr) {
      StoreCurrentProgram(static_cast<const char*>(c.ptr));
      ProgramNameChanged();
    }
    return 0;
  case effGetProgramName:
    if (c.ptr)
      CopyText(static_cast<char*>(c.ptr), kHostProgramNameSize, ProgramName(GetCurrentProgram()));
    return 0;
  case effGetProgramNameIndexed: {
    if (!c.ptr) return 0;
    // Answers 1 only when CopyText reports a non-zero count, so an empty name answers 0.
    const size_t copied =
        CopyText(static_cast<char*>(c.ptr), kHostProgramNameSize, ProgramName(c.index));
    return copied > 0 ? 1 : 0;
  }
  default:
    return 0;
  }
}

// ---- parameters and their texts ----

intptr_t IPlugVST::ParameterOpcode(const DispatchCall& c) {
  // p is null for an index with no parameter. Each text case then leaves the host buffer
  // untouched.
  const IParam* p = GetParam(c.index);
  char* text = static_cast<char*>(c.ptr);
  switch (c.opcode) {
  case effGetParamLabel:
    // LatestValue is used so that a host value still waiting for the audio callback is what the
    // label and display describe.
    if (text && p) CopyText(text, kHostParamTextSize, p->GetLabelForHost(LatestValue(c.index)));
    return 0;
  case effGetParamDisplay:
    if (text && p) p->GetDisplayForHost(LatestValue(c.index), text, kHostParamTextSize);
    return 0;
  case effGetParamName:
    if (text && p) CopyText(text, kHostParamTextSize, p->GetNameForHost());
    return 0;
  case effCanBeAutomated:
    // Every index answers automatable, including indexes with no parameter.
    return 1;
  case effString2Parameter:
    return StringToParameter(c.index, text) ? 1 : 0;
  default:
    return 0;
  }
}

// A parameter with display texts maps the text to its entry index. Any other parameter parses the
// text without regard to locale and negates the result for NegateDisplay, so "-3.5" becomes 3.5.
// Unreadable text parses as 0 and is still applied.
bool IPlugVST::StringToParameter(int index, const char* text) {
  const IParam* p = GetParam(index);
  if (!p || !text) return false;
  double v;
  if (p->NDisplayTexts()) {
    int mapped = 0;
    if (!p->MapDisplayText(text, &mapped)) return false;
    v = mapped;
  } else {
    v = NumberText::Parse(text);
    if (p->NegateDisplay()) v = -v;
  }
  return SetParameter(index, v, ValueDomain::kReal, ParamSource::kHost);
}

// ---- state chunks ----

intptr_t IPlugVST::ChunkOpcode(const DispatchCall& c) {
  // Index 0 selects the bank and any other index a single program. Each kind has its own scratch
  // buffer.
  const bool isBank = c.index == 0;
  switch (c.opcode) {
  case effGetChunk: {
    if (!c.ptr) return 0;
    ByteChunk& scratch = isBank ? bankScratch : programScratch;
    // A failed or empty write answers 0 without touching *ptr. On success the host gets a pointer
    // into the scratch data and its size as the return value.
    if (!WriteChunkForHost(scratch, isBank) || scratch.Size() == 0) return 0;
    *static_cast<void**>(c.ptr) = scratch.Data();
    return scratch.Size();
  }
  case effSetChunk:
    // Not under the dispatcher's lock: the chunk is read in short holds.
    if (c.value <= 0 || c.value > kMaxChunkBytes) return 0;
    return ReadChunkFromHost(c.ptr, int(c.value), isBank) ? 1 : 0;
  default:
    return 0;
  }
}

// ---- editor and idle ----

// Open, close, editor idle and the keys come without the plug-in lock (see
// IsWindowCall); the plug-in's own hooks still run under it.
intptr_t IPlugVST::EditorOpcode(const DispatchCall& c) {
  // Created unlocked and taken only around plug-in hooks, so window work runs without it. It is
  // released when the handler returns.
  std::unique_lock<std::recursive_mutex> lock(Mutex(), std::defer_lock);
  switch (c.opcode) {
  case effEditGetRect:
    if (graphics && c.ptr) {
      *static_cast<ERect**>(c.ptr) = &editRect;
      return 1;
    }
    return 0;
  case effEditOpen:
    // The editor shows host values still waiting for the audio callback.
    ApplyPendingParameters();
    // EditorOpened runs under the lock and only after the window opened. A failed open answers 0
    // with no hook.
    if (graphics && graphics->OpenWindow(c.ptr)) {
      lock.lock();
      EditorOpened();
      return 1;
    }
    return 0;
  case effEditClose:
    if (graphics) {
      // EditorClosed runs under the lock, which is released again before CloseWindow, so window
      // teardown runs without the plug-in lock.
      lock.lock();
      EditorClosed();
      lock.unlock();
      graphics->CloseWindow();
      return 1;
    }
    return 0;
  case effEditIdle:
    ApplyPendingParameters(); // the editor shows them on this tick
    if (graphics) graphics->Idle();
    // Taken only after the editor's idle, so drawing never holds the plug-in lock.
    lock.lock();
    Idle();
    return 0;
  // effIdle is a locked route, so Idle here already runs under Dispatch's lock.
  case effIdle:
    ApplyPendingParameters();
    Idle();
    return 0;
  case effEditKeyDown:
  case effEditKeyUp:
    // The float argument is truncated to int. The call answers 1 when the editor reports that it
    // took the key.
    return graphics &&
                   graphics->HostKey(c.index, int(c.value), int(c.opt), c.opcode == effEditKeyDown)
               ? 1
               : 0;
  default:
    return 0;
  }
}

// ---- MIDI events ----

intptr_t IPlugVST::EventOpcode(const DispatchCall& c) {
  switch (c.opcode) {
  case effProcessEvents:
    // A null list answers 0. Any other list answers 1, whatever its events hold.
    if (!c.ptr) return 0;
    ProcessEvents(static_cast<const VstEvents*>(c.ptr));
    return 1;
  case effGetMidiKeyName: {
    auto* key = static_cast<MidiKeyName*>(c.ptr);
    if (!key) return 0;
    // Cleared first so that a failed lookup leaves an empty name.
    key->keyName[0] = 0;
    return MidiNoteName(key->thisKeyNumber, key->keyName) ? 1 : 0;
  }
  default:
    return 0;
  }
}

// Null entries and types other than MIDI and SysEx are skipped. deltaFrames becomes the message
// offset. A SysEx message's data points into the host's event rather than a copy.
void IPlugVST::ProcessEvents(const VstEvents* events) {
  VstEvent* const* list = EventPointers(events);
  for (int32_t i = 0; i < events->numEvents; ++i) {
    const VstEvent* ev = list[i];
    if (!ev) continue;
    if (ev->type == kVstMidiType) {
      const auto* m = reinterpret_cast<const VstMidiEvent*>(ev);
      IMidiMsg msg;
      msg.offset = m->deltaFrames;
      msg.status = uint8_t(m->midiData[0]);
      msg.data1 = uint8_t(m->midiData[1]);
      msg.data2 = uint8_t(m->midiData[2]);
      HandleMidiMessage(msg);
    } else if (ev->type == kVstSysExType) {
      const auto* s = reinterpret_cast<const VstMidiSysexEvent*>(ev);
      ISysEx msg;
      msg.offset = s->deltaFrames;
      msg.size = s->dumpBytes;
      msg.data = reinterpret_cast<const uint8_t*>(s->sysexDump);
      HandleSysEx(msg);
    }
  }
}

// ---- identity and capabilities ----

intptr_t IPlugVST::IdentityOpcode(const DispatchCall& c) {
  char* text = static_cast<char*>(c.ptr);
  switch (c.opcode) {
  case effIdentify:
    return kIdentifyAnswer;
  case effGetPlugCategory:
    // The category is chosen by IsInstrument alone.
    return IsInstrument() ? kPlugCategSynth : kPlugCategEffect;
  case effGetEffectName:
    if (!text) return 0;
    // Identity texts are bounded by the interface's own lengths, unlike parameter and program
    // texts.
    CopyText(text, kMaxEffectNameLen, GetEffectName());
    return 1;
  case effGetVendorString:
    if (!text) return 0;
    CopyText(text, kMaxVendorStrLen, GetVendorName());
    return 1;
  case effGetProductString:
    if (!text) return 0;
    CopyText(text, kMaxProductStrLen, GetProductName());
    return 1;
  case effVendorSpecific:
    return VendorSpecific(c.index, c.value, c.ptr, c.opt);
  case effCanDo:
    return CanDo(text);
  case effGetVstVersion:
    return kVstVersion;
  default:
    return 0;
  }
}

// "receiveVstTimeInfo" always answers 1, and the four MIDI names answer 1 only when DoesMidi. For
// example, "sendVstMidiEvent" without MIDI answers 0. The two extension queries answer kBeefHigh
// and any other text 0.
intptr_t IPlugVST::CanDo(const char* text) const {
  if (!text) return 0;
  if (!std::strcmp(text, "receiveVstTimeInfo")) return 1;
  if (DoesMidi()) {
    static const char* const kMidiCanDos[] = {"sendVstEvents", "sendVstMidiEvent",
                                              "receiveVstEvents", "receiveVstMidiEvent"};
    for (const char* name : kMidiCanDos)
      if (!std::strcmp(text, name)) return 1;
  }
  if (!std::strcmp(text, "hasCockosExtensions") || !std::strcmp(text, "hasCockosViewAsConfig"))
    return kBeefHigh;
  return 0;
}

// For index 7, value is a parameter index and opt a normalised value, with plain = min + opt^shape
// × (max − min). With min 0, max 100, shape 2 and opt 0.5, that is 0.25 × 100 = 25, whose display
// text goes to ptr. kBeef is returned even when value names no parameter.
intptr_t IPlugVST::VendorSpecific(int32_t index, intptr_t value, void* ptr, float opt) {
  if (index == 7 && ptr) {
    const IParam* p = (value >= 0 && value < NParams()) ? GetParam(int(value)) : nullptr;
    if (p) {
      double plain =
          p->GetMin() + std::pow(double(opt), p->GetShape()) * (p->GetMax() - p->GetMin());
      p->GetDisplayForHost(plain, static_cast<char*>(ptr), kHostParamTextSize);
    }
    return kBeef;
  }
  // Reached only from Dispatch without the plug-in lock. The page in value must be 0 or 1, and
  // pending host values are applied first so the page shows them.
  if (index == kEditorSnapshot) {
    auto* snapshot = static_cast<EditorSnapshot*>(ptr);
    if (!snapshot || !snapshot->pixels || value < 0 || value > 1) return 0;
    ApplyPendingParameters();
    return RenderEditorPage(int(value), snapshot->pixels, snapshot->width, snapshot->height) ? 1
                                                                                             : 0;
  }
  // Answers 0 for double-type parameters and kBeef for the others. An out-of-range value answers
  // 0.
  if (index == 8 && value >= 0 && value < NParams()) {
    return GetParam(int(value))->Type() == IParam::kTypeDouble ? 0 : kBeef;
  }
  return 0;
}
