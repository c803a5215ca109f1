// Block processing and MIDI intake of the instrument.
#include "instrument/Thudmaker.h"

#include <algorithm>
#include <cstring>

using namespace Grindwerk;

void Thudmaker::HandleMidiMessage(const IMidiMsg& msg) {
  // Note on and note off on any channel; everything else is dropped.
  if (msg.status < 0x80 || msg.status > 0x9F || msg.data1 > 127) return;
  noteQueue.Add(msg.offset, msg.status, msg.data1, msg.data2);
}

void Thudmaker::ProcessBlock(double**, double** outputs, int frames) {
  if (!outputs || !outputs[0] || !outputs[1] || frames <= 0) return;
  const int capacity = pieceFrames;
  if (capacity <= 0) {
    std::fill(outputs[0], outputs[0] + frames, 0.0);
    std::fill(outputs[1], outputs[1] + frames, 0.0);
    return;
  }
  for (int done = 0; done < frames;) {
    const int n = std::min(frames - done, capacity);
    ProcessPiece(outputs[0] + done, outputs[1] + done, n);
    done += n;
  }
}

void Thudmaker::ProcessPiece(double* left, double* right, int n) {
  const double* set = engine.settings.data();
  EffectChain& effects = engine.effects;
  OutputStage& output = engine.output;
  const bool chainOn = set[kBypassAllEffects] != 1.0;
  const bool bassPath = set[kBassLayerToFilter] == 1.0;

  // The block's note events first: a voice that falls idle within the block
  // is not free for another note until the next block, so the voices can
  // then render the whole block one after the other.
  for (int s = 0; s < n && noteQueue.Pending() > 0; ++s)
    noteQueue.DispatchSample();
  Note* sounding[VoicePool::kNumVoices];
  int count = 0;
  int noisy = 0;
  for (Note& v : engine.voices) {
    if (v.IsIdle()) continue;
    sounding[count++] = &v;
    if (v.DrawsNoise()) ++noisy;
  }

  // Silence: while no voice sounds and nothing changes, the chain is skipped
  // and the output is exact zeros.
  if (effects.resets != idle.resets) {
    idle.resets = effects.resets;
    idle.watch.SetSampleRate(GetSampleRate());
    idle.Wake();
  }
  if (idle.skipping && (count > 0 || engine.changes != idle.changes)) Resume(chainOn, bassPath);
  if (idle.skipping) {
    std::fill(left, left + n, 0.0);
    std::fill(right, right + n, 0.0);
    idle.skipped += n;
    output.EndBlock();
    noteQueue.EndBlock(n);
    return;
  }

  const size_t bytes = sizeof(double) * size_t(n);
  std::memset(mixLeft.data(), 0, bytes);
  std::memset(mixRight.data(), 0, bytes);
  std::memset(bassLayer.data(), 0, bytes);
  std::memset(bassScratch.data(), 0, bytes);

  double* busLeft = mixLeft.data();
  double* busRight = mixRight.data();
  double* bus = bassLayer.data();
  if (noisy > 1) {
    // Noise draws from one generator: frame by frame, voice by voice.
    for (int s = 0; s < n; ++s)
      for (int i = 0; i < count; ++i)
        sounding[i]->RenderFrames(busLeft, busRight, bus, s, s + 1);
  } else {
    for (int i = 0; i < count; ++i)
      sounding[i]->RenderFrames(busLeft, busRight, bus, 0, n);
  }
  for (int i = 0; i < count; ++i)
    sounding[i]->EndBlock();

  std::memcpy(left, mixLeft.data(), bytes);
  std::memcpy(right, mixRight.data(), bytes);

  if (chainOn) effects.Process(left, right, n);
  if (set[kOutputSaturation] > 0.0) output.Saturate(left, right, n, set[kOutputSaturation]);
  if (bassPath) effects.ProcessBassLayer(bassLayer.data(), bassScratch.data(), n);
  output.DryWet(left, right, mixLeft.data(), mixRight.data(), n, set[kDryWet]);
  output.MixBassLayer(left, right, bassLayer.data(), n, set[kBassLayerAmount],
                      set[kBassLayerSolo] == 1.0);
  output.BalanceAndLevel(left, right, n, set[kOutputVolume], set[kOutputPan]);
  output.ClipAndMeter(left, right, n, set[kLimitOutput] > 0.0);
  output.EndBlock();
  noteQueue.EndBlock(n);

  // No voice, nothing gliding or fading, the output quiet for long enough:
  // from the next block on the chain is skipped.
  const bool calm = count == 0 && effects.Settled(chainOn, bassPath) &&
                    output.Settled(set[kBassLayerAmount], set[kOutputPan], set[kOutputSaturation],
                                   set[kOutputVolume], set[kDryWet]);
  idle.watch.Observe(left, right, n, calm);
  if (calm && idle.watch.Quiet()) {
    idle.skipping = true;
    idle.skipped = 0;
    idle.changes = engine.changes;
  }
}

void Thudmaker::WakeChain() {
  if (!idle.skipping) return;
  const double* set = engine.settings.data();
  Resume(set[kBypassAllEffects] != 1.0, set[kBassLayerToFilter] == 1.0);
}

// Leaves the skip. The chain's oscillators and counters move on by the
// skipped frames but the last tenth of a second (made even), which runs
// through the chain as silence (its output unused): the filters, whose states
// hold only the residue of their anti-denormal offsets, then stand where they
// would have stood had the chain run all along, in step with the oscillators.
void Thudmaker::Resume(bool chainOn, bool bassPath) {
  EffectChain& effects = engine.effects;
  const long long frames = idle.skipped;
  // Frames to re-run, from a rate that may be anything a host sent (the
  // product is limited before it becomes an integer).
  const double tenth = GetSampleRate() * IdleWatch::kRerunSeconds;
  long long rerun = tenth > 0.0 ? static_cast<long long>(std::min(tenth, double(frames))) : 0;
  rerun += (frames - rerun) & 1; // the frames left out come in pairs
  effects.AdvanceIdle(frames - rerun);
  const long long capacity = static_cast<long long>(mixLeft.size());
  for (long long done = 0; done < rerun && capacity > 0;) {
    const int n = static_cast<int>(std::min(capacity, rerun - done));
    const size_t bytes = sizeof(double) * size_t(n);
    if (chainOn) {
      std::memset(mixLeft.data(), 0, bytes);
      std::memset(mixRight.data(), 0, bytes);
      effects.Process(mixLeft.data(), mixRight.data(), n);
    }
    if (bassPath) {
      std::memset(bassLayer.data(), 0, bytes);
      effects.ProcessBassLayer(bassLayer.data(), bassScratch.data(), n);
    }
    done += n;
  }
  idle.Wake();
}
