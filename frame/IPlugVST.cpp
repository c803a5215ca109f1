/*
 * Adapts the plug-in base to the VST 2 host interface. The constructor fills the AEffect record
 * with static callbacks, and its `object` field points back to this plug-in so that each callback
 * can recover it. The audio callbacks take the plug-in lock, apply waiting host parameter values,
 * and run ProcessBlock in pieces no longer than BufferFrames. Float buffers are converted through
 * the channels' own double buffers; double buffers are used in place. Requests to the host go
 * through CallHost, and the time queries validate each field against its flag before reporting it.
 */
#include "frame/IPlugVST.h"

#include "frame/DenormalGuard.h"
#include "frame/HostTable.h"
#include "frame/IEditorSurface.h"

#include <algorithm>
#include <cmath>
#include <limits>

using namespace vst;

namespace {

// Counts 0, 1 and 2 get their own layouts; any larger count, such as 6, is reported as
// user-defined.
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

// A sample for a float host buffer: magnitudes below the smallest normal
// float (which a double tail reaches) become 0 instead of subnormals.
inline float ToFloatSample(double x) {
  // The test is made after narrowing, so a double such as 1e-40, which would become a subnormal
  // float, is written as 0, and so is -1e-40, because of fabs.
  const float f = float(x);
  return std::fabs(f) < std::numeric_limits<float>::min() ? 0.0f : f;
}

// Decimal VST version from the packed major/minor/third word.
int32_t VstVersionFromPacked(int v) {
  // For example, packed 0x010203 gives 1*10000 + 2*100 + 3 = 10203.
  return (v >> 16) * 10000 + ((v >> 8) & 0xFF) * 100 + (v & 0xFF);
}
} // namespace

IPlugVST::IPlugVST(HostCallback callback, int nParams, const char* io, int nPrograms,
                   const char* effect, const char* product, const char* vendor, int version, int id,
                   bool receivesMidi, bool instrument)
    : IPlugBase(nParams, io, nPrograms, effect, product, vendor, version, id, receivesMidi,
                instrument),
      hostCallback(callback) {
  // Every entry the host calls is a static function; `object` (set below) is how FromAEffect finds
  // this instance again.
  aEffect.magic = kEffectMagic;
  aEffect.dispatcher = VSTDispatcher;
  aEffect.process = VSTProcess;
  aEffect.setParameter = VSTSetParameter;
  aEffect.getParameter = VSTGetParameter;
  aEffect.processReplacing = VSTProcessReplacing;
  aEffect.processDoubleReplacing = VSTProcessDoubleReplacing;
  aEffect.numPrograms = nPrograms;
  aEffect.numParams = nParams;
  // The counts come from the channel lists the base built from the channel I/O pairs.
  aEffect.numInputs = NInChannels();
  aEffect.numOutputs = NOutChannels();
  aEffect.flags = effFlagsCanReplacing | effFlagsCanDoubleReplacing;
  if (instrument) aEffect.flags |= effFlagsIsSynth;
  // The mono flag is set when any allowed pair has exactly one input.
  for (auto& inOut : channelIO)
    if (inOut.first == 1) aEffect.flags |= effFlagsCanMono;
  aEffect.initialDelay = 0;
  aEffect.ioRatio = 1.0f;
  aEffect.object = this;
  aEffect.uniqueID = id;
  aEffect.version = VstVersionFromPacked(version);

  // Every channel starts connected; HostSpecificInit may later disconnect those past the second.
  for (InChannel& c : inChannels)
    c.connected = true;
  for (OutChannel& c : outChannels)
    c.connected = true;
  // The pointer arrays are sized once here, one entry per channel, and are indexed per channel on
  // every block.
  inPtrs.resize(inChannels.size());
  outPtrs.resize(outChannels.size());
  RefreshSpeakerArrangements();
  // Channel buffers exist before the host announces a block size, so BufferFrames() is already
  // positive.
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

// Without a host callback every request answers 0, which the queries below read as no data or
// failure.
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
  // The host returns the structure's address as an integer, and `filter` travels in the value
  // argument; the result is null when there is no host callback.
  return reinterpret_cast<const VstTimeInfo*>(CallHost(audioMasterGetTime, 0, filter));
}

int IPlugVST::HostSamplePosition() {
  const VstTimeInfo* t = GetTimeInfo(0);
  // `!(samplePos >= 0.0)` rejects NaN as well as negative positions. The position is rounded to
  // nearest (1000.6 gives 1001) and capped at the largest int.
  if (!t || !(t->samplePos >= 0.0) || !std::isfinite(t->samplePos)) return 0;
  double pos = t->samplePos + 0.5;
  return pos >= 2147483647.0 ? 2147483647 : int(pos);
}

