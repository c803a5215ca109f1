#pragma once
// Common part of the prototype-based designs: analog and digital layouts and the cascade.
// Design code runs where parameters change; fixed storage, no allocation.

#include "dsp/Cascade.h"
#include "dsp/PoleZeroLayout.h"
#include "dsp/PoleZeros.h"

namespace Dsp {

// Common part of the designs built from an analog prototype: the analog and
// digital layouts and the cascade computed from the digital one.
class PoleZeroDesign {
public:
  PoleZeroDesign(int analogRoots, int digitalRoots);

  const Cascade& cascade() const { return designCascade; }
  PoleZeros poleZeros() const;

  const PoleZeroLayout& analogLayout() const { return analog; }
  const PoleZeroLayout& digitalLayout() const { return digital; }

  // The Order parameter as used by a design: truncated towards zero and held
  // to 1..maxOrder (the layouts have room for maxOrder roots only).
  static int order(double value, int maxOrder);

protected:
  // Stages and normalisation from the digital layout.
  void buildCascade() { designCascade.setLayout(digital); }

  PoleZeroLayout analog;
  PoleZeroLayout digital;
  Cascade designCascade;
};

} // namespace Dsp
