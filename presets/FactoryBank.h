#pragma once
// The factory bank: 128 programs (name plus one normalised value per
// parameter, in index order) that fill the instrument's program slots.
//
// Threads: built once, on the thread that constructs the instrument.
#include "synth/ParamIds.h"

#include <cstddef>

class IPlugBase;

struct FactoryProgram {
  // A row must give exactly one value per parameter: a short or long row does
  // not compile.
  template <std::size_t N>
  constexpr FactoryProgram(const char* programName, const double (&programValues)[N])
      : name(programName) {
    static_assert(N == Grindwerk::kNumParams, "one value per parameter");
    for (std::size_t i = 0; i < N; ++i)
      values[i] = programValues[i];
  }

  const char* name;
  double values[Grindwerk::kNumParams]{};
};

constexpr int kFactoryProgramCount = 128;
// The bank in slot order.
extern const FactoryProgram kFactoryBank[kFactoryProgramCount];

// Makes the 128 entries in order, each through MakeProgramFromValues (the
// first free slots; entries beyond the free slots are dropped). Does not
// touch the live parameters.
void BuildFactoryBank(IPlugBase& plug);