double IPlugVST::HostTempo() {
  const VstTimeInfo* t = GetTimeInfo(kVstTempoValid);
  // Without the valid flag, or with a negative tempo, the answer is 0.
  if (t && (t->flags & kVstTempoValid) && t->tempo >= 0.0) return t->tempo;
  return 0.0;
}

void IPlugVST::HostTimeSignature(int* numerator, int* denominator) {
  int n = 0, d = 0;
  const VstTimeInfo* t = GetTimeInfo(kVstTimeSigValid);
  // Both outputs are 0 unless the signature is flagged valid and non-negative; a null output
  // pointer is skipped.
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
  // When none of the wanted flags is set, `info` is left untouched. Otherwise each field whose
  // flag is missing, or whose value fails its check, keeps what `info` held before.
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
  // -1 means not yet identified. The answer is cached through SetHostIdentity, so the host is
  // asked only once.
  if (GetHost() != -1) return GetHost();
  char product[256] = "";
  CallHost(audioMasterGetProductString, 0, 0, product);
  // The terminator is forced in case the host filled all 256 bytes.
  product[sizeof(product) - 1] = 0;
  int version = 0;
  // The vendor version is asked for only when a product name came back; otherwise it stays 0.
  if (product[0]) version = PackHostVersion(int(CallHost(audioMasterGetVendorVersion)));
  SetHostIdentity(LookUpHost(product), version);
  return GetHost();
}

void IPlugVST::EditorResized() {
  if (graphics) {
    // The editor rectangle takes the surface size, narrowed to int16_t.
    editRect.top = 0;
    editRect.left = 0;
    editRect.bottom = int16_t(graphics->Height());
    editRect.right = int16_t(graphics->Width());
  }
  OnEditorResized();
}

void IPlugVST::HostSpecificInit() {
  // The guard makes later calls do nothing, so the channel changes below happen at most once.
  if (hostInitDone) return;
  hostInitDone = true;
  int hostNumber = HostIdentity();
  // Only the first two inputs and outputs stay connected; the processing loops treat the rest as
  // silent.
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
  // The delay reported to the host is the one the base stored, read back, not the argument itself.
  aEffect.initialDelay = GetLatency();
}

bool IPlugVST::SendMidiToHost(const IMidiMsg& msg) {
  VstMidiEvent ev{};
  ev.type = kVstMidiType;
  ev.byteSize = sizeof(VstMidiEvent);
  // The event and its list live on this stack frame, so the host can use them only during the
  // call. The send counts as successful when the host answers 1.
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
  // The host gets a pointer to the caller's bytes; they are not copied here.
  ev.sysexDump = const_cast<char*>(reinterpret_cast<const char*>(msg.data));
  VstEvents events{};
  events.numEvents = 1;
  events.events[0] = reinterpret_cast<VstEvent*>(&ev);
  return CallHost(audioMasterProcessEvents, 0, 0, &events) == 1;
}

// ---- audio ----

bool IPlugVST::ReadyToProcess() const {
  // A NaN rate fails `rate > 0.0`. Processing also needs an active plug-in and allocated buffers.
  double rate = GetSampleRate();
  return active && BufferFrames() > 0 && rate > 0.0 && std::isfinite(rate);
}

template <typename Sample>
void IPlugVST::SilenceOutputs(Sample** outputs, int frames, bool disconnectedOnly) {
  // With `disconnectedOnly`, connected outputs are left alone because they are written after
  // ProcessBlock.
  if (!outputs) return;
  for (int c = 0; c < NOutChannels(); ++c)
    if (outputs[c] && !(disconnectedOnly && outChannels[size_t(c)].connected))
      std::fill(outputs[c], outputs[c] + frames, Sample(0));
}

