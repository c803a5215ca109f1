#pragma once
// Binds a design class (coefficients from parameters) to the Filter interface.
// No state of its own beyond the design; no allocation.

#include "dsp/Filter.h"

namespace Dsp {

// Binds a design class to the Filter interface. A design class provides:
//   static constexpr int kKind, kParamCount;
//   static const char* name();
//   static ParamInfo paramInfo(int index);   // throws past kParamCount
//   void setParams(const FilterParams&);     // computes its cascade
//   const Cascade& cascade() const;
//   PoleZeros poleZeros() const;
template <class DesignClass> class FilterDesignBase : public Filter {
public:
  int kind() const override { return DesignClass::kKind; }
  const char* name() const override { return DesignClass::name(); }
  int paramCount() const override { return DesignClass::kParamCount; }
  ParamInfo paramInfo(int index) const override { return DesignClass::paramInfo(index); }
  PoleZeros poleZeros() const override { return design.poleZeros(); }
  std::complex<double> response(double f) const override { return design.cascade().response(f); }
  void applyParams(const FilterParams& params) override { design.setParams(params); }

protected:
  DesignClass design;
};

} // namespace Dsp
