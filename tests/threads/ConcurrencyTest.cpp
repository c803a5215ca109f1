// One thread automates parameters, switches programs and moves chunks while
// another sends notes and processes blocks, as hosts do from their user
// interface and audio threads. Run under ThreadSanitizer this finds no race.
#include "support/LoadedPlugin.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

using namespace testhost;

TEST(Concurrency, ControlThreadAgainstAudioThread) {
  Host host;
  // The plug-in reaches the host through Host::Current, which is cleared only after the inner
  // scope has destroyed the plug-in and the library.
  Host::Current() = &host;
  {
    Library lib;
    Plugin plug(lib);
    plug.Start(44100.0f, 256);
    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};

    std::thread audio([&] {
      std::vector<float> l(256), r(256);
      float* outs[2] = {l.data(), r.data()};
      int note = 36;
      for (int block = 0; block < 400; ++block) {
        // Each block sends a note-on at frame block % 200 and its note-off at frame 255, and the
        // note number then cycles through 36..59.
        plug.SendMidi({{block % 200, 0x90, note, 100}, {255, 0x80, note, 0}});
        note = 36 + (note - 35) % 24;
        plug.effect()->processReplacing(plug.effect(), nullptr, outs, 256);
        for (int i = 0; i < 256; ++i)
          if (!std::isfinite(l[size_t(i)]) || !std::isfinite(r[size_t(i)])) finite = false;
      }
      stop = true;
    });

    std::mt19937 rng(3);
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    int round = 0;
    // This loop runs until the audio thread's 400 blocks end. Each round sets one of the 105
    // parameters at random, then makes one of five control calls in turn.
    while (!stop) {
      plug.Set(int(rng() % 105), u(rng));
      switch (round++ % 5) {
      case 0:
        plug.Dispatch(vst::effSetProgram, 0, intptr_t(rng() % 128));
        break;
      case 1:
        plug.SetChunk(false, plug.GetChunk(false));
        break;
      case 2:
        plug.SetChunk(true, plug.GetChunk(true));
        break;
      case 3:
        plug.Text(vst::effGetParamDisplay, int(rng() % 105));
        break;
      default:
        plug.Get(int(rng() % 105));
        break;
      }
    }
    audio.join();
    EXPECT_TRUE(finite);
    // At least one control round began before the audio thread finished.
    EXPECT_GT(round, 0);
  }
  Host::Current() = nullptr;
}
