/*
 * Runs a fixed list of validation phases against a plug-in file, each with its own deadline and
 * random stream, and gives the phases counted wrappers for loading, dispatcher, parameter, event
 * and audio calls. Run walks kPhases in order: it publishes the phase name, sets the phase
 * deadline, reseeds rng, calls the phase and folds the change in the call and sample counters into
 * a PhaseResult. The first exception ends the loop. Process builds guarded per-thread buffers,
 * calls the chosen process callback and throws on any output sample that is out of bounds or
 * written past the end. The call and sample counters are atomics that helper threads also update.
 */
#include "host/Validator.h"

#include "host/HostError.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace thudhost {

namespace {

// Guard samples after the filled frames of every channel; a write up to this many samples past the
// end is caught.
constexpr int kGuardSamples = 16;
// Written past the end of every output buffer; a plug-in that writes there
// changes it.
constexpr float kGuardValue = -12345.625f;

// Per thread, so each helper thread's LastPeak reports its own last Process call.
thread_local double tLastPeak = 0.0;
// Holds only the static phase-name literals, so any thread can read the pointer and use the text.
std::atomic<const char*> currentPhase{""};

// Subnormal in the sample type the host receives.
bool IsSubnormal(double x, bool asDouble) {
  // In float mode, a double below float's smallest normal counts as subnormal, since the float
  // output held that value: 1e-40 fails in float mode but passes in double mode.
  const double smallest =
      asDouble ? std::numeric_limits<double>::min() : double(std::numeric_limits<float>::min());
  return x != 0.0 && std::fabs(x) < smallest;
}

} // namespace

// The shares add up to 1.00; with a 60-second budget the audio matrix gets 18 seconds and the
// descriptor phase 0.6.
const ValidationRun::Phase ValidationRun::kPhases[] = {
    {"descriptor", 0.01, ValidateDescriptor},
    {"parameters", 0.03, ValidateParameters},
    {"programs", 0.03, ValidatePrograms},
    {"state round trips", 0.05, ValidateStateRoundTrips},
    {"audio matrix", 0.30, ValidateAudioMatrix},
    {"lifecycle", 0.05, ValidateLifecycle},
    {"event lists", 0.08, ValidateEventLists},
    {"random chunks", 0.12, ValidateRandomChunks},
    {"dispatcher sequences", 0.15, ValidateDispatcherSequences},
    {"threads", 0.13, ValidateThreads},
    {"instances", 0.05, ValidateInstances},
};

ValidationRun::ValidationRun(std::string path, uint64_t seedValue, double seconds)
    : pluginPath(std::move(path)), seed(seedValue), budget(seconds), rng(seedValue) {}

ValidationReport ValidationRun::Run(const std::function<void(const PhaseResult&)>& onPhase) {
  ValidationReport report;
  const Clock::time_point start = Clock::now();
  // Overall deadline read by RunTimeLeft; phases that loop on it may run past their own share.
  runEnd =
      start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(budget));
  for (const Phase& phase : kPhases) {
    PhaseResult result;
    result.name = phase.name;
    currentPhase = phase.name;
    const long long callsBefore = calls, samplesBefore = samples;
    const Clock::time_point phaseStart = Clock::now();
    // Measured from this phase's own start, so time an earlier phase left unused is not handed on,
    // and an overrun does not shorten the next phase.
    phaseEnd = phaseStart + std::chrono::duration_cast<Clock::duration>(
                                std::chrono::duration<double>(budget * phase.share));
    // Each phase draws from its own generator, so a phase replays alike
    // whatever the phases before it took.
    rng.seed(seed ^ (0x9E3779B97F4A7C15ull * (uint64_t(&phase - kPhases) + 1)));
    // Only exceptions derived from std::exception are caught here; anything else leaves Run.
    try {
      phase.run(*this);
    } catch (const ValidationFailure& failure) {
      report.failure = std::string(phase.name) + ": " + failure.what();
    } catch (const HostError& error) {
      report.failure = std::string(phase.name) + ": " + error.what();
    } catch (const std::exception& error) {
      report.failure = std::string(phase.name) + ": unexpected error: " + error.what();
    }
    // A failed phase is still recorded with its note and counts up to the failure before the loop
    // stops.
    result.note = phaseNote;
    phaseNote.clear();
    result.calls = calls - callsBefore;
    result.samples = samples - samplesBefore;
    result.seconds = std::chrono::duration<double>(Clock::now() - phaseStart).count();
    report.phases.push_back(result);
    if (onPhase) onPhase(result);
    if (!report.failure.empty()) break;
  }
  report.calls = calls;
  report.samples = samples;
  report.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  report.passed = report.failure.empty();
  return report;
}

// Both bounds are inclusive, so lo must not exceed hi.
int64_t ValidationRun::Pick(int64_t lo, int64_t hi) {
  return std::uniform_int_distribution<int64_t>(lo, hi)(rng);
}

