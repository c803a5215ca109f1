#pragma once
// The run behind `thudmaker validate`: drives a plug-in file through the
// binary interface only, as the strictest validators and careless hosts do,
// and checks every answer and every output sample. A run is a list of
// phases, each given a share of the time budget; the first failed check ends
// the run. Runs on the calling thread, plus helper threads in the threaded
// phases (each joined before the phase ends).
#include "frame/VstAbi.h"
#include "host/Plugin.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace thudhost {

// The first failed check: its description.
class ValidationFailure : public std::runtime_error {
public:
  explicit ValidationFailure(const std::string& what) : std::runtime_error(what) {}
};

// What a phase did.
struct PhaseResult {
  std::string name;
  long long calls = 0;
  long long samples = 0;
  double seconds = 0.0;
  std::string note; // a figure the phase measured, for information
};

struct ValidationReport {
  std::vector<PhaseResult> phases;
  long long calls = 0;   // entry points, dispatcher, audio and parameter calls
  long long samples = 0; // output samples checked
  double seconds = 0.0;
  bool passed = false;
  std::string failure; // the first failure, with its phase
};

class ValidationRun {
public:
  using Clock = std::chrono::steady_clock;

  ValidationRun(std::string pluginPath, uint64_t seed, double seconds);

  // Runs every phase; onPhase (if given) hears of each as it ends.
  ValidationReport Run(const std::function<void(const PhaseResult&)>& onPhase = {});
  // The phase running now (any thread, also from a signal handler).
  static const char* CurrentPhase();

  // ---- used by the phases ----
  std::mt19937_64& Rng() { return rng; }
  uint64_t Seed() const { return seed; }
  // Uniform integer in [lo, hi].
  int64_t Pick(int64_t lo, int64_t hi);
  double Unit(); // uniform in [0, 1)
  // True while the current phase has time left.
  bool PhaseTimeLeft() const { return Clock::now() < phaseEnd; }
  bool RunTimeLeft() const { return Clock::now() < runEnd; }

  // A fresh instance, loaded through the entry point. Counts the call.
  std::unique_ptr<Plugin> NewInstance();
  // Dispatcher, parameter and audio calls, counted.
  intptr_t Dispatch(Plugin& p, int32_t opcode, int32_t index = 0, intptr_t value = 0,
                    void* ptr = nullptr, float opt = 0.0f);
  float GetParameter(Plugin& p, int32_t index);
  void SetParameter(Plugin& p, int32_t index, float value);
  // Open, rate, block size, resume.
  void Start(Plugin& p, float rate, int32_t block);

  // One process call of `frames` frames through the callback `kind`
  // (0 replacing, 1 accumulating, 2 double replacing when offered). Every
  // output sample is checked (finite, not subnormal, within +-kMaxSample),
  // and guard samples past the end of each buffer must stay untouched.
  void Process(Plugin& p, int32_t frames, int kind = 0);
  // Peak magnitude of the last Process call on this thread.
  double LastPeak() const;

  // Note and controller events at every `spacing` frames of the next
  // `frames`, random notes and velocities.
  void SendEvents(Plugin& p, int32_t frames, int32_t spacing);
  // An arbitrary event list (the pointers are set here).
  void SendEventList(Plugin& p, std::vector<vst::VstMidiEvent>& events);

  // Fails the run with `what` unless `ok`.
  void Check(bool ok, const std::string& what);
  // Checks the instance-independent answers every call must leave alone.
  void CheckDescriptor(Plugin& p);

  // Attaches a figure to the current phase's result.
  void Note(const std::string& text) { phaseNote = text; }
  void CountCalls(long long n) { calls += n; }
  void CountSamples(long long n) { samples += n; }

  static constexpr float kMaxSample = 16.0f; // far above any sane output

private:
  struct Phase {
    const char* name;
    double share; // of the time budget
    void (*run)(ValidationRun& run);
  };
  static const Phase kPhases[];

  std::string pluginPath;
  uint64_t seed;
  double budget;
  std::mt19937_64 rng;
  Clock::time_point runEnd, phaseEnd;
  std::atomic<long long> calls{0};
  std::atomic<long long> samples{0};
  std::string phaseNote;
  // Keys SendEvents holds down (main thread only).
  static constexpr size_t kMaxHeld = 12;
  std::vector<int> heldKeys;
};

// The phases (Validate*.cpp).
void ValidateDescriptor(ValidationRun& run);
void ValidateParameters(ValidationRun& run);
void ValidatePrograms(ValidationRun& run);
void ValidateStateRoundTrips(ValidationRun& run);
void ValidateAudioMatrix(ValidationRun& run);
void ValidateLifecycle(ValidationRun& run);
void ValidateEventLists(ValidationRun& run);
void ValidateRandomChunks(ValidationRun& run);
void ValidateDispatcherSequences(ValidationRun& run);
void ValidateThreads(ValidationRun& run);
void ValidateInstances(ValidationRun& run);

} // namespace thudhost
