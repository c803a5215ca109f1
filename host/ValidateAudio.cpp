// Validation phases about sound: every sample rate from 8000 to 384000 Hz
// against block sizes from 1 to 8192 (and random ones, and blocks longer
// than announced) with notes and automation every 32 samples; suspend and
// resume cycles, unprepared and zero-rate instances; odd event lists; and a
// second thread changing the state while audio runs.
#include "host/HostPlatform.h"
#include "host/Validator.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <thread>
#include <vector>

namespace thudhost {

namespace {

const float kRates[] = {8000.0f,  11025.0f, 16000.0f,  22050.0f,  32000.0f,  44100.0f, 48000.0f,
                        88200.0f, 96000.0f, 176400.0f, 192000.0f, 352800.0f, 384000.0f};
const int32_t kBlocks[] = {1,   2,   3,   16,   31,   32,   64,   100,
                           128, 256, 512, 1000, 1024, 2048, 4096, 8192};
constexpr int32_t kEventSpacing = 32; // frames between notes and between automation
// Memory one instance may take, whatever block size it is given.
constexpr long long kMaxInstanceBytes = 256ll << 20;

// Automation: a few parameters move before a block.
void Automate(ValidationRun& run, Plugin& p, int count) {
  const int32_t n = p.Effect().numParams;
  for (int k = 0; k < count && n > 0; ++k)
    run.SetParameter(p, int32_t(run.Pick(0, n - 1)), float(run.Unit()));
}

// Plays `frames` frames in host blocks of `block` (now and then one longer
// than announced) with events and automation every 32 frames.
void Play(ValidationRun& run, Plugin& p, int32_t block, long long frames) {
  int32_t sinceEvents = kEventSpacing;
  for (long long done = 0; done < frames;) {
    int32_t n = block;
    if (run.Pick(0, 15) == 0) n = block * int32_t(run.Pick(2, 3)); // longer than announced
    if (sinceEvents >= kEventSpacing) {
      Automate(run, p, std::max(1, n / kEventSpacing / 4));
      run.SendEvents(p, n, kEventSpacing);
      sinceEvents = 0;
    }
    run.Process(p, n, int(run.Pick(0, 2)));
    sinceEvents += n;
    done += n;
  }
}

// A new block size as hosts announce it: suspend, set, resume; then a
// random program.
void Reconfigure(ValidationRun& run, Plugin& p, int32_t block) {
  run.Dispatch(p, vst::effMainsChanged, 0, 0);
  p.Host().blockSize = block;
  run.Dispatch(p, vst::effSetBlockSize, 0, block);
  run.Dispatch(p, vst::effMainsChanged, 0, 1);
  const int32_t programs = p.Effect().numPrograms;
  if (programs > 0) run.Dispatch(p, vst::effSetProgram, 0, run.Pick(0, programs - 1));
}

} // namespace

void ValidateAudioMatrix(ValidationRun& run) {
  // Every rate with every block size, briefly (one instance per rate, as a
  // host keeps its instances when the block size changes); then random
  // pairs while the phase has time.
  for (float rate : kRates) {
    std::unique_ptr<Plugin> p = run.NewInstance();
    run.Start(*p, rate, kBlocks[0]);
    for (int32_t block : kBlocks) {
      Reconfigure(run, *p, block);
      Play(run, *p, block, std::max<long long>(block, 512));
    }
  }
  while (run.PhaseTimeLeft()) {
    const float rate = float(run.Pick(8000, 384000));
    std::unique_ptr<Plugin> p = run.NewInstance();
    run.Start(*p, rate, 512);
    for (int k = 0; k < 4 && run.PhaseTimeLeft(); ++k) {
      const int32_t block = int32_t(run.Pick(0, 3) == 0 ? run.Pick(1, 64) : run.Pick(1, 8192));
      Reconfigure(run, *p, block);
      Play(run, *p, block, std::max<long long>(2LL * block, (long long)(rate / 4)));
    }
  }
}

void ValidateLifecycle(ValidationRun& run) {
  do {
    // Audio before any set-up, before resume, with zero and negative frames.
    {
      std::unique_ptr<Plugin> p = run.NewInstance();
      run.Process(*p, 64);
      run.Dispatch(*p, vst::effOpen);
      run.Process(*p, 64, 1);
      run.Process(*p, 0);
      run.Process(*p, -5);
    }
    // A huge block size costs bounded memory.
    {
      const long long before = ResidentBytes();
      std::unique_ptr<Plugin> p = run.NewInstance();
      run.Start(*p, 48000.0f, 1 << 20);
      run.Process(*p, 4096);
      const long long grown = ResidentBytes() - before;
      run.Check(grown < kMaxInstanceBytes, "an instance with a block size of 1048576 frames took " +
                                               std::to_string(grown >> 20) + " MB");
    }
    // Zero, negative and absurd sample rates and block sizes.
    for (const float rate : {0.0f, -44100.0f, NAN, INFINITY, 1.0f, 44100.0f}) {
      for (const int32_t block : {0, -1, 1, 1 << 20}) {
        std::unique_ptr<Plugin> p = run.NewInstance();
        run.Start(*p, rate, block);
        run.SendEvents(*p, 64, 16);
        run.Process(*p, 64);
        run.Process(*p, 1);
      }
    }
    // Suspend and resume cycles in the middle of notes, with the rate and
    // block size changed while suspended; events sent while suspended.
    std::unique_ptr<Plugin> p = run.NewInstance();
    run.Start(*p, 44100.0f, 512);
    for (int cycle = 0; cycle < 20; ++cycle) {
      run.SendEvents(*p, 512, 32);
      run.Process(*p, 512);
      run.Dispatch(*p, vst::effMainsChanged, 0, 0);
      run.SendEvents(*p, 512, 8);
      if (cycle % 3 == 0) {
        run.Dispatch(*p, vst::effSetSampleRate, 0, 0, nullptr, float(run.Pick(8000, 192000)));
        run.Dispatch(*p, vst::effSetBlockSize, 0, run.Pick(1, 8192));
      }
      run.Dispatch(*p, vst::effMainsChanged, 0, 1);
      run.Process(*p, int32_t(run.Pick(1, 1024)));
    }
    // Resume twice, suspend twice, close while resumed.
    run.Dispatch(*p, vst::effMainsChanged, 0, 1);
    run.Dispatch(*p, vst::effMainsChanged, 0, 1);
    run.Process(*p, 100);
    run.Dispatch(*p, vst::effMainsChanged, 0, 0);
    run.Dispatch(*p, vst::effMainsChanged, 0, 0);
    run.Dispatch(*p, vst::effMainsChanged, 0, 1);
  } while (run.PhaseTimeLeft());
}

void ValidateEventLists(ValidationRun& run) {
  std::unique_ptr<Plugin> p = run.NewInstance();
  run.Start(*p, 48000.0f, 256);
  std::vector<char> sysex(4096, 0x7F);
  do {
    // Empty, null and negative-count lists.
    vst::VstEvents empty{};
    run.Dispatch(*p, vst::effProcessEvents, 0, 0, &empty);
    run.Dispatch(*p, vst::effProcessEvents, 0, 0, nullptr);
    vst::VstEvents negative{};
    negative.numEvents = -7;
    run.Dispatch(*p, vst::effProcessEvents, 0, 0, &negative);
    // A long list of odd events: null entries, unknown types, SysEx, any
    // bytes, negative and far-away times.
    const size_t count = size_t(run.Pick(1, 600));
    std::vector<vst::VstMidiEvent> midi(count);
    std::vector<vst::VstMidiSysexEvent> dumps(count);
    std::vector<char> storage(sizeof(vst::VstEvents) + sizeof(void*) * count);
    auto* list = reinterpret_cast<vst::VstEvents*>(storage.data());
    list->numEvents = int32_t(count);
    for (size_t i = 0; i < count; ++i) {
      vst::VstMidiEvent& m = midi[i];
      m = {};
      m.type = vst::kVstMidiType;
      m.byteSize = int32_t(sizeof(m));
      const int64_t when = run.Pick(0, 9);
      m.deltaFrames = when < 6   ? int32_t(run.Pick(0, 255))
                      : when < 7 ? int32_t(run.Pick(-100000, -1))
                      : when < 8 ? int32_t(run.Pick(256, 1 << 30))
                                 : int32_t(run.Pick(INT32_MIN, INT32_MAX));
      for (char& b : m.midiData)
        b = char(run.Pick(0, 255));
      vst::VstEvent* entry = reinterpret_cast<vst::VstEvent*>(&m);
      switch (run.Pick(0, 11)) {
      case 0:
        entry = nullptr;
        break;
      case 1:
        m.type = int32_t(run.Pick(-5, 20)); // unknown types
        m.byteSize = int32_t(run.Pick(0, 1000));
        break;
      case 2: {
        vst::VstMidiSysexEvent& s = dumps[i];
        s = {};
        s.type = vst::kVstSysExType;
        s.byteSize = int32_t(sizeof(s));
        s.deltaFrames = m.deltaFrames;
        s.dumpBytes = int32_t(run.Pick(0, int64_t(sysex.size())));
        s.sysexDump = run.Pick(0, 3) ? sysex.data() : nullptr;
        if (!s.sysexDump) s.dumpBytes = 0;
        entry = reinterpret_cast<vst::VstEvent*>(&s);
        break;
      }
      default:
        break;
      }
      vst::EventPointers(list)[i] = entry;
    }
    run.Dispatch(*p, vst::effProcessEvents, 0, 0, list);
    run.Process(*p, int32_t(run.Pick(1, 512)));
    // A flood of notes for far-away times, then ordinary playing.
    for (int k = 0; k < 4; ++k)
      run.SendEvents(*p, 1 << 24, 1 << 14);
    run.SendEvents(*p, 256, 32);
    run.Process(*p, 256);
  } while (run.PhaseTimeLeft());
}

void ValidateThreads(ValidationRun& run) {
  double longest = 0.0; // seconds, the longest audio callback of the phase
  do {
    std::unique_ptr<Plugin> p = run.NewInstance();
    run.Start(*p, 44100.0f, 256);
    std::atomic<bool> stop{false};
    std::exception_ptr audioFailure;
    const uint64_t seed = run.Seed();
    std::thread audio([&] {
      try {
        // Its own generator: the main thread's is not shared.
        std::mt19937_64 rng(seed + 1);
        int note = 36;
        while (!stop) {
          std::vector<vst::VstMidiEvent> events(2);
          for (size_t k = 0; k < events.size(); ++k) {
            vst::VstMidiEvent& m = events[k];
            m = {};
            m.type = vst::kVstMidiType;
            m.byteSize = int32_t(sizeof(m));
            m.deltaFrames = int32_t(rng() % 256);
            m.midiData[0] = char(k == 0 ? 0x90 : 0x80);
            m.midiData[1] = char(note);
            m.midiData[2] = 100;
          }
          run.SendEventList(*p, events);
          const auto begin = ValidationRun::Clock::now();
          run.Process(*p, 256, int(rng() % 3));
          longest = std::max(
              longest, std::chrono::duration<double>(ValidationRun::Clock::now() - begin).count());
          note = 24 + int(rng() % 72);
        }
      } catch (...) {
        audioFailure = std::current_exception();
      }
    });
    // The control thread: state from chunks, programs, parameters and texts,
    // as a host's user interface thread sends them while audio runs.
    const int32_t n = p->Effect().numParams;
    const int32_t programs = p->Effect().numPrograms;
    std::vector<std::vector<uint8_t>> banks;
    const auto deadline = ValidationRun::Clock::now() + std::chrono::milliseconds(400);
    for (int round = 0; ValidationRun::Clock::now() < deadline && !audioFailure; ++round) {
      switch (round % 6) {
      case 0: {
        void* data = nullptr;
        const intptr_t size = run.Dispatch(*p, vst::effGetChunk, 0, 0, &data);
        if (size > 0 && data) {
          const uint8_t* b = static_cast<const uint8_t*>(data);
          banks.emplace_back(b, b + size);
        }
        break;
      }
      case 1:
        if (!banks.empty()) {
          std::vector<uint8_t> bank = banks[size_t(run.Pick(0, int64_t(banks.size()) - 1))];
          run.Dispatch(*p, vst::effSetChunk, 0, intptr_t(bank.size()), bank.data());
        }
        break;
      case 2:
        if (programs > 0) run.Dispatch(*p, vst::effSetProgram, 0, run.Pick(0, programs - 1));
        break;
      case 3: {
        void* data = nullptr;
        const intptr_t size = run.Dispatch(*p, vst::effGetChunk, 1, 0, &data);
        if (size > 0 && data) {
          std::vector<uint8_t> copy(static_cast<uint8_t*>(data),
                                    static_cast<uint8_t*>(data) + size);
          run.Dispatch(*p, vst::effSetChunk, 1, intptr_t(copy.size()), copy.data());
        }
        break;
      }
      default:
        for (int k = 0; k < 32 && n > 0; ++k) {
          const int32_t index = int32_t(run.Pick(0, n - 1));
          run.SetParameter(*p, index, float(run.Unit()));
          run.GetParameter(*p, index);
        }
        if (n > 0) {
          char text[256] = {};
          run.Dispatch(*p, vst::effGetParamDisplay, int32_t(run.Pick(0, n - 1)), 0, text);
        }
        break;
      }
      if (banks.size() > 8) banks.erase(banks.begin());
    }
    stop = true;
    audio.join();
    if (audioFailure) std::rethrow_exception(audioFailure);
    run.Dispatch(*p, vst::effMainsChanged, 0, 0);
  } while (run.PhaseTimeLeft());
  char note[96];
  std::snprintf(note, sizeof note, "longest audio callback (256 frames, checks included): %.2f ms",
                longest * 1000.0);
  run.Note(note);
}

} // namespace thudhost
