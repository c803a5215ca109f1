// The editor open in a window and redrawing while one thread processes audio
// and another automates parameters and switches programs, as hosts do from
// their editor, audio and automation threads; a pointer drags a knob
// meanwhile. Run under ThreadSanitizer this finds no race, and nothing waits
// for ever.
#include <gtest/gtest.h>

// After gtest: the X headers define names such as None and Bool.
#include "support/LoadedPlugin.h"
#include "support/XServer.h"

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

using namespace testhost;

TEST(EditorThreads, EditorAudioAndAutomationTogether) {
  ASSERT_TRUE(xtest::Server::Get().Running()) << xtest::Server::Get().Problem();
  Host host;
  Host::Current() = &host;
  {
    Library lib;
    Plugin plug(lib);
    plug.Start(44100.0f, 256);
    xtest::HostWindow window;
    ASSERT_TRUE(window.Ok());
    ASSERT_EQ(plug.Dispatch(vst::effEditOpen, 0, 0, window.Parent()), 1);
    std::atomic<bool> stop{false};
    std::atomic<bool> finite{true};
    std::atomic<int> idles{0};

    std::thread editor([&] {
      while (!stop) {
        plug.Dispatch(vst::effEditIdle);
        ++idles;
        xtest::Sleep(5);
      }
    });
    std::thread audio([&] {
      std::vector<float> l(256), r(256);
      float* outs[2] = {l.data(), r.data()};
      int note = 36;
      while (!stop) {
        plug.SendMidi({{0, 0x90, note, 100}, {200, 0x80, note, 0}});
        note = 36 + (note - 35) % 24;
        plug.effect()->processReplacing(plug.effect(), nullptr, outs, 256);
        for (int i = 0; i < 256; ++i)
          if (!std::isfinite(l[size_t(i)]) || !std::isfinite(r[size_t(i)])) finite = false;
      }
    });
    std::thread automation([&] {
      std::mt19937 rng(7);
      std::uniform_real_distribution<float> u(0.0f, 1.0f);
      for (int round = 0; !stop; ++round) {
        plug.Set(int(rng() % 105), u(rng));
        if (round % 50 == 0) plug.Dispatch(vst::effSetProgram, 0, intptr_t(rng() % 128));
        if (round % 200 == 0) plug.SetChunk(false, plug.GetChunk(false));
        xtest::Sleep(1);
      }
    });

    // The user drags across the synth page meanwhile.
    for (int sweep = 0; sweep < 6; ++sweep) {
      window.MoveTo(150 + 120 * sweep, 300);
      window.Button(1, true);
      for (int k = 0; k < 10; ++k) {
        window.MoveTo(150 + 120 * sweep, 300 - 8 * k);
        xtest::Sleep(15);
      }
      window.Button(1, false);
    }
    // A picture of the page while everything runs.
    std::vector<uint32_t> pixels(1024 * 760);
    vst::EditorSnapshot request{1024, 760, pixels.data()};
    EXPECT_EQ(plug.Dispatch(vst::effVendorSpecific, vst::kEditorSnapshot, 0, &request), 1);
    // Enough editor frames with everything running (slow under the sanitizer).
    const int wanted = idles.load() + 15;
    for (int waited = 0; idles.load() < wanted && waited < 120000; waited += 10)
      xtest::Sleep(10);

    stop = true;
    editor.join();
    audio.join();
    automation.join();
    EXPECT_EQ(plug.Dispatch(vst::effEditClose), 1);
    EXPECT_TRUE(finite);
    EXPECT_GE(idles.load(), 15);
  }
  Host::Current() = nullptr;
}
