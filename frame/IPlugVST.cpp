#include "frame/IPlugVST.h"

#include "frame/HostTable.h"
#include "frame/IEditorSurface.h"
#include "frame/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

using namespace vst;

namespace {
constexpr intptr_t kBeef = 0xBEEF;
constexpr intptr_t kBeefHigh = 0xBEEF0000;
constexpr int32_t kIdentifyAnswer = FourCC('N', 'v', 'E', 'f');

int32_t ArrangementType(int channels) {
  switch (channels) {
  case 0:
    return kSpeakerArrEmpty;
  case 1:
    return kSpeakerArrMono;
  case 2:
    return kSpeakerArrStereo;
  default:
    return kSpeakerArrUserDefined;
  }
}

// Decimal VST version from the packed major/minor/third word.
int32_t VstVersionFromPacked(int v) {
  return (v >> 16) * 10000 + ((v >> 8) & 0xFF) * 100 + (v & 0xFF);
}
} // namespace

IPlugVST::IPlugVST(HostCallback callback, int nParams, const char* io, int nPrograms,
                   const char* effect, const char* product, const char* vendor, int version, int id,
                   bool receivesMidi, bool instrument)
    : IPlugBase(nParams, io, nPrograms, effect, product, vendor, version, id, receivesMidi,
                instrument),
      hostCallback(callback) {
  aEffect.magic = kEffectMagic;
  aEffect.dispatcher = VSTDispatcher;
  aEffect.process = VSTProcess;
  aEffect.setParameter = VSTSetParameter;
  aEffect.getParameter = VSTGetParameter;
  aEffect.processReplacing = VSTProcessReplacing;
  aEffect.processDoubleReplacing = VSTProcessDoubleReplacing;
  aEffect.numPrograms = nPrograms;
  aEffect.numParams = nParams;
  aEffect.numInputs = NInChannels();
  aEffect.numOutputs = NOutChannels();
  aEffect.flags = effFlagsCanReplacing | effFlagsCanDoubleReplacing;
  if (instrument) aEffect.flags |= effFlagsIsSynth;
  for (auto& inOut : channelIO)
    if (inOut.first == 1) aEffect.flags |= effFlagsCanMono;
  aEffect.initialDelay = 0;
  aEffect.ioRatio = 1.0f;
  aEffect.object = this;
  aEffect.uniqueID = id;
  aEffect.version = VstVersionFromPacked(version);

  for (InChannel& c : inChannels)
    c.connected = true;
  for (OutChannel& c : outChannels)
    c.connected = true;
  inPtrs.resize(inChannels.size());
  outPtrs.resize(outChannels.size());
  RefreshSpeakerArrangements();
  SetBlockSize(1024);
}

IPlugVST::~IPlugVST() = default;

IPlugVST* IPlugVST::FromAEffect(AEffect* effect) {
  return effect ? static_cast<IPlugVST*>(effect->object) : nullptr;
}

void IPlugVST::RefreshSpeakerArrangements() {
  inputArrangement.type = ArrangementType(NInChannels());
  inputArrangement.numChannels = NInChannels();
  outputArrangement.type = ArrangementType(NOutChannels());
  outputArrangement.numChannels = NOutChannels();
}

intptr_t IPlugVST::CallHost(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  return hostCallback ? hostCallback(&aEffect, opcode, index, value, ptr, opt) : 0;
}

// ---- host requests ----

void IPlugVST::BeginParameterEdit(int index) {
  CallHost(audioMasterBeginEdit, index);
}
void IPlugVST::EndParameterEdit(int index) {
  CallHost(audioMasterEndEdit, index);
}
void IPlugVST::AutomateParameter(int index, double normalized) {
  CallHost(audioMasterAutomate, index, 0, nullptr, float(normalized));
}
void IPlugVST::RequestHostDisplayUpdate() {
  CallHost(audioMasterUpdateDisplay);
}
bool IPlugVST::IsRenderingOffline() {
  return CallHost(audioMasterGetCurrentProcessLevel) == kProcessLevelOffline;
}