double ValidationRun::Unit() {
  return std::uniform_real_distribution<double>(0.0, 1.0)(rng);
}

void ValidationRun::Check(bool ok, const std::string& what) {
  if (!ok) throw ValidationFailure(what);
}

std::unique_ptr<Plugin> ValidationRun::NewInstance() {
  // Counted before loading, so a load that throws is still counted.
  ++calls;
  std::unique_ptr<Plugin> p = Plugin::Load(pluginPath);
  // If the descriptor fails a check, the exception destroys the instance held in p.
  CheckDescriptor(*p);
  return p;
}

void ValidationRun::CheckDescriptor(Plugin& p) {
  const vst::AEffect& e = p.Effect();
  Check(e.magic == vst::kEffectMagic, "the descriptor's magic changed");
  Check(e.dispatcher && e.setParameter && e.getParameter, "a descriptor callback is missing");
  Check(e.numParams >= 0 && e.numParams < 100000, "numParams out of range");
  Check(e.numPrograms >= 0 && e.numPrograms < 100000, "numPrograms out of range");
  // This cap also bounds the buffers Process allocates: at most 64 channels of frames plus guards.
  Check(e.numInputs >= 0 && e.numOutputs >= 0 && e.numInputs + e.numOutputs <= 64,
        "channel counts out of range");
  Check(e.resvd2 == 0, "the plug-in wrote the host-owned field resvd2");
}

intptr_t ValidationRun::Dispatch(Plugin& p, int32_t opcode, int32_t index, intptr_t value,
                                 void* ptr, float opt) {
  ++calls;
  return p.Dispatch(opcode, index, value, ptr, opt);
}

float ValidationRun::GetParameter(Plugin& p, int32_t index) {
  ++calls;
  return p.Effect().getParameter(&p.Effect(), index);
}

void ValidationRun::SetParameter(Plugin& p, int32_t index, float value) {
  ++calls;
  p.Effect().setParameter(&p.Effect(), index, value);
}

void ValidationRun::Start(Plugin& p, float rate, int32_t block) {
  // Non-positive rates fall back to 44100 in the host's record, while effSetSampleRate below still
  // passes rate unchanged.
  p.Host().sampleRate = rate > 0.0f ? rate : 44100.0;
  p.Host().blockSize = block;
  Dispatch(p, vst::effOpen);
  Dispatch(p, vst::effSetSampleRate, 0, 0, nullptr, rate);
  Dispatch(p, vst::effSetBlockSize, 0, block);
  Dispatch(p, vst::effMainsChanged, 0, 1);
}

void ValidationRun::Process(Plugin& p, int32_t frames, int kind) {
  vst::AEffect& e = p.Effect();
  const int inputs = e.numInputs, outputs = e.numOutputs;
  const int32_t filled = std::max(frames, 0); // a negative count must change nothing
  // Example: 64 frames with 2 inputs and 2 outputs gives a stride of 80 and 320 buffer samples.
  // With a negative count, only guards are laid out, yet the callback still receives the raw
  // count.
  const size_t stride = size_t(filled) + kGuardSamples;
  const size_t channels = size_t(inputs + outputs);
  // Reused across calls and kept separate per thread, so threaded phases never share buffers.
  thread_local std::vector<float> floats;
  thread_local std::vector<double> doubles;
  thread_local std::vector<float*> floatPtrs;
  thread_local std::vector<double*> doublePtrs;
  // Kind 2 without double support falls through to the float replacing callback.
  const bool useDouble = kind == 2 && (e.flags & vst::effFlagsCanDoubleReplacing) &&
                         e.processDoubleReplacing != nullptr;
  // Accumulating outputs start at 0.25. In every other mode, outputs keep the guard value, whose
  // magnitude exceeds kMaxSample, so an output a replacing callback leaves unwritten fails as out
  // of range.
  const float start = kind == 1 ? 0.25f : kGuardValue; // accumulate onto 0.25
  if (useDouble) {
    doubles.assign(channels * stride, double(kGuardValue));
    // At least one slot, so data() points into storage even when there are no channels.
    doublePtrs.resize(std::max<size_t>(channels, 1));
    for (size_t c = 0; c < channels; ++c)
      doublePtrs[c] = doubles.data() + c * stride;
    for (int c = 0; c < inputs; ++c)
      std::fill(doublePtrs[size_t(c)], doublePtrs[size_t(c)] + filled, 0.0);
  } else {
    floats.assign(channels * stride, kGuardValue);
    floatPtrs.resize(std::max<size_t>(channels, 1));
    for (size_t c = 0; c < channels; ++c)
      floatPtrs[c] = floats.data() + c * stride;
    for (int c = 0; c < inputs; ++c)
      std::fill(floatPtrs[size_t(c)], floatPtrs[size_t(c)] + filled, 0.0f);
    for (int c = inputs; c < inputs + outputs; ++c)
      std::fill(floatPtrs[size_t(c)], floatPtrs[size_t(c)] + filled, start);
  }

  ++calls;
  if (useDouble) {
    // Output pointers start right after the inputs in the same array.
    e.processDoubleReplacing(&e, doublePtrs.data(), doublePtrs.data() + inputs, frames);
  } else if (kind == 1) {
    Check(e.process != nullptr, "no accumulating process callback");
    e.process(&e, floatPtrs.data(), floatPtrs.data() + inputs, frames);
  } else {
    Check(e.processReplacing != nullptr, "no replacing process callback");
    e.processReplacing(&e, floatPtrs.data(), floatPtrs.data() + inputs, frames);
  }

  double peak = 0.0;
  for (int c = inputs; c < inputs + outputs; ++c) {
    for (size_t i = 0; i < stride; ++i) {
      const double x = useDouble ? doublePtrs[size_t(c)][i] : double(floatPtrs[size_t(c)][i]);
      // Guard samples are compared exactly; any change at all counts as an overrun.
      if (int64_t(i) >= filled) {
        if (x != double(kGuardValue)) {
          throw ValidationFailure("a process call of " + std::to_string(frames) +
                                  " frames wrote past the end of output " +
                                  std::to_string(c - inputs));
        }
        continue;
      }
      const bool subnormal = IsSubnormal(x, useDouble);
      if (!std::isfinite(x) || subnormal || std::fabs(x) > kMaxSample) {
        char text[160];
        std::snprintf(text, sizeof text, "output %d, frame %zu of a %d-frame block is %g (%s)",
                      c - inputs, i, int(frames), x,
                      !std::isfinite(x) ? "not finite"
                      : subnormal       ? "subnormal"
                                        : "out of range");
        throw ValidationFailure(text);
      }
      peak = std::max(peak, std::fabs(x));
    }
  }
  // Only filled frames are counted, so a negative count adds nothing.
  samples += (long long)outputs * filled;
  tLastPeak = peak;
}

