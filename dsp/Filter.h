#pragma once
// The filter interface: parameters, response, and in-place processing of channels.
// One object is used from one thread at a time; processing allocates nothing.

#include "dsp/FilterParams.h"
#include "dsp/ParamInfo.h"
#include "dsp/ParamKind.h"
#include "dsp/PoleZeros.h"

#include <complex>

namespace Dsp {

// A multi-channel IIR filter with its own parameter block. Not thread-safe:
// setParams and process on one object must not overlap.
class Filter {
public:
  virtual ~Filter();

  // FilterKind of the design.
  virtual int kind() const = 0;
  // Design name, e.g. "Butterworth Low Shelf".
  virtual const char* name() const = 0;
  // Number of parameters of the design (3 to 5).
  virtual int paramCount() const = 0;
  // Description of parameter `index`; std::logic_error past the list.
  virtual ParamInfo paramInfo(int index) const = 0;
  // Digital poles and zeros, one entry per stage.
  virtual PoleZeros poleZeros() const = 0;
  // Response of the active coefficients at normalised frequency f (cycles per sample).
  virtual std::complex<double> response(double f) const = 0;
  virtual int channelCount() const = 0;
  // Zeroes the state of every channel.
  virtual void reset() = 0;
  // Filters `count` samples of each channel in place; audio thread, no allocation.
  virtual void process(int count, double* const* channels) = 0;
  virtual void process(int count, float* const* channels) = 0;
  // Computes coefficients from `params` (smoothed designs: starts a glide).
  virtual void applyParams(const FilterParams& params) = 0;
  // Glide length in samples; only smoothed designs use it.
  virtual void setTransitionSamples(int samples);
  // True when the coefficients stand at the applied parameters (no glide in
  // progress).
  virtual bool settled() const;
  // Lets `count` samples pass unfiltered: a glide moves on by `count` samples
  // and the anti-denormal offsets keep their phase; the recursion state is
  // left as it is (a caller that resumes filtering after a skip usually
  // resets it). Audio thread, no allocation.
  virtual void skip(int count) = 0;

  const FilterParams& params() const { return currentParams; }
  // Stores `params`, then applies them.
  void setParams(const FilterParams& params);
  // Index of the last parameter of the given kind, or -1.
  int findParam(ParamKind kind) const;
  // A block holding every parameter's default value.
  FilterParams defaultParams() const;

protected:
  FilterParams currentParams;
};

} // namespace Dsp