const VstTimeInfo* IPlugVST::GetTimeInfo(int32_t filter) {
  return reinterpret_cast<const VstTimeInfo*>(CallHost(audioMasterGetTime, 0, filter));
}

int IPlugVST::HostSamplePosition() {
  const VstTimeInfo* t = GetTimeInfo(0);
  if (!t || !(t->samplePos >= 0.0) || !std::isfinite(t->samplePos)) return 0;
  double pos = t->samplePos + 0.5;
  return pos >= 2147483647.0 ? 2147483647 : int(pos);
}

double IPlugVST::HostTempo() {
  const VstTimeInfo* t = GetTimeInfo(kVstTempoValid);
  if (t && (t->flags & kVstTempoValid) && t->tempo >= 0.0) return t->tempo;
  return 0.0;
}

void IPlugVST::HostTimeSignature(int* numerator, int* denominator) {
  int n = 0, d = 0;
  const VstTimeInfo* t = GetTimeInfo(kVstTimeSigValid);
  if (t && (t->flags & kVstTimeSigValid) && t->timeSigNumerator >= 0 &&
      t->timeSigDenominator >= 0) {
    n = t->timeSigNumerator;
    d = t->timeSigDenominator;
  }
  if (numerator) *numerator = n;
  if (denominator) *denominator = d;
}

void IPlugVST::HostTimeInfo(TimeInfo* info) {
  constexpr int32_t kWanted =
      kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstCyclePosValid | kVstTimeSigValid;
  const VstTimeInfo* t = GetTimeInfo(kWanted);
  if (!t || !info || !(t->flags & kWanted)) return;
  info->samplePos = t->samplePos;
  if ((t->flags & kVstPpqPosValid) && t->ppqPos >= 0.0) info->ppqPos = t->ppqPos;
  if ((t->flags & kVstTempoValid) && t->tempo > 0.0) info->tempo = t->tempo;
  if ((t->flags & kVstBarsValid) && t->barStartPos >= 0.0) info->lastBar = t->barStartPos;
  if ((t->flags & kVstCyclePosValid) && t->cycleStartPos >= 0.0 && t->cycleEndPos >= 0.0) {
    info->cycleStart = t->cycleStartPos;
    info->cycleEnd = t->cycleEndPos;
  }
  if ((t->flags & kVstTimeSigValid) && t->timeSigNumerator > 0 && t->timeSigDenominator > 0) {
    info->numerator = t->timeSigNumerator;
    info->denominator = t->timeSigDenominator;
  }
  info->transportPlaying = (t->flags & kVstTransportPlaying) != 0;
  info->cycleActive = (t->flags & kVstTransportCycleActive) != 0;
}

int IPlugVST::HostIdentity() {
  if (GetHost() != -1) return GetHost();
  char product[256] = "";
  CallHost(audioMasterGetProductString, 0, 0, product);
  product[sizeof(product) - 1] = 0;
  int version = 0;
  if (product[0]) version = PackHostVersion(int(CallHost(audioMasterGetVendorVersion)));
  SetHostIdentity(LookUpHost(product), version);
  return GetHost();
}

void IPlugVST::EditorResized() {
  if (graphics) {
    editRect.top = 0;
    editRect.left = 0;
    editRect.bottom = int16_t(graphics->Height());
    editRect.right = int16_t(graphics->Width());
  }
  OnEditorResized();
}

void IPlugVST::HostSpecificInit() {
  if (hostInitDone) return;
  hostInitDone = true;
  int hostNumber = HostIdentity();
  if (HostLimitsToStereo(hostNumber)) {
    for (size_t i = 2; i < inChannels.size(); ++i)
      inChannels[i].connected = false;
    for (size_t i = 2; i < outChannels.size(); ++i)
      outChannels[i].connected = false;
  }
  aEffect.numInputs = NInChannels();
  aEffect.numOutputs = NOutChannels();
  OnHostSpecificInit();
}

void IPlugVST::AttachEditor(IEditorSurface* surface) {
  IPlugBase::AttachEditor(surface);
  if (surface) {
    aEffect.flags |= effFlagsHasEditor;
    EditorResized();
  }
}

