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
  const size_t bytes = sizeof(double) * size_t(n);
  std::memset(mixLeft.data(), 0, bytes);
  std::memset(mixRight.data(), 0, bytes);
  std::memset(bassLayer.data(), 0, bytes);
  std::memset(bassScratch.data(), 0, bytes);

  for (int s = 0; s < n; ++s) {
    noteQueue.DispatchSample();
    for (Note& v : engine.voices)
      if (!v.IsIdle()) v.GenerateSample();
  }
  for (Note& v : engine.voices)
    if (!v.IsIdle()) v.Render(mixLeft.data(), mixRight.data(), bassLayer.data(), n);

  std::memcpy(left, mixLeft.data(), bytes);
  std::memcpy(right, mixRight.data(), bytes);

  const double* set = engine.settings.data();
  EffectChain& effects = engine.effects;
  OutputStage& output = engine.output;
  if (set[kBypassAllEffects] != 1.0) effects.Process(left, right, n);
  if (set[kOutputSaturation] > 0.0) output.Saturate(left, right, n, set[kOutputSaturation]);
  if (set[kBassLayerToFilter] == 1.0)
    effects.ProcessBassLayer(bassLayer.data(), bassScratch.data(), n);
  output.DryWet(left, right, mixLeft.data(), mixRight.data(), n, set[kDryWet]);
  output.MixBassLayer(left, right, bassLayer.data(), n, set[kBassLayerAmount],
                      set[kBassLayerSolo] == 1.0);
  output.BalanceAndLevel(left, right, n, set[kOutputVolume], set[kOutputPan]);
  output.ClipAndMeter(left, right, n, set[kLimitOutput] > 0.0);
  output.EndBlock();
  noteQueue.EndBlock(n);
}
