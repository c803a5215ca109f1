#pragma once
// The instrument: 105 parameters, 128 program slots, the voices, the note
// queue, the effect chain and the output stage behind the VST 2.4 binding.
#include "frame/IPlugVST.h"
#include "instrument/ParameterTable.h"

#include <array>

class Thudmaker : public IPlugVST {
public:
  static constexpr int kVersion = 0x00010502;  // 1.5.2
  static constexpr int kUniqueId = 0x33627469; // '3bti'
  static constexpr const char* kEffectName = "Thudmaker 1.5 FREE";
  static constexpr const char* kVendorName = "Grindwerk";
  static constexpr const char* kChannelIO = "0-1 0-2";
  static constexpr int kNumPrograms = 128;

  explicit Thudmaker(vst::HostCallback host);
  ~Thudmaker() override;

  // Audio thread, under the plug-in lock.
  void ProcessBlock(double** inputs, double** outputs, int frames) override;
  // Any thread, under the plug-in lock.
  void ResetProcessing() override;
  void ParameterChanged(int index) override;
  void HandleMidiMessage(const IMidiMsg& msg) override;

  // Last plain value seen by ParameterChanged, one per parameter in index order.
  const std::array<double, kNumParameters>& Settings() const { return settings; }

protected:
  std::array<double, kNumParameters> settings{};

private:
  void InitParameters();
};
