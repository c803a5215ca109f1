// How long the audio thread waits for the plug-in lock while other threads
// work on the same instance, as hosts do from their user-interface threads:
// a flood of set parameter calls, and bank chunks set and read in a loop.
// 256-frame blocks at 44100 Hz, due in real time, with a note played now and
// then; the audio
// thread takes the plug-in lock itself just before each process call (the
// call takes it again, re-entrantly), so the time to get it is the wait
// behind the other threads, apart from the block's own work.
// The audio thread asks for a real-time priority as hosts give theirs
// (real_time_priority tells whether it got one).
// Counters (milliseconds): wait_p99, wait_max; block_p50, block_max (the
// whole callback including the wait). Argument: 0 audio alone, 1 with the
// other threads.
#include "instrument/Thudmaker.h"

#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kFrames = 256;
constexpr int kBlocks = 1500; // about 8.7 s of audio per run, played in real time
constexpr double kRate = 44100.0;

void Note(Thudmaker& plug, int key, bool on) {
  vst::VstMidiEvent n{};
  n.type = vst::kVstMidiType;
  n.byteSize = sizeof(n);
  n.midiData[0] = char(on ? 0x90 : 0x80);
  n.midiData[1] = char(key);
  n.midiData[2] = 100;
  vst::VstEvents list{};
  list.numEvents = 1;
  vst::EventPointers(&list)[0] = reinterpret_cast<vst::VstEvent*>(&n);
  plug.Dispatch(vst::effProcessEvents, 0, 0, &list, 0.0f);
}

double Quantile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[size_t(q * double(v.size() - 1))] * 1e3;
}

void AudioLockWait(benchmark::State& state) {
  const bool mix = state.range(0) != 0;
  for (auto _ : state) {
    Thudmaker plug(nullptr);
    vst::AEffect* e = plug.GetAEffect();
    plug.Dispatch(vst::effOpen, 0, 0, nullptr, 0.0f);
    plug.Dispatch(vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
    plug.Dispatch(vst::effSetBlockSize, 0, kFrames, nullptr, 0.0f);
    plug.Dispatch(vst::effMainsChanged, 0, 1, nullptr, 0.0f);
    void* data = nullptr;
    const intptr_t size = plug.Dispatch(vst::effGetChunk, 0, 0, &data, 0.0f);
    const std::vector<uint8_t> bank(static_cast<uint8_t*>(data),
                                    static_cast<uint8_t*>(data) + size);

    std::atomic<bool> stop{false};
    std::atomic<long long> loads{0}, automation{0};
    std::vector<std::thread> others;
    if (mix) {
      others.emplace_back([&] { // automation flood
        std::mt19937 rng(7);
        while (!stop) {
          e->setParameter(e, int(rng() % 105), float(rng() % 1000) / 1000.0f);
          ++automation;
        }
      });
      others.emplace_back([&] { // state loads
        std::vector<uint8_t> copy;
        while (!stop) {
          copy = bank;
          e->dispatcher(e, vst::effSetChunk, 0, intptr_t(copy.size()), copy.data(), 0.0f);
          void* out = nullptr;
          e->dispatcher(e, vst::effGetChunk, 0, 0, &out, 0.0f);
          ++loads;
        }
      });
    }
    // As hosts run their audio threads: at a real-time priority when the
    // system grants one, so that waits are the lock's, not the scheduler's.
    sched_param priority{};
    priority.sched_priority = sched_get_priority_min(SCHED_FIFO) + 10;
    const bool realTime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority) == 0;
    std::vector<float> l(kFrames), r(kFrames);
    float* outs[2] = {l.data(), r.data()};
    std::vector<double> waits, blocks;
    waits.reserve(kBlocks);
    blocks.reserve(kBlocks);
    // Blocks are due every 256 / 44100 s, as a host's audio device asks for them.
    const Clock::duration period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(kFrames / kRate));
    Clock::time_point due = Clock::now();
    for (int block = 0; block < kBlocks; ++block) {
      due += period;
      if (block % 64 == 0) Note(plug, 36, true);
      if (block % 64 == 48) Note(plug, 36, false);
      const Clock::time_point begin = Clock::now();
      std::unique_lock<std::recursive_mutex> lock(plug.Mutex());
      const Clock::time_point locked = Clock::now();
      e->processReplacing(e, nullptr, outs, kFrames);
      lock.unlock();
      const Clock::time_point end = Clock::now();
      waits.push_back(std::chrono::duration<double>(locked - begin).count());
      blocks.push_back(std::chrono::duration<double>(end - begin).count());
      std::this_thread::sleep_until(due);
    }
    stop = true;
    for (std::thread& t : others)
      t.join();
    priority.sched_priority = 0;
    pthread_setschedparam(pthread_self(), SCHED_OTHER, &priority);
    state.counters["real_time_priority"] = realTime ? 1.0 : 0.0;
    state.counters["wait_p99_ms"] = Quantile(waits, 0.99);
    state.counters["wait_max_ms"] = Quantile(waits, 1.0);
    state.counters["block_p50_ms"] = Quantile(blocks, 0.5);
    state.counters["block_max_ms"] = Quantile(blocks, 1.0);
    state.counters["bank_loads"] = double(loads);
    state.counters["automation_calls"] = double(automation);
  }
  state.SetItemsProcessed(state.iterations() * kBlocks * kFrames);
}

} // namespace

BENCHMARK(AudioLockWait)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
