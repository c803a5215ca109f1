#pragma once
// Butterworth band-pass and band-stop designs (centre and width in Hz).
// Design code runs where parameters change; it allocates nothing and holds no lock.

#include "dsp/ButterworthPrototypes.h"
#include "dsp/FilterKind.h"
#include "dsp/FilterParams.h"
#include "dsp/ParamInfo.h"
#include "dsp/PoleZeroDesign.h"

namespace Dsp {
namespace Butterworth {
namespace Design {

// Parameters of both: SampleRate, Order, Frequency (centre), BandwidthHz.
ParamInfo bandParamInfo(int index, int maxOrder);

class BandPassBase : public PoleZeroDesign {
public:
  explicit BandPassBase(int maxOrder);
  static constexpr int kParamCount = 4;
  // Gain 1 at the geometric band centre.
  void setParams(const FilterParams& params);

private:
  LowPassPrototype prototype;
  int maxOrder;
};

class BandStopBase : public PoleZeroDesign {
public:
  explicit BandStopBase(int maxOrder);
  static constexpr int kParamCount = 4;
  // Gain 1 at the far end of the spectrum (pi below fs/4, else 0 Hz).
  void setParams(const FilterParams& params);

private:
  LowPassPrototype prototype;
  int maxOrder;
};

template <int MaxOrder> class BandPass : public BandPassBase {
public:
  static_assert(MaxOrder >= 1 && 2 * MaxOrder <= PoleZeroLayout::kMaxRoots, "order too high");
  static constexpr int kKind = kindBandPass;
  static const char* name() { return "Butterworth Band Pass"; }
  static ParamInfo paramInfo(int index) { return bandParamInfo(index, MaxOrder); }
  BandPass() : BandPassBase(MaxOrder) {}
};

template <int MaxOrder> class BandStop : public BandStopBase {
public:
  static_assert(MaxOrder >= 1 && 2 * MaxOrder <= PoleZeroLayout::kMaxRoots, "order too high");
  static constexpr int kKind = kindBandStop;
  static const char* name() { return "Butterworth Band Stop"; }
  static ParamInfo paramInfo(int index) { return bandParamInfo(index, MaxOrder); }
  BandStop() : BandStopBase(MaxOrder) {}
};

} // namespace Design
} // namespace Butterworth
} // namespace Dsp
