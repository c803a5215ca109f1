// Parameter-change dispatch and reset of the instrument.
#include "instrument/Thudmaker.h"

#include "instrument/ParameterSetters.h"

#include <cmath>
#include <mutex>

using namespace Grindwerk;

namespace {
constexpr double kFallbackRate = 44100.0; // for units while the host gives no rate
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
  const int block = GetBlockSize();
  double rate = GetSampleRate();
  if (!(rate > 0.0) || !std::isfinite(rate)) rate = kFallbackRate;
  for (std::vector<double>* b : {&mixLeft, &mixRight, &bassLayer, &bassScratch})
    b->assign(size_t(block), 0.0);
  engine.pitchEnvelope.SetSampleRate(rate);
  for (Note& n : engine.voices) {
    n.SetSampleRate(rate);
    if (n.BufferLength() < block) n.AllocateBuffers(block);
  }
  engine.effects.Reset(rate, block);
  // Read-outs in hertz follow the new rate.
  UpdateEditor(kSampleRateReduction);
  UpdateEditor(kFilterCutoff);
}
