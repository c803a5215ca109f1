#pragma once
// The instrument the fuzz targets feed: one instance per process, prepared as
// a host prepares it (open, 44100 Hz, 256-frame blocks, resumed), and a
// checked block of audio. Fuzzer-side; single-threaded.
#include "instrument/Thudmaker.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace fuzz {

inline Thudmaker& Instance() {
  static Thudmaker* plug = [] {
    auto* p = new Thudmaker(nullptr);
    p->Dispatch(vst::effOpen, 0, 0, nullptr, 0.0f);
    p->Dispatch(vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
    p->Dispatch(vst::effSetBlockSize, 0, 256, nullptr, 0.0f);
    p->Dispatch(vst::effMainsChanged, 0, 1, nullptr, 0.0f);
    return p;
  }();
  return *plug;
}

// Renders `frames` frames and stops the run when a sample is not finite or
// beyond the output clip.
inline void RenderChecked(Thudmaker& plug, int frames) {
  static std::vector<float> left, right;
  left.assign(size_t(frames), 0.0f);
  right.assign(size_t(frames), 0.0f);
  float* outs[2] = {left.data(), right.data()};
  vst::AEffect* e = plug.GetAEffect();
  e->processReplacing(e, nullptr, outs, frames);
  for (int i = 0; i < frames; ++i)
    if (!std::isfinite(left[size_t(i)]) || !std::isfinite(right[size_t(i)]) ||
        std::fabs(left[size_t(i)]) > 3.2f || std::fabs(right[size_t(i)]) > 3.2f)
      std::abort();
}

} // namespace fuzz
