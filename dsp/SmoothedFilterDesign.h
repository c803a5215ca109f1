#pragma once
// A filter design whose parameter changes glide linearly over a number of samples.
// Audio thread for process(); parameters are applied under the owner's lock; no allocation.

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
      : glideSamples(std::max(0, transitionSamples)) {}

  void applyParams(const FilterParams& params) override {
    if (samplesLeft < 0) {
      samplesLeft = 0;
      glideParams = params;
    } else {
      samplesLeft = glideSamples;
    }
    targetParams = params;
    this->design.setParams(params);
  }

  // Before the first application the filter stays unapplied, so that
  // application still takes effect at once instead of gliding from an empty
  // parameter block.
  void setTransitionSamples(int samples) override {
    glideSamples = std::max(0, samples);
    if (samplesLeft >= 0) samplesLeft = glideSamples;
  }

  bool settled() const override { return samplesLeft <= 0; }

  void skip(int count) override {
    const int glide = std::max(0, std::min(count, samplesLeft));
    if (glide > 0) {
      const int paramCount = std::min(DesignClass::kParamCount, int(FilterParams::kMaxParams));
      const double remaining = samplesLeft;
      for (int k = 0; k < paramCount; ++k)
        glideParams[k] += (targetParams[k] - glideParams[k]) / remaining * glide;
      samplesLeft -= glide;
    }
    if (samplesLeft == 0) glideParams = targetParams;
    FilterDesign<DesignClass, Channels, State>::skip(count);
  }

  void process(int count, double* const* channels) override { processSmoothed(count, channels); }
  void process(int count, float* const* channels) override { processSmoothed(count, channels); }

  int transitionSamples() const { return glideSamples; }
  // Samples left in the current glide; 0 when settled, -1 before any parameters.
  int remainingSamples() const { return samplesLeft; }
  // Where the coefficients currently stand in the parameter domain.
  const FilterParams& transitionParams() const { return glideParams; }

private:
  template <class Sample> void processSmoothed(int count, Sample* const* channels) {
    const int glide = std::max(0, std::min(count, samplesLeft));
    if (glide > 0) {
      const int paramCount = std::min(DesignClass::kParamCount, int(FilterParams::kMaxParams));
      const double remaining = samplesLeft;
      double step[FilterParams::kMaxParams];
      for (int k = 0; k < paramCount; ++k)
        step[k] = (targetParams[k] - glideParams[k]) / remaining;
      for (int i = 0; i < glide; ++i) {
        for (int k = 0; k < paramCount; ++k)
          glideParams[k] += step[k];
        transitionDesign.setParams(glideParams);
        const Cascade& cascade = transitionDesign.cascade();
        for (int c = 0; c < Channels; ++c)
          channels[c][i] = Sample(this->state[c].processSample(double(channels[c][i]), cascade));
      }
      samplesLeft -= glide;
    }
    if (samplesLeft == 0) glideParams = targetParams;
    this->processMain(glide, count, channels);
  }

  DesignClass transitionDesign;
  FilterParams glideParams;
  FilterParams targetParams;
  int glideSamples;
  int samplesLeft = -1;
};

} // namespace Dsp
