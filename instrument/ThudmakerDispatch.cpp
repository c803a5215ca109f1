// Parameter-change dispatch and reset of the instrument.
#include "instrument/Thudmaker.h"

#include "instrument/ParameterSetters.h"
#include "synth/GrowBuffers.h"

#include <algorithm>
#include <cmath>
#include <mutex>

using namespace Grindwerk;

namespace {
constexpr double kFallbackRate = 44100.0; // Hz, for units while the host gives no rate
// Hz: the units count frames in integers; a host's absurd rate (up to 3.4e38
// from a float) reaches them limited to this.
constexpr double kHighestRate = 1e7;
} // namespace

void Thudmaker::ParameterChanged(int index) {
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  const IParam* p = GetParam(index);
  if (!p) return;
  WakeChain(); // a skipped chain resumes before the value reaches its unit
  // The value goes into `settings` and to the unit it feeds; the editor's
  // read-outs and curve displays follow.
  ApplyParameter(engine, index, p->Value());
  UpdateEditor(index);
}

void Thudmaker::ResetProcessing() {
  std::lock_guard<std::recursive_mutex> lock(Mutex());
  // Buffers are sized for the frames processed at a time (the block size up
  // to kMaxBufferFrames) and never shrink. Whatever cannot grow keeps its old
  // length, and blocks are processed in pieces of the shortest.
  const int length = BufferFrames();
  double rate = GetSampleRate();
  if (!(rate > 0.0) || !std::isfinite(rate)) rate = kFallbackRate;
  rate = std::min(rate, kHighestRate);
  if (int(mixLeft.size()) < length)
    ResizeBuffers({&mixLeft, &mixRight, &bassLayer, &bassScratch}, length);
  int ready = int(mixLeft.size());
  engine.pitchEnvelope.SetSampleRate(rate);
  for (Note& n : engine.voices) {
    n.SetSampleRate(rate);
    if (n.BufferLength() < length) n.AllocateBuffers(length);
    ready = std::min(ready, n.BufferLength());
  }
  engine.effects.Reset(rate, length);
  pieceFrames = std::min(ready, engine.effects.Capacity());
  noteQueue.SetHorizon(GetBlockSize());
  // Read-outs in hertz follow the new rate.
  UpdateEditor(kSampleRateReduction);
  UpdateEditor(kFilterCutoff);
}
