/*
 * Runs the instrument's global effects in place. Reset gives every unit the sample rate and block
 * size, and Capacity reports the shortest buffer among them. Process runs the main chain in a
 * fixed order, and ProcessBassLayer runs the bass layer's own units. Settled and AdvanceIdle let a
 * caller skip silent blocks without losing time.
 */
#include "effects/EffectChain.h"

#include <algorithm>
#include <cstring>

using namespace Grindwerk;

void EffectChain::Reset(double sampleRate, int blockSize) {
  ++resets;
  ringModulator.SetSampleRate(sampleRate);
  phaser.SetSampleRate(sampleRate);
  for (FilterUnit* f : {&mainFilter, &bassFilter}) {
    f->SetSampleRate(sampleRate);
    f->EnsureCapacity(blockSize);
    f->Reset();
  }
  distortion.SetSampleRate(sampleRate);
  equalizer.SetSampleRate(sampleRate);
  equalizer.EnsureCapacity(blockSize);
  equalizer.Reset();
  for (DumpExpand* d : {&mainDumpExpand, &bassDumpExpand}) {
    d->SetSampleRate(sampleRate);
    d->EnsureCapacity(blockSize);
    d->Reset();
  }
}

// A failed grow in Reset shows up here, because the smallest unit capacity limits every block.
int EffectChain::Capacity() const {
  return std::min({mainFilter.Capacity(), bassFilter.Capacity(), equalizer.Capacity(),
                   mainDumpExpand.Capacity(), bassDumpExpand.Capacity()});
}

void EffectChain::Process(double* left, double* right, int n) {
  mainFilter.Process(left, right, n);
  ringModulator.Process(left, right, n);
  phaser.Process(left, right, n);
  distortion.ReduceSampleRate(left, right, n);
  bitCrusher.Process(left, right, n);
  distortion.Gate(left, right, n);
  distortion.Shape(left, right, n);
  // Settled shelves followed by settled dump/expand filters: all four in one
  // loop, which computes what the two units compute one after the other.
  using State = Dsp::ChannelState<Dsp::DirectFormI>;
  State::SeriesStage stages[4];
  // The equalizer fills stages 0 and 1 and dump/expand fills stages 2 and 3. If the equalizer
  // refuses, the other call never runs, and either refusal falls back to the separate calls below.
  if (equalizer.ShelfStages(n, stages) && mainDumpExpand.SeriesStages(n, stages + 2)) {
    State::processSeries(stages, n, left, right);
    return;
  }
  equalizer.Process(left, right, n);
  mainDumpExpand.Process(left, right, n);
}

bool EffectChain::Settled(bool mainPath, bool bassPath) const {
  const bool main = mainFilter.Settled() && ringModulator.Settled() && phaser.Settled() &&
                    distortion.Settled() && equalizer.Settled() && mainDumpExpand.Settled();
  // A path that is not asked for counts as settled. For example, Settled(false, true) checks only
  // the bass units.
  return (!mainPath || main) && (!bassPath || (bassFilter.Settled() && bassDumpExpand.Settled()));
}

void EffectChain::AdvanceIdle(long long frames) {
  ringModulator.AdvanceIdle(frames);
  phaser.AdvanceIdle(frames);
  distortion.AdvanceIdle(frames);
}

void EffectChain::ProcessBassLayer(double* bass, double* scratch, int n) {
  // Copies the mono signal into the second channel so that both units run it as an identical
  // stereo pair.
  std::memcpy(scratch, bass, sizeof(double) * size_t(n));
  bassDumpExpand.Process(bass, scratch, n);
  bassFilter.Process(bass, scratch, n);
}
