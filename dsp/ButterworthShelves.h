#pragma once
// Butterworth low-, high- and band-shelf designs (corner in Hz, gain in dB).
// Design code runs where parameters change; it allocates nothing and holds no lock.

#include "dsp/ButterworthPrototypes.h"
#include "dsp/FilterKind.h"
#include "dsp/FilterParams.h"
#include "dsp/ParamInfo.h"
#include "dsp/PoleZeroDesign.h"

namespace Dsp {
namespace Butterworth {
namespace Design {

// Parameters: SampleRate, Order, Frequency (cutoff), Gain.
class LowShelfBase : public PoleZeroDesign {
public:
  explicit LowShelfBase(int maxOrder);
  static constexpr int kParamCount = 4;
  static ParamInfo paramInfo(int index, int maxOrder);
  // Gain dB below the cutoff, 0 dB at the Nyquist frequency.
  void setParams(const FilterParams& params);

private:
  LowShelfPrototype prototype;
  int maxOrder;
};

// Parameters: SampleRate, Order, Frequency (cutoff), Gain.
class HighShelfBase : public PoleZeroDesign {
public:
  explicit HighShelfBase(int maxOrder);
  static constexpr int kParamCount = 4;
  static ParamInfo paramInfo(int index, int maxOrder);
  // 0 dB at 0 Hz, Gain dB above the cutoff.
  void setParams(const FilterParams& params);

private:
  LowShelfPrototype prototype;
  int maxOrder;
};

// Parameters: SampleRate, Order, Frequency (centre), BandwidthHz, Gain.
class BandShelfBase : public PoleZeroDesign {
public:
  explicit BandShelfBase(int maxOrder);
  static constexpr int kParamCount = 5;
  static ParamInfo paramInfo(int index, int maxOrder);
  // Gain dB at the band centre, 0 dB far outside the band.
  void setParams(const FilterParams& params);

private:
  LowShelfPrototype prototype;
  int maxOrder;
};

template <int MaxOrder> class LowShelf : public LowShelfBase {
public:
  static_assert(MaxOrder >= 1 && MaxOrder <= PoleZeroLayout::kMaxRoots, "order too high");
  static constexpr int kKind = kindLowShelf;
  static const char* name() { return "Butterworth Low Shelf"; }
  static ParamInfo paramInfo(int index) { return LowShelfBase::paramInfo(index, MaxOrder); }
  LowShelf() : LowShelfBase(MaxOrder) {}
};

template <int MaxOrder> class HighShelf : public HighShelfBase {
public:
  static_assert(MaxOrder >= 1 && MaxOrder <= PoleZeroLayout::kMaxRoots, "order too high");
  static constexpr int kKind = kindHighShelf;
  static const char* name() { return "Butterworth High Shelf"; }
  static ParamInfo paramInfo(int index) { return HighShelfBase::paramInfo(index, MaxOrder); }
  HighShelf() : HighShelfBase(MaxOrder) {}
};

template <int MaxOrder> class BandShelf : public BandShelfBase {
public:
  static_assert(MaxOrder >= 1 && 2 * MaxOrder <= PoleZeroLayout::kMaxRoots, "order too high");
  static constexpr int kKind = kindBandShelf;
  static const char* name() { return "Butterworth Band Shelf"; }
  static ParamInfo paramInfo(int index) { return BandShelfBase::paramInfo(index, MaxOrder); }
  BandShelf() : BandShelfBase(MaxOrder) {}
};

} // namespace Design
} // namespace Butterworth
} // namespace Dsp
