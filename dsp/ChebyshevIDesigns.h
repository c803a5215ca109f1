#pragma once
// Chebyshev type I low-pass and high-pass designs (cutoff in Hz, ripple in dB).
// Design code runs where parameters change; it allocates nothing and holds no lock.

#include "dsp/ChebyshevIPrototype.h"
#include "dsp/FilterKind.h"
#include "dsp/FilterParams.h"
#include "dsp/ParamInfo.h"
#include "dsp/PoleZeroDesign.h"

namespace Dsp {
namespace ChebyshevI {
namespace Design {

// Parameters of both: SampleRate, Order, Frequency (cutoff), Ripple.
ParamInfo passParamInfo(int index, int maxOrder);

class LowPassBase : public PoleZeroDesign {
public:
  explicit LowPassBase(int maxOrder);
  static constexpr int kParamCount = 4;
  // Ripple band from 0 Hz to the cutoff.
  void setParams(const FilterParams& params);

private:
  LowPassPrototype prototype;
  int maxOrder;
};

class HighPassBase : public PoleZeroDesign {
public:
  explicit HighPassBase(int maxOrder);
  static constexpr int kParamCount = 4;
  // Ripple band from the cutoff to the Nyquist frequency.
  void setParams(const FilterParams& params);

private:
  LowPassPrototype prototype;
  int maxOrder;
};

template <int MaxOrder> class LowPass : public LowPassBase {
public:
  static_assert(MaxOrder >= 1 && MaxOrder <= PoleZeroLayout::kMaxRoots, "order too high");
  static constexpr int kKind = kindLowPass;
  static const char* name() { return "Chebyshev I Low Pass"; }
  static ParamInfo paramInfo(int index) { return passParamInfo(index, MaxOrder); }
  LowPass() : LowPassBase(MaxOrder) {}
};

template <int MaxOrder> class HighPass : public HighPassBase {
public:
  static_assert(MaxOrder >= 1 && MaxOrder <= PoleZeroLayout::kMaxRoots, "order too high");
  static constexpr int kKind = kindHighPass;
  static const char* name() { return "Chebyshev I High Pass"; }
  static ParamInfo paramInfo(int index) { return passParamInfo(index, MaxOrder); }
  HighPass() : HighPassBase(MaxOrder) {}
};

} // namespace Design
} // namespace ChebyshevI
} // namespace Dsp
