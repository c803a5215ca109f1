#pragma once
// A fixed-capacity chain of biquad sections and its frequency response.
// Value type without allocation; not shared between threads.

#include "dsp/BiquadStage.h"
#include "dsp/PoleZeroLayout.h"

#include <complex>

namespace Dsp {

// A chain of biquad stages with a capacity fixed by the design (1 or 2).
class Cascade {
public:
  static constexpr int kMaxStages = 2;

  explicit Cascade(int maxStages = kMaxStages);

  int maxStages() const { return capacity; }
  int numStages() const { return stageCount; }
  const BiquadStage& stage(int index) const { return biquads[index]; }
  const BiquadStage* stages() const { return biquads; }

  // A single stage set directly (the cookbook designs).
  void setSingleStage(const BiquadStage& stage);

  // Builds one stage per layout entry, then scales the first stage's
  // numerator so that |response| equals the layout's normal gain at its
  // normal frequency.
  void setLayout(const PoleZeroLayout& layout);

  // Product of the stage responses at normalised frequency f (cycles/sample).
  std::complex<double> response(double f) const;

private:
  BiquadStage biquads[kMaxStages];
  int capacity;
  int stageCount = 0;
};

} // namespace Dsp