void IPlugVST::SetLatency(int frames) {
  IPlugBase::SetLatency(frames);
  aEffect.initialDelay = GetLatency();
}

bool IPlugVST::SendMidiToHost(const IMidiMsg& msg) {
  VstMidiEvent ev{};
  ev.type = kVstMidiType;
  ev.byteSize = sizeof(VstMidiEvent);
  ev.deltaFrames = msg.offset;
  ev.midiData[0] = char(msg.status);
  ev.midiData[1] = char(msg.data1);
  ev.midiData[2] = char(msg.data2);
  VstEvents events{};
  events.numEvents = 1;
  events.events[0] = reinterpret_cast<VstEvent*>(&ev);
  return CallHost(audioMasterProcessEvents, 0, 0, &events) == 1;
}

bool IPlugVST::SendSysExToHost(const ISysEx& msg) {
  VstMidiSysexEvent ev{};
  ev.type = kVstSysExType;
  ev.byteSize = sizeof(VstMidiSysexEvent);
  ev.deltaFrames = msg.offset;
  ev.dumpBytes = msg.size;
  ev.sysexDump = const_cast<char*>(reinterpret_cast<const char*>(msg.data));
  VstEvents events{};
  events.numEvents = 1;
  events.events[0] = reinterpret_cast<VstEvent*>(&ev);
  return CallHost(audioMasterProcessEvents, 0, 0, &events) == 1;
}

// ---- dispatcher ----

intptr_t IPlugVST::CanDo(const char* text) const {
  if (!text) return 0;
  if (!std::strcmp(text, "receiveVstTimeInfo")) return 1;
  if (DoesMidi()) {
    static const char* const kMidiCanDos[] = {"sendVstEvents", "sendVstMidiEvent",
                                              "receiveVstEvents", "receiveVstMidiEvent"};
    for (const char* c : kMidiCanDos)
      if (!std::strcmp(text, c)) return 1;
  }
  if (!std::strcmp(text, "hasCockosExtensions") || !std::strcmp(text, "hasCockosViewAsConfig"))
    return kBeefHigh;
  return 0;
}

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
  if (index == kEditorSnapshot) {
    auto* snapshot = static_cast<EditorSnapshot*>(ptr);
    if (!snapshot || !snapshot->pixels || value < 0 || value > 1) return 0;
    return RenderEditorPage(int(value), snapshot->pixels, snapshot->width, snapshot->height) ? 1
                                                                                             : 0;
  }
  if (index == 8 && value >= 0 && value < NParams()) {
    return GetParam(int(value))->Type() == IParam::kTypeDouble ? 0 : kBeef;
  }
  return 0;
}

bool IPlugVST::StringToParameter(int index, const char* text) {
  IParam* p = GetParam(index);
  if (!p || !text) return false;
  double v;
  if (p->NDisplayTexts()) {
    int mapped = 0;
    if (!p->MapDisplayText(text, &mapped)) return false;
    v = mapped;
  } else {
    v = NumberText::Parse(text);
    if (p->NegateDisplay()) v = -v;
    if (!std::isfinite(v)) return false;
  }
  if (graphics) graphics->SetParameterFromPlug(index, v, false);
  p->Set(std::clamp(v, p->GetMin(), p->GetMax()));
  ParameterChanged(index);
  return true;
}

