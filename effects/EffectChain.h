#pragma once
// The instrument's global effect units in chain order and their reset. The
// parameters reach the units through the instrument's parameter setters.
// Called under the instrument's lock; Process allocates nothing.
#include "effects/Distortion.h"
#include "effects/DumpExpand.h"
#include "effects/Equalizer.h"
#include "effects/FilterUnit.h"
#include "effects/Phaser.h"
#include "effects/RingModulator.h"

class EffectChain {
public:
  // New sample rate (Hz, > 0) or block size (frames): every unit is prepared.
  // A unit whose buffers cannot grow keeps its old capacity (see Capacity).
  void Reset(double sampleRate, int blockSize);
  // Longest block (frames) every unit can process: the smallest capacity.
  int Capacity() const;

  // Filter unit, ring modulator, phaser, sample-rate reduction, bit crush,
  // gate, distortion curve, equalizer, dump/expand: in place on n frames.
  void Process(double* left, double* right, int n);
  // The bass layer's own path: dump/expand, then filter unit. Only the first
  // channel is used afterwards; `scratch` is overwritten.
  void ProcessBassLayer(double* bass, double* scratch, int n);

  // True when every unit of the paths that run (the main chain, the bass
  // layer's path) runs the same way on every further block: no fade, glide or
  // smoother on its way.
  bool Settled(bool mainPath, bool bassPath) const;
  // An even number of frames of silence passes without processing: the
  // oscillators and counters that run on silence move on as they would have.
  // The filters hold only the residue of their alternating anti-denormal
  // offsets, which repeats every second frame: they stay as they are.
  void AdvanceIdle(long long frames);

  Grindwerk::FilterUnit mainFilter, bassFilter;
  Grindwerk::RingModulator ringModulator;
  Grindwerk::Phaser phaser;
  Grindwerk::Distortion distortion;
  Grindwerk::BitCrusher bitCrusher;
  Grindwerk::Equalizer equalizer;
  Grindwerk::DumpExpand mainDumpExpand, bassDumpExpand;
  unsigned long resets = 0; // Reset calls so far
};
