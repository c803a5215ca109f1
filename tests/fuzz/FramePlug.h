#pragma once
// A plug-in on the frame alone, shaped like the instrument (105 parameters,
// doubles 0..1, two outputs) but without its sound engine or editor, and with
// 16 program slots instead of 128: the chunk code runs at full speed under
// the fuzzer.
// Fuzzer-side; single-threaded.
#include "frame/IPlugVST.h"

namespace fuzz {

class FramePlug : public IPlugVST {
public:
  static constexpr int kParams = 105;
  static constexpr int kPrograms = 16;
  FramePlug()
      : IPlugVST(nullptr, kParams, "0-2", kPrograms, "Fuzz", "", "Tests", 0x00010502, 0x66757a7a,
                 true, true) {
    for (int i = 0; i < kParams; ++i)
      GetParam(i)->InitDouble("p", 0.25, 0.0, 1.0, 0.001);
    // Slots filled as the instrument fills them: a few distinct, the rest alike.
    for (int slot = 0; slot < 8; ++slot) {
      double values[kParams];
      for (int i = 0; i < kParams; ++i)
        values[i] = double((slot * 31 + i * 7) % 100) / 99.0;
      MakeProgramFromValues("slot", values);
    }
    MakeDefaultPrograms(kPrograms, "-");
  }
};

} // namespace fuzz
