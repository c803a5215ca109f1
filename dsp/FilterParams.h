#pragma once
// The parameter block of a filter: up to 8 native values (Hz, dB, order, ...).
// Plain value type; copied between threads by value.

namespace Dsp {

// Parameter block of a filter: up to 8 native values in the order of the
// design's parameter list; slots past the list stay 0. Copied by value.
struct FilterParams {
  static constexpr int kMaxParams = 8;

  double value[kMaxParams] = {0, 0, 0, 0, 0, 0, 0, 0};

  double& operator[](int index) { return value[index]; }
  double operator[](int index) const { return value[index]; }
};

} // namespace Dsp
