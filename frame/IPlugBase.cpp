/*
 * Keeps the parameters, programs and channel buffers of a plug-in, and routes every parameter
 * change through SetParameter under the recursive mutex; SetParameter converts, clamps, stores,
 * calls ParameterChanged, notifies the editor and reports editor moves as automation. Host values
 * take a second path: SetParameterFromHost parks them in pending, where they are applied at once
 * or, while deferral is on, by the next ApplyPendingParameters. Meanwhile LatestValue lets state
 * capture and the host's readback see them. A state record is one double per parameter in index
 * order, written by CaptureState and read whole by ReadParameters before anything is set. Programs
 * are slots holding such a record with a name and an initialised flag.
 */
#include "frame/IPlugBase.h"

#include "frame/IEditorSurface.h"
#include "frame/PriorityInheritance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {
constexpr const char* kUserPresetText = "user preset";

// Parses "in-out" pairs separated by spaces; malformed pairs are skipped.
std::vector<std::pair<int, int>> ParseChannelIO(const char* text) {
  std::vector<std::pair<int, int>> pairs;
  if (!text) return pairs;
  const char* p = text;
  while (*p) {
    while (*p == ' ')
      ++p;
    if (!*p) break;
    char* end = nullptr;
    long in = std::strtol(p, &end, 10);
    // For "2-2" the first strtol stops at '-' and the second reads the output count.
    if (end != p && *end == '-') {
      const char* q = end + 1;
      long out = std::strtol(q, &end, 10);
      // A count outside 0..63 drops the pair.
      if (end != q && in >= 0 && out >= 0 && in < 64 && out < 64)
        pairs.emplace_back(int(in), int(out));
    }
    // When no number was read, stepping one character prevents an endless loop on text such as
    // "x-1".
    if (end == p) ++end;
    p = end;
    while (*p && *p != ' ')
      ++p;
  }
  return pairs;
}
} // namespace

IPlugBase::IPlugBase(int nParams, const char* io, int nPrograms, const char* effect,
                     const char* product, const char* vendor, int version, int id,
                     bool receivesMidi, bool instrument)
    : params(size_t(std::max(nParams, 0))), programs(size_t(std::max(nPrograms, 0))),
      vendorVersion(version), uniqueId(id), doesMidi(receivesMidi), isInstrument(instrument),
      pending(std::max(nParams, 0)) {
  CopyText(effectName, sizeof(effectName), effect);
  CopyText(productName, sizeof(productName), product);
  CopyText(vendorName, sizeof(vendorName), vendor);
  channelIO = ParseChannelIO(io);
  // The channel arrays take the largest input and output counts over all pairs: "1-1 2-2" gives
  // two of each.
  int maxIn = 0, maxOut = 0;
  for (auto& inOut : channelIO) {
    maxIn = std::max(maxIn, inOut.first);
    maxOut = std::max(maxOut, inOut.second);
  }
  inChannels.resize(size_t(maxIn));
  outChannels.resize(size_t(maxOut));
  InheritPriority(mutex);
}

IPlugBase::~IPlugBase() = default;

IParam* IPlugBase::GetParam(int index) {
  return (index >= 0 && index < NParams()) ? &params[size_t(index)] : nullptr;
}
const IParam* IPlugBase::GetParam(int index) const {
  return (index >= 0 && index < NParams()) ? &params[size_t(index)] : nullptr;
}

void IPlugBase::ResetProcessing() {
  std::lock_guard<std::recursive_mutex> lock(mutex);
}

void IPlugBase::ParameterChanged(int) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
}

void IPlugBase::ActivationChanged(bool) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
}

// memmove is used because a host may hand the same buffer as input and output; outputs without a
// matching input are zeroed.
void IPlugBase::ProcessBlock(double** inputs, double** outputs, int frames) {
  int nIn = NInChannels(), nOut = NOutChannels();
  for (int c = 0; c < nOut; ++c) {
    if (!outputs || !outputs[c]) continue;
    if (c < nIn && inputs && inputs[c])
      std::memmove(outputs[c], inputs[c], sizeof(double) * size_t(std::max(frames, 0)));
    else
      std::fill(outputs[c], outputs[c] + std::max(frames, 0), 0.0);
  }
}

void IPlugBase::ProcessBlockFloat(float** inputs, float** outputs, int frames) {
  int nIn = NInChannels(), nOut = NOutChannels();
  for (int c = 0; c < nOut; ++c) {
    if (!outputs || !outputs[c]) continue;
    if (c < nIn && inputs && inputs[c])
      std::memmove(outputs[c], inputs[c], sizeof(float) * size_t(std::max(frames, 0)));
    else
      std::fill(outputs[c], outputs[c] + std::max(frames, 0), 0.0f);
  }
}

bool IPlugBase::MidiNoteName(int, char* text) {
  if (text) text[0] = 0;
  return false;
}