void IPlugVST::ProcessEvents(const VstEvents* events) {
  for (int32_t i = 0; i < events->numEvents; ++i) {
    const VstEvent* ev = events->events[i];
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

bool IPlugVST::GetPinProperties(bool input, int index, VstPinProperties* props) {
  int n = input ? NInChannels() : NOutChannels();
  if (!props || index < 0 || index >= n) return false;
  std::memset(props, 0, sizeof(*props));
  std::snprintf(props->label, sizeof(props->label), "%s %d", input ? "Input" : "Output", index + 1);
  props->flags = kVstPinIsActive;
  if (index % 2 == 0 && index < n - 1) props->flags |= kVstPinIsStereo;
  return true;
}

void IPlugVST::SetSpeakerArrangement(const VstSpeakerArrangement* arr, bool input) {
  if (!arr) return;
  int n = arr->numChannels;
  if (input) {
    for (int i = 0; i < NInChannels(); ++i)
      inChannels[size_t(i)].connected = i < n;
  } else {
    for (int i = 0; i < NOutChannels(); ++i) {
      OutChannel& c = outChannels[size_t(i)];
      c.connected = i < n;
      if (!c.connected) c.dest = c.buffer.data();
    }
  }
}

intptr_t IPlugVST::Dispatch(int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt) {
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  switch (opcode) {
  case effOpen:
    HostSpecificInit();
    for (int i = 0; i < NParams(); ++i)
      ParameterChanged(i);
    return 0;
  case effSetProgram:
    StoreCurrentProgram(nullptr);
    SelectProgram(int(value));
    return 0;
  case effGetProgram:
    return GetCurrentProgram();
  case effSetProgramName:
    if (ptr) {
      StoreCurrentProgram(static_cast<const char*>(ptr));
      ProgramNameChanged();
    }
    return 0;
  case effGetProgramName:
    if (ptr)
      CopyText(static_cast<char*>(ptr), kHostProgramNameSize, ProgramName(GetCurrentProgram()));
    return 0;
  case effGetParamLabel:
    if (ptr && GetParam(index))
      CopyText(static_cast<char*>(ptr), kHostParamTextSize, GetParam(index)->GetLabelForHost());
    return 0;
  case effGetParamDisplay:
    if (ptr && GetParam(index))
      GetParam(index)->GetDisplayForHost(static_cast<char*>(ptr), kHostParamTextSize);
    return 0;
  case effGetParamName:
    if (ptr && GetParam(index))
      CopyText(static_cast<char*>(ptr), kHostParamTextSize, GetParam(index)->GetNameForHost());
    return 0;
  case effSetSampleRate:
    SetSampleRate(double(opt));
    ResetProcessing();
    return 0;
  case effSetBlockSize:
    SetBlockSize(int(std::clamp<intptr_t>(value, 0, 1 << 20)));
    ResetProcessing();
    return 0;
  case effMainsChanged:
    if (value) {
      ActivationChanged(true);
      active = true;
    } else {
      ActivationChanged(false);
      ResetProcessing();
      active = false;
    }
    return 0;
  case effEditGetRect:
    if (graphics && ptr) {
      *static_cast<ERect**>(ptr) = &editRect;
      return 1;
    }
    return 0;
  case effEditOpen:
    if (graphics && graphics->OpenWindow(ptr)) {
      EditorOpened();
      return 1;
    }
    return 0;
  case effEditClose:
    if (graphics) {
      EditorClosed();
      graphics->CloseWindow();
      return 1;
    }
    return 0;
  case effEditIdle:
  case effIdle:
    Idle();
    return 0;
  case effIdentify:
    return kIdentifyAnswer;
  case effGetChunk: {
    if (!ptr) return 0;
    bool isBank = index == 0;
    ByteChunk& scratch = isBank ? bankScratch : programScratch;
    if (!WriteChunkForHost(scratch, isBank) || scratch.Size() == 0) return 0;
    *static_cast<void**>(ptr) = scratch.Data();
    return scratch.Size();
  }
  case effSetChunk: {
    bool isBank = index == 0;
    ByteChunk& scratch = isBank ? bankScratch : programScratch;
    if (value <= 0 || value > kMaxChunkBytes) return 0;
    return ReadChunkFromHost(scratch, ptr, int(value), isBank) ? 1 : 0;
  }
  case effProcessEvents:
    if (!ptr) return 0;
    ProcessEvents(static_cast<const VstEvents*>(ptr));
    return 1;
  case effCanBeAutomated:
    return 1;
  case effString2Parameter:
    return StringToParameter(index, static_cast<const char*>(ptr)) ? 1 : 0;
  case effGetProgramNameIndexed:
    if (!ptr) return 0;
    return CopyText(static_cast<char*>(ptr), kHostProgramNameSize, ProgramName(index)) > 0 ? 1 : 0;
  case effGetInputProperties:
  case effGetOutputProperties:
    return GetPinProperties(opcode == effGetInputProperties, index,
                            static_cast<VstPinProperties*>(ptr))
               ? 1
               : 0;
  case effGetPlugCategory:
    return IsInstrument() ? kPlugCategSynth : kPlugCategEffect;
  case effSetSpeakerArrangement:
    SetSpeakerArrangement(reinterpret_cast<const VstSpeakerArrangement*>(value), true);
    SetSpeakerArrangement(static_cast<const VstSpeakerArrangement*>(ptr), false);
    return 1;
  case effGetEffectName:
    if (!ptr) return 0;
    CopyText(static_cast<char*>(ptr), kMaxEffectNameLen, GetEffectName());
    return 1;
  case effGetVendorString:
    if (!ptr) return 0;
    CopyText(static_cast<char*>(ptr), kMaxVendorStrLen, GetVendorName());
    return 1;
  case effGetProductString:
    if (!ptr) return 0;
    CopyText(static_cast<char*>(ptr), kMaxProductStrLen, GetProductName());
    return 1;
  case effVendorSpecific:
    return VendorSpecific(index, value, ptr, opt);
  case effCanDo:
    return CanDo(static_cast<const char*>(ptr));
  case effGetVstVersion:
    return kVstVersion;
  case effGetMidiKeyName: {
    auto* key = static_cast<MidiKeyName*>(ptr);
    if (!key) return 0;
    key->keyName[0] = 0;
    return MidiNoteName(key->thisKeyNumber, key->keyName) ? 1 : 0;
  }
  case effGetSpeakerArrangement:
    if (value) *reinterpret_cast<VstSpeakerArrangement**>(value) = &inputArrangement;
    if (ptr) *static_cast<VstSpeakerArrangement**>(ptr) = &outputArrangement;
    return 1;
  default:
    return 0;
  }
}

// ---- audio ----

bool IPlugVST::ReadyToProcess() const {
  double rate = GetSampleRate();
  return active && GetBlockSize() > 0 && rate > 0.0 && std::isfinite(rate);
}

template <typename Sample> void IPlugVST::SilenceOutputs(Sample** outputs, int frames) {
  if (!outputs) return;
  for (int c = 0; c < NOutChannels(); ++c)
    if (outputs[c] && outChannels[size_t(c)].connected)
      std::fill(outputs[c], outputs[c] + frames, Sample(0));
}

void IPlugVST::ProcessFloat(float** inputs, float** outputs, int frames, FloatMode mode) {
  if (frames <= 0) return;
  if (!ReadyToProcess()) {
    if (mode == FloatMode::kReplace) SilenceOutputs(outputs, frames);
    return;
  }
  const int block = GetBlockSize();
  for (int done = 0; done < frames;) {
    const int n = std::min(frames - done, block);
    for (int c = 0; c < NInChannels(); ++c) {
      InChannel& ch = inChannels[size_t(c)];
      const float* src = (inputs && ch.connected) ? inputs[c] : nullptr;
      if (src)
        for (int i = 0; i < n; ++i)
          ch.buffer[size_t(i)] = double(src[done + i]);
      else
        std::fill(ch.buffer.begin(), ch.buffer.begin() + n, 0.0);
      ch.src = ch.buffer.data();
      inPtrs[size_t(c)] = ch.src;
    }
    for (int c = 0; c < NOutChannels(); ++c) {
      OutChannel& ch = outChannels[size_t(c)];
      ch.dest = ch.buffer.data();
      ch.floatDest = outputs ? outputs[c] : nullptr;
      outPtrs[size_t(c)] = ch.dest;
    }
    ProcessBlock(inPtrs.data(), outPtrs.data(), n);
    for (int c = 0; c < NOutChannels(); ++c) {
      OutChannel& ch = outChannels[size_t(c)];
      if (!ch.connected || !ch.floatDest) continue;
      float* dst = ch.floatDest + done;
      const double* src = ch.buffer.data();
      if (mode == FloatMode::kReplace)
        for (int i = 0; i < n; ++i)
          dst[i] = float(src[i]);
      else
        for (int i = 0; i < n; ++i)
          dst[i] += float(src[i]);
    }
    done += n;
  }
}

void IPlugVST::ProcessDouble(double** inputs, double** outputs, int frames) {
  if (frames <= 0) return;
  if (!ReadyToProcess()) {
    SilenceOutputs(outputs, frames);
    return;
  }
  const int block = GetBlockSize();
  for (int done = 0; done < frames;) {
    const int n = std::min(frames - done, block);
    for (int c = 0; c < NInChannels(); ++c) {
      InChannel& ch = inChannels[size_t(c)];
      if (inputs && inputs[c] && ch.connected) {
        ch.src = inputs[c] + done;
      } else {
        std::fill(ch.buffer.begin(), ch.buffer.begin() + n, 0.0);
        ch.src = ch.buffer.data();
      }
      inPtrs[size_t(c)] = ch.src;
    }
    for (int c = 0; c < NOutChannels(); ++c) {
      OutChannel& ch = outChannels[size_t(c)];
      ch.dest = (outputs && outputs[c] && ch.connected) ? outputs[c] + done : ch.buffer.data();
      outPtrs[size_t(c)] = ch.dest;
    }
    ProcessBlock(inPtrs.data(), outPtrs.data(), n);
    done += n;
  }
}

// ---- static callbacks ----

intptr_t IPlugVST::VSTDispatcher(AEffect* e, int32_t opcode, int32_t index, intptr_t value,
                                 void* ptr, float opt) {
  IPlugVST* plug = FromAEffect(e);
  if (!plug) return 0;
  if (opcode == effClose) {
    // The lock lives inside the object: it must be free before the object goes.
    { std::lock_guard<std::recursive_mutex> lock(plug->Mutex()); }
    delete plug;
    return 0;
  }
  try {
    return plug->Dispatch(opcode, index, value, ptr, opt);
  } catch (...) {
    return 0; // nothing crosses the host boundary
  }
}

void IPlugVST::VSTProcess(AEffect* e, float** inputs, float** outputs, int32_t frames) {
  IPlugVST* plug = FromAEffect(e);
  if (!plug) return;
  std::lock_guard<std::recursive_mutex> lock(plug->Mutex());
  plug->CallHost(audioMasterWantMidi, 0, 1);
  plug->ProcessFloat(inputs, outputs, frames, FloatMode::kAccumulate);
}

void IPlugVST::VSTProcessReplacing(AEffect* e, float** inputs, float** outputs, int32_t frames) {
  IPlugVST* plug = FromAEffect(e);
  if (!plug) return;
  std::lock_guard<std::recursive_mutex> lock(plug->Mutex());
  plug->CallHost(audioMasterWantMidi, 0, 1);
  plug->ProcessFloat(inputs, outputs, frames, FloatMode::kReplace);
}

void IPlugVST::VSTProcessDoubleReplacing(AEffect* e, double** inputs, double** outputs,
                                         int32_t frames) {
  IPlugVST* plug = FromAEffect(e);
  if (!plug) return;
  std::lock_guard<std::recursive_mutex> lock(plug->Mutex());
  plug->CallHost(audioMasterWantMidi, 0, 1);
  plug->ProcessDouble(inputs, outputs, frames);
}

float IPlugVST::VSTGetParameter(AEffect* e, int32_t index) {
  IPlugVST* plug = FromAEffect(e);
  if (!plug) return 0.0f;
  std::lock_guard<std::recursive_mutex> lock(plug->Mutex());
  const IParam* p = plug->GetParam(index);
  return p ? float(p->GetNormalized()) : 0.0f;
}

void IPlugVST::VSTSetParameter(AEffect* e, int32_t index, float value) {
  IPlugVST* plug = FromAEffect(e);
  if (!plug) return;
  std::lock_guard<std::recursive_mutex> lock(plug->Mutex());
  IParam* p = plug->GetParam(index);
  if (!p) return;
  if (plug->graphics) plug->graphics->SetParameterFromPlug(index, double(value), true);
  p->SetNormalized(double(value));
  plug->ParameterChanged(index);
}
