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

  Grindwerk::FilterUnit mainFilter, bassFilter;
  Grindwerk::RingModulator ringModulator;
  Grindwerk::Phaser phaser;
  Grindwerk::Distortion distortion;
  Grindwerk::BitCrusher bitCrusher;
  Grindwerk::Equalizer equalizer;
  Grindwerk::DumpExpand mainDumpExpand, bassDumpExpand;
};
