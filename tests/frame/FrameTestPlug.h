#pragma once
// A minimal plug-in on the frame for unit tests: records MIDI and parameter
// changes and writes a known signal in ProcessBlock.
#include "frame/IPlugVST.h"

#include <vector>

class FrameTestPlug : public IPlugVST {
public:
  explicit FrameTestPlug(vst::HostCallback callback = nullptr, int nParams = 4)
      : IPlugVST(callback, nParams, "0-1 0-2", 8, "Frame Test", "", "Tests", 0x00010502, 0x74657374,
                 true, true) {
    for (int i = 0; i < nParams; ++i)
      GetParam(i)->InitDouble("p", 0.0, 0.0, 1.0, 0.001);
  }
  void HandleMidiMessage(const IMidiMsg& msg) override { midi.push_back(msg); }
  void HandleSysEx(const ISysEx& msg) override { sysex.push_back(msg); }
  void ParameterChanged(int index) override { changed.push_back(index); }
  // Writes 0.001 * (running sample count + 1) on both channels.
  void ProcessBlock(double**, double** outputs, int frames) override {
    blocks.push_back(frames);
    for (int i = 0; i < frames; ++i) {
      ++samples;
      outputs[0][i] = outputs[1][i] = 0.001 * double(samples);
    }
  }
  std::vector<IMidiMsg> midi;
  std::vector<ISysEx> sysex;
  std::vector<int> changed;
  std::vector<int> blocks;
  long samples = 0;
};
