#include "effects/EffectChain.h"

#include "synth/ParamIds.h"

#include <cstring>

using namespace Grindwerk;

void EffectChain::ParameterChanged(int index, double v) {
  switch (index) {
  case kEqBass:
    equalizer.SetBass(v);
    break;
  case kEqMid:
    equalizer.SetMid(v);
    break;
  case kEqHigh:
    equalizer.SetHigh(v);
    break;
  case kDumpExpand:
    mainDumpExpand.SetAmount(v);
    bassDumpExpand.SetAmount(v);
    break;
  case kDistoOn:
    distortion.SetOff(v == 0.0);
    bitCrusher.SetOff(v == 0.0);
    break;
  case kDistortion:
    distortion.SetDrive(v);
    break;
  case kDistoType:
    distortion.SetType(v);
    break;
  case kDistoLoudness:
    distortion.SetLoudness(v);
    break;
  case kDistoInterpolation:
    distortion.SetInterpolation(v);
    break;
  case kBitCrushQuantize:
    bitCrusher.SetQuantize(v);
    break;
  case kSampleRateReduction:
    distortion.SetReduction(v);
    break;
  case kGateCrack:
    distortion.SetGate(v);
    break;
  case kFilterOn:
    mainFilter.SetBypassed(v == 0.0);
    bassFilter.SetBypassed(v == 0.0);
    break;
  case kFilterInputDrive:
    mainFilter.driveTarget = bassFilter.driveTarget = v;
    break;
  case kFilterType:
    mainFilter.faderTarget = bassFilter.faderTarget = v;
    break;
  case kFilterMode1:
    mainFilter.modeOne = bassFilter.modeOne = v;
    break;
  case kFilterMode2:
    mainFilter.modeTwo = bassFilter.modeTwo = v;
    break;
  case kFilterCutoff:
    mainFilter.SetCutoff(v);
    bassFilter.SetCutoff(v);
    break;
  case kFilterResonance:
    mainFilter.SetResonance(v);
    bassFilter.SetResonance(v);
    break;
  case kFilterTransition:
    mainFilter.SetTransition(v);
    bassFilter.SetTransition(v);
    break;
  case kModFxOn:
    ringModulator.SetBypassed(v == 0.0);
    phaser.SetBypassed(v == 0.0);
    break;
  case kRingAmount:
    ringModulator.SetAmount(v);
    break;
  case kRingFreq:
    ringModulator.SetFrequency(v);
    break;
  case kRingWaveform:
    ringModulator.SetWaveform(v);
    break;
  case kPhaserAmount:
    phaser.SetAmount(v);
    break;
  case kPhaserFeedback:
    phaser.SetFeedback(v);
    break;
  case kPhaserRate:
    phaser.SetRate(v);
    break;
  default:
    break;
  }
}

void EffectChain::Reset(double sampleRate, int blockSize) {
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

void EffectChain::Process(double* left, double* right, int n) {
  mainFilter.Process(left, right, n);
  ringModulator.Process(left, right, n);
  phaser.Process(left, right, n);
  distortion.ReduceSampleRate(left, right, n);
  bitCrusher.Process(left, right, n);
  distortion.Gate(left, right, n);
  distortion.Shape(left, right, n);
  equalizer.Process(left, right, n);
  mainDumpExpand.Process(left, right, n);
}

void EffectChain::ProcessBassLayer(double* bass, double* scratch, int n) {
  std::memcpy(scratch, bass, sizeof(double) * size_t(n));
  bassDumpExpand.Process(bass, scratch, n);
  bassFilter.Process(bass, scratch, n);
}