const char* ValidationRun::CurrentPhase() {
  return currentPhase.load();
}

double ValidationRun::LastPeak() const {
  return tLastPeak;
}

void ValidationRun::SendEventList(Plugin& p, std::vector<vst::VstMidiEvent>& events) {
  // Room for the list header plus one pointer per event. The storage is freed on return, so the
  // list is valid only during the effProcessEvents call.
  std::vector<char> storage(sizeof(vst::VstEvents) + sizeof(void*) * events.size());
  auto* list = reinterpret_cast<vst::VstEvents*>(storage.data());
  list->numEvents = int32_t(events.size());
  for (size_t i = 0; i < events.size(); ++i)
    vst::EventPointers(list)[i] = reinterpret_cast<vst::VstEvent*>(&events[i]);
  Dispatch(p, vst::effProcessEvents, 0, 0, list);
}

void ValidationRun::SendEvents(Plugin& p, int32_t frames, int32_t spacing) {
  std::vector<vst::VstMidiEvent> events;
  // Example: 64 frames with spacing 16 gives events at 0, 16, 32 and 48. A spacing of 0 or less
  // acts as 1.
  for (int32_t at = 0; at < frames; at += std::max(spacing, 1)) {
    vst::VstMidiEvent m{};
    m.type = vst::kVstMidiType;
    m.byteSize = int32_t(sizeof(m));
    m.deltaFrames = at;
    // Notes are held for a few events, as played: at most kMaxHeld at once.
    int kind = int(Pick(0, 9));
    // heldKeys persists across calls, so once kMaxHeld keys are down, would-be note-ons become
    // note-offs until some are released.
    if (heldKeys.size() >= kMaxHeld && kind < 4) kind = 4;
    const int channel = int(Pick(0, 15));
    if (kind < 4) { // note on (some with velocity 0, which is a note off)
      const int key = int(Pick(0, 127));
      m.midiData[0] = char(0x90 | channel);
      m.midiData[1] = char(key);
      m.midiData[2] = char(kind == 0 ? 0 : Pick(1, 127));
      if (kind != 0) heldKeys.push_back(key);
    } else if (kind < 8) { // note off, mostly of a held key
      int key = int(Pick(0, 127));
      if (!heldKeys.empty() && kind < 7) {
        const size_t which = size_t(Pick(0, int64_t(heldKeys.size()) - 1));
        key = heldKeys[which];
        heldKeys.erase(heldKeys.begin() + int64_t(which));
      }
      m.midiData[0] = char(0x80 | channel);
      m.midiData[1] = char(key);
      m.midiData[2] = char(Pick(0, 127));
    } else { // a controller, pitch bend or pressure
      // Pick(0, 4) steps the status from 0xA0 to 0xE0 in steps of 0x10, with the channel in the
      // low bits.
      m.midiData[0] = char(0xA0 + 0x10 * Pick(0, 4) + channel);
      m.midiData[1] = char(Pick(0, 127));
      m.midiData[2] = char(Pick(0, 127));
    }
    events.push_back(m);
  }
  SendEventList(p, events);
}

} // namespace thudhost
