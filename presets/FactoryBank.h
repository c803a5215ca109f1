#pragma once
// The factory bank: 128 programs (name plus the 105 normalised parameter
// values in index order) that fill the instrument's program slots.
//
// Threads: built once, on the thread that constructs the instrument.
class IPlugBase;

struct FactoryProgram {
  const char* name;
  double values[105];
};

constexpr int kFactoryProgramCount = 128;
// The bank in slot order.
extern const FactoryProgram kFactoryBank[kFactoryProgramCount];

// Makes the 128 entries in order, each through MakeProgramFromValues (the
// first free slots; entries beyond the free slots are dropped). Does not
// touch the live parameters.
void BuildFactoryBank(IPlugBase& plug);