// Takes no lock itself: WriteState and the program functions call it with the mutex held. It
// writes one double per parameter in index order.
bool IPlugBase::CaptureState(ByteChunk& chunk) {
  // Host values still waiting for the audio callback are part of the state.
  for (int i = 0; i < NParams(); ++i)
    chunk.Put(LatestValue(i));
  return true;
}

bool IPlugBase::WriteState(ByteChunk& chunk) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  return CaptureState(chunk);
}

int IPlugBase::ReadState(const ByteChunk& chunk, int pos) {
  return ReadParameters(chunk, pos, ParamSource::kChunk);
}

int IPlugBase::ReadParameters(const ByteChunk& chunk, int pos, ParamSource source) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  // The whole record is read before any parameter is set.
  std::vector<double> values(params.size());
  for (size_t i = 0; i < params.size(); ++i) {
    // After a cut the remaining parameters keep their current values. With five parameters and a
    // 28-byte record, three values are read, the fourth reads 0 and sets pos to -1, the fifth
    // keeps its value, and -1 is returned.
    if (pos < 0) {
      values[i] = params[i].Value(); // after a cut: kept, announced again
    } else if (chunk.Remaining(pos) >= 8) {
      pos = chunk.Get(&values[i], pos);
    } else {
      values[i] = 0.0;
      pos = -1;
    }
  }
  // Every parameter goes through SetParameter, so unchanged ones are also announced to the
  // instrument and the editor.
  for (int i = 0; i < NParams(); ++i)
    SetParameter(i, values[size_t(i)], ValueDomain::kReal, source);
  return pos;
}

bool IPlugBase::StateEquals(const double* values, int first) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  if (!values) return false;
  for (int i = std::max(first, 0), k = 0; i < NParams(); ++i, ++k) {
    // values is indexed from 0 while the parameters start at first; both sides are compared as
    // float within 0.00001.
    float a = float(params[size_t(i)].Value()), b = float(values[k]);
    if (std::fabs(a - b) > 0.00001f) return false;
  }
  return true;
}

void IPlugBase::SetParameterFromEditor(int index, double normalized) {
  SetParameter(index, normalized, ValueDomain::kNormalized, ParamSource::kEditor);
}

double IPlugBase::StoredValue(int index, double plain) const {
  const IParam* p = GetParam(index);
  if (!p) return 0.0;
  // A NaN from a chunk or program becomes the default; infinities end up at min or max through the
  // clamp.
  if (std::isnan(plain)) plain = p->GetDefault();
  return std::clamp(plain, p->GetMin(), p->GetMax());
}

bool IPlugBase::SetParameter(int index, double value, ValueDomain domain, ParamSource source) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  IParam* p = GetParam(index);
  if (!p) return false;
  const bool interactive = source == ParamSource::kHost || source == ParamSource::kEditor;
  // Host and editor values must be finite; chunk and program values rely on StoredValue instead.
  if (interactive && !std::isfinite(value)) return false;
  // A host value still waiting for the audio callback is older than this one.
  if (source != ParamSource::kHost) pending.Discard(index);
  double plain = value;
  // Normalised input is clamped to 0..1 before the curve, so out-of-range values land on the ends
  // of the range.
  if (domain == ValueDomain::kNormalized) plain = p->FromNormalized(std::clamp(value, 0.0, 1.0));
  p->Set(StoredValue(index, plain));
  const double normalized = p->GetNormalized();
  // Only editor changes are reported to the host as automation.
  if (source == ParamSource::kEditor) AutomateParameter(index, normalized);
  ParameterChanged(index);
  // The editor always receives the normalised value here, with the flag telling it so.
  if (graphics) graphics->SetParameterFromPlug(index, normalized, true);
  return true;
}

void IPlugBase::SetParameterFromHost(int index, double normalized) {
  // Rejected before pending is touched, so a bad index or a non-finite value never waits.
  if (!GetParam(index) || !std::isfinite(normalized)) return;
  pending.Store(index, normalized);
  // While audio runs the value waits for the next audio callback. The flag is
  // read after the store: a switch to direct application that this thread
  // does not see yet takes the value with the others.
  if (deferring.load()) return;
  ApplyPendingParameters();
}

double IPlugBase::LatestValue(int index) const {
  const IParam* p = GetParam(index);
  if (!p) return 0.0;
  double waiting = 0.0;
  // A waiting value is converted exactly as SetParameter will convert it, so captured state and
  // the host's readback already show it.
  if (pending.Peek(index, &waiting))
    return StoredValue(index, p->FromNormalized(std::clamp(waiting, 0.0, 1.0)));
  return p->Value();
}

double IPlugBase::ParameterForHost(int index) const {
  const IParam* p = GetParam(index);
  return p ? p->GetNormalized(LatestValue(index)) : 0.0;
}