void IPlugVST::ProcessFloat(float** inputs, float** outputs, int frames, FloatMode mode) {
  if (frames <= 0) return;
  if (!ReadyToProcess()) {
    // In accumulate mode nothing is added, so the host's buffers stay as they were; replace mode
    // writes silence.
    if (mode == FloatMode::kReplace) SilenceOutputs(outputs, frames, false);
    return;
  }
  // A host buffer of a disconnected output is not left holding whatever it held.
  if (mode == FloatMode::kReplace) SilenceOutputs(outputs, frames, true);
  const int block = BufferFrames(); // longer blocks go in pieces
  for (int done = 0; done < frames;) {
    // For example, 10000 frames with 4096-frame buffers run as pieces of 4096, 4096 and 1808, and
    // `done` offsets each host pointer.
    const int n = std::min(frames - done, block);
    for (int c = 0; c < NInChannels(); ++c) {
      InChannel& ch = inChannels[size_t(c)];
      // A connected float input is widened into the channel buffer; a missing or disconnected one
      // reads as silence.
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
      // ProcessBlock always writes into the internal double buffers; the loop below copies them
      // out to the host.
      ch.floatDest = outputs ? outputs[c] : nullptr;
      outPtrs[size_t(c)] = ch.dest;
    }
    ProcessBlock(inPtrs.data(), outPtrs.data(), n);
    for (int c = 0; c < NOutChannels(); ++c) {
      OutChannel& ch = outChannels[size_t(c)];
      // Disconnected outputs are skipped here. In replace mode they were zeroed above; in
      // accumulate mode they keep the host's contents.
      if (!ch.connected || !ch.floatDest) continue;
      float* dst = ch.floatDest + done;
      const double* src = ch.buffer.data();
      if (mode == FloatMode::kReplace)
        for (int i = 0; i < n; ++i)
          dst[i] = ToFloatSample(src[i]);
      else
        for (int i = 0; i < n; ++i)
          dst[i] += ToFloatSample(src[i]);
    }
    done += n;
  }
}

void IPlugVST::ProcessDouble(double** inputs, double** outputs, int frames) {
  if (frames <= 0) return;
  if (!ReadyToProcess()) {
    SilenceOutputs(outputs, frames, false);
    return;
  }
  SilenceOutputs(outputs, frames, true);
  const int block = BufferFrames(); // longer blocks go in pieces
  for (int done = 0; done < frames;) {
    const int n = std::min(frames - done, block);
    for (int c = 0; c < NInChannels(); ++c) {
      InChannel& ch = inChannels[size_t(c)];
      // The double path reads host samples in place at offset `done`, with no copy.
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
      // A connected output is written straight into the host buffer. A missing or disconnected one
      // gets the internal buffer, whose contents are discarded.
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
    // An exception from Dispatch is turned into a 0 answer.
    return plug->Dispatch(opcode, index, value, ptr, opt);
  } catch (...) {
    return 0; // nothing crosses the host boundary
  }
}

void IPlugVST::VSTProcess(AEffect* e, float** inputs, float** outputs, int32_t frames) {
  const DenormalGuard denormals;
  IPlugVST* plug = FromAEffect(e);
  if (!plug) return;
  std::lock_guard<std::recursive_mutex> lock(plug->Mutex());
  // Under the same lock as the block, waiting parameter values land at a block boundary, before
  // any audio of this block is made.
  plug->ApplyPendingParameters();
  // The MIDI request is repeated on every block, with value 1.
  plug->CallHost(audioMasterWantMidi, 0, 1);
  // The non-replacing entry adds the plug-in's output onto what the host buffers already hold.
  plug->ProcessFloat(inputs, outputs, frames, FloatMode::kAccumulate);
}

void IPlugVST::VSTProcessReplacing(AEffect* e, float** inputs, float** outputs, int32_t frames) {
  const DenormalGuard denormals;
  IPlugVST* plug = FromAEffect(e);
  if (!plug) return;
  std::lock_guard<std::recursive_mutex> lock(plug->Mutex());
  plug->ApplyPendingParameters();
  plug->CallHost(audioMasterWantMidi, 0, 1);
  plug->ProcessFloat(inputs, outputs, frames, FloatMode::kReplace);
}

void IPlugVST::VSTProcessDoubleReplacing(AEffect* e, double** inputs, double** outputs,
                                         int32_t frames) {
  const DenormalGuard denormals;
  IPlugVST* plug = FromAEffect(e);
  if (!plug) return;
  std::lock_guard<std::recursive_mutex> lock(plug->Mutex());
  plug->ApplyPendingParameters();
  plug->CallHost(audioMasterWantMidi, 0, 1);
  plug->ProcessDouble(inputs, outputs, frames);
}

// Get and set parameter take no lock: a value set while audio runs waits for
// the next audio callback, and get answers the latest value set.
float IPlugVST::VSTGetParameter(AEffect* e, int32_t index) {
  IPlugVST* plug = FromAEffect(e);
  if (!plug) return 0.0f;
  // The normalised value is narrowed to float; an unknown index gives 0.
  return float(plug->ParameterForHost(index));
}

void IPlugVST::VSTSetParameter(AEffect* e, int32_t index, float value) {
  IPlugVST* plug = FromAEffect(e);
  if (!plug) return;
  try {
    // Exceptions are swallowed, so a failed set leaves the parameter as it was.
    plug->SetParameterFromHost(index, double(value));
  } catch (...) {
    // nothing crosses the host boundary
  }
}
