#pragma once

#include "dsp/FilterDesign.h"

#include <algorithm>

namespace Dsp {

// A FilterDesign whose parameter changes glide: after the first application,
// every applyParams moves a second (transition) design linearly in the
// parameter domain from where it stands to the new target over
// `transitionSamples` samples, recomputing the full design every sample.
template <class DesignClass, int Channels, class State>
class SmoothedFilterDesign : public FilterDesign<DesignClass, Channels, State> {
public:
  static constexpr int kDefaultTransitionSamples = 512;

  explicit SmoothedFilterDesign(int transitionSamples = kDefaultTransitionSamples)
      : m_transitionSamples(std::max(0, transitionSamples)) {}

  void applyParams(const FilterParams& params) override {
    if (m_remainingSamples < 0) {
      m_remainingSamples = 0;
      m_transitionParams = params;
    } else {
      m_remainingSamples = m_transitionSamples;
    }
    m_targetParams = params;
    this->m_design.setParams(params);
  }

  // Before the first application the filter stays unapplied, so that
  // application still takes effect at once instead of gliding from an empty
  // parameter block.
  void setTransitionSamples(int samples) override {
    m_transitionSamples = std::max(0, samples);
    if (m_remainingSamples >= 0) m_remainingSamples = m_transitionSamples;
  }

  void process(int count, double* const* channels) override { processSmoothed(count, channels); }
  void process(int count, float* const* channels) override { processSmoothed(count, channels); }

  int transitionSamples() const { return m_transitionSamples; }
  // Samples left in the current glide; 0 when settled, -1 before any parameters.
  int remainingSamples() const { return m_remainingSamples; }
  // Where the coefficients currently stand in the parameter domain.
  const FilterParams& transitionParams() const { return m_transitionParams; }

private:
  template <class Sample> void processSmoothed(int count, Sample* const* channels) {
    const int glide = std::max(0, std::min(count, m_remainingSamples));
    if (glide > 0) {
      const int paramCount = std::min(DesignClass::kParamCount, int(FilterParams::kMaxParams));
      const double remaining = m_remainingSamples;
      double step[FilterParams::kMaxParams];
      for (int k = 0; k < paramCount; ++k)
        step[k] = (m_targetParams[k] - m_transitionParams[k]) / remaining;
      for (int i = 0; i < glide; ++i) {
        for (int k = 0; k < paramCount; ++k)
          m_transitionParams[k] += step[k];
        m_transitionDesign.setParams(m_transitionParams);
        const Cascade& cascade = m_transitionDesign.cascade();
        for (int c = 0; c < Channels; ++c)
          channels[c][i] = Sample(this->m_state[c].processSample(double(channels[c][i]), cascade));
      }
      m_remainingSamples -= glide;
    }
    if (m_remainingSamples == 0) m_transitionParams = m_targetParams;
    this->processMain(glide, count, channels);
  }

  DesignClass m_transitionDesign;
  FilterParams m_transitionParams;
  FilterParams m_targetParams;
  int m_transitionSamples;
  int m_remainingSamples = -1;
};

} // namespace Dsp