void IPlugBase::ApplyPendingParameters() {
  // Checked before the lock, so a callback with nothing waiting does not take the mutex.
  if (!pending.Any()) return;
  std::lock_guard<std::recursive_mutex> lock(mutex);
  // Each waiting value goes through SetParameter as a host change, which leaves the rest of
  // pending alone.
  pending.Take([this](int index, double normalized) {
    SetParameter(index, normalized, ValueDomain::kNormalized, ParamSource::kHost);
  });
}

void IPlugBase::DeferHostParameters(bool on) {
  deferring.store(on);
  // Turning deferral off applies whatever collected in the meantime.
  if (!on) ApplyPendingParameters();
}

void IPlugBase::AttachEditor(IEditorSurface* surface) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  graphics = surface;
  PushAllParametersToEditor();
}

void IPlugBase::SetLatency(int frames) {
  latency = std::max(frames, 0);
}

void IPlugBase::PushAllParametersToEditor() {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  if (!graphics) return;
  // Sends plain values with the normalised flag false, unlike SetParameter, which sends normalised
  // ones.
  for (int i = 0; i < NParams(); ++i)
    graphics->SetParameterFromPlug(i, params[size_t(i)].Value(), false);
}

void IPlugBase::SetBlockSize(int frames) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  frames = std::max(frames, 0);
  if (frames == blockSize) return;
  // Buffers hold at most kMaxBufferFrames frames, however large the host block.
  const int length = std::min(frames, kMaxBufferFrames);
  if (length != bufferFrames) {
    // Every new buffer exists before any old one goes.
    std::vector<std::vector<double>> fresh;
    try {
      fresh.resize(inChannels.size() + outChannels.size());
      for (std::vector<double>& b : fresh)
        b.assign(size_t(length), 0.0);
    } catch (const std::bad_alloc&) {
      // On allocation failure the old buffers and blockSize stay, so a later call with the same
      // size tries again.
      return;
    }
    size_t k = 0;
    // Swapping moves the new storage in; the old buffers are freed when fresh goes out of scope at
    // the end of this block.
    for (InChannel& c : inChannels)
      c.buffer.swap(fresh[k++]);
    for (OutChannel& c : outChannels)
      c.buffer.swap(fresh[k++]);
    bufferFrames = length;
  }
  blockSize = frames;
}

// ---- programs ----

void IPlugBase::MakeDefaultPrograms(int count, const char* name) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  // Each pass fills the next uninitialised slot with the current state; it stops early when none
  // is left.
  for (int n = 0; n < count; ++n) {
    auto it = std::find_if(programs.begin(), programs.end(),
                           [](const Program& p) { return !p.initialized; });
    if (it == programs.end()) return;
    it->initialized = true;
    CopyText(it->name, kProgramNameSize, name ? name : "Empty");
    it->state.Clear();
    CaptureState(it->state);
  }
}

bool IPlugBase::MakeProgramFromValues(const char* name, const double* values) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  auto it = std::find_if(programs.begin(), programs.end(),
                         [](const Program& p) { return !p.initialized; });
  // values must hold NParams() doubles, written in the same layout CaptureState uses.
  if (it == programs.end() || !values) return false;
  it->initialized = true;
  CopyText(it->name, kProgramNameSize, name);
  it->state.Clear();
  for (int i = 0; i < NParams(); ++i)
    it->state.Put(values[i]);
  return true;
}

void IPlugBase::StoreCurrentProgram(const char* name) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  // Without a valid current program nothing is stored.
  if (currentProgram < 0 || currentProgram >= NPrograms()) return;
  Program& p = programs[size_t(currentProgram)];
  p.state.Clear();
  CaptureState(p.state);
  if (name && name[0]) CopyText(p.name, kProgramNameSize, name);
}

void IPlugBase::NameForNewProgram(char* buf, size_t size) const {
  int n = 0;
  // Counts the names containing the phrase, so with two such programs the next name is "user
  // preset 3".
  for (const Program& p : programs)
    if (std::strstr(p.name, kUserPresetText)) ++n;
  std::snprintf(buf, size, "%s %d", kUserPresetText, n + 1);
}

bool IPlugBase::SelectProgram(int index) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  if (index < 0 || index >= NPrograms()) return false;
  Program& p = programs[size_t(index)];
  bool ok;
  if (p.initialized) {
    // Every parameter reaches the instrument and the editor on the way in.
    ok = ReadParameters(p.state, 0, ParamSource::kProgram) > 0;
  } else {
    // The slot takes the current sound: nothing changes.
    p.initialized = true;
    NameForNewProgram(p.name, kProgramNameSize);
    p.state.Clear();
    ok = CaptureState(p.state);
  }
  if (ok) {
    currentProgram = index;
    ProgramNameChanged();
  }
  return ok;
}

const char* IPlugBase::ProgramName(int index) const {
  // Returns "" for an index outside the programs.
  return (index >= 0 && index < NPrograms()) ? programs[size_t(index)].name : "";
}

bool IPlugBase::ProgramInitialized(int index) const {
  return index >= 0 && index < NPrograms() && programs[size_t(index)].initialized;
}
