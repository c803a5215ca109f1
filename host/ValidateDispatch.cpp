// Validation phases about the dispatcher and the entry point: random
// sequences of opcodes with hostile arguments (out-of-range indexes and
// values, null pointers where the interface allows them, odd floats), and
// instances created and destroyed in every state.
#include "host/Validator.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace thudhost {

namespace {

// Opcodes a random sequence draws from: every opcode of the interface up to
// 80 and a few unknown ones. Close is left to the end of an instance, and
// opening the editor needs a real parent window.
std::vector<int32_t> SequenceOpcodes() {
  std::vector<int32_t> opcodes;
  for (int32_t op = 0; op <= 80; ++op)
    if (op != vst::effClose && op != vst::effEditOpen) opcodes.push_back(op);
  for (int32_t op : {-1, 99, 1000, 0x7FFFFFFF})
    opcodes.push_back(op);
  return opcodes;
}

// Opcodes whose `value` the interface defines as a pointer: only null or a
// real structure may be passed.
bool ValueIsPointer(int32_t opcode) {
  return opcode == vst::effSetSpeakerArrangement || opcode == vst::effGetSpeakerArrangement;
}

} // namespace

void ValidateDispatcherSequences(ValidationRun& run) {
  const std::vector<int32_t> opcodes = SequenceOpcodes();
  // Every pointer handed over is null or this zeroed buffer, large enough for
  // any structure or text of the interface.
  std::vector<char> buffer(1 << 16, 0);
  vst::VstSpeakerArrangement arrangement{};
  do {
    std::unique_ptr<Plugin> p = run.NewInstance();
    const int32_t n = p->Effect().numParams;
    const int32_t programs = p->Effect().numPrograms;
    if (run.Pick(0, 1)) run.Start(*p, float(run.Pick(8000, 192000)), int32_t(run.Pick(1, 4096)));
    const int32_t indexes[] = {0,        1,       -1,         n,         n - 1,
                               programs, 1 << 30, -(1 << 30), INT32_MIN, INT32_MAX};
    const intptr_t values[] = {0,          1,         -1, 2, 127, 128, 1 << 20, intptr_t(1) << 40,
                               INTPTR_MIN, INTPTR_MAX};
    const float floats[] = {0.0f, 1.0f, -1.0f, 0.5f, 44100.0f, 1e9f, NAN, INFINITY, -INFINITY};
    for (int step = 0; step < 400; ++step) {
      const int32_t opcode = opcodes[size_t(run.Pick(0, int64_t(opcodes.size()) - 1))];
      const int32_t index = run.Pick(0, 2) ? int32_t(run.Pick(-2, std::max(n, programs) + 2))
                                           : indexes[run.Pick(0, 9)];
      intptr_t value = run.Pick(0, 1) ? intptr_t(run.Pick(-2, 4096)) : values[run.Pick(0, 9)];
      void* ptr = run.Pick(0, 3) ? buffer.data() : nullptr;
      const float opt = floats[run.Pick(0, 8)];
      if (ValueIsPointer(opcode))
        value = run.Pick(0, 1) ? reinterpret_cast<intptr_t>(&arrangement) : 0;
      if (opcode == vst::effSetSpeakerArrangement) {
        arrangement.numChannels = int32_t(run.Pick(-2, 8));
        ptr = run.Pick(0, 1) ? &arrangement : nullptr;
      }
      if (opcode == vst::effSetChunk && ptr) value = intptr_t(run.Pick(0, int64_t(buffer.size())));
      if (opcode == vst::effSetChunk && !ptr && run.Pick(0, 1)) value = 0;
      if (opcode == vst::effProcessEvents && ptr) std::memset(buffer.data(), 0, 64);
      if (opcode == vst::effCanDo || opcode == vst::effString2Parameter ||
          opcode == vst::effSetProgramName) {
        // Texts the plug-in reads: terminated.
        std::snprintf(buffer.data(), 64, "%s", run.Pick(0, 1) ? "receiveVstEvents" : "0.5");
      }
      run.Dispatch(*p, opcode, index, value, ptr, opt);
      buffer[buffer.size() - 1] = 0;
      if (step % 16 == 0) {
        run.CheckDescriptor(*p);
        run.Check(p->Effect().numParams == n && p->Effect().numPrograms == programs,
                  "opcode " + std::to_string(opcode) + " changed the descriptor's counts");
        run.Process(*p, int32_t(run.Pick(1, 512)));
      }
      std::memset(buffer.data(), 0, 4096);
    }
  } while (run.PhaseTimeLeft());
}

void ValidateInstances(ValidationRun& run) {
  int cycles = 0;
  do {
    // Created and destroyed in every state: never opened, opened, resumed
    // (closed without suspend), playing.
    for (int state = 0; state < 4; ++state) {
      std::unique_ptr<Plugin> p = run.NewInstance();
      if (state >= 1) run.Dispatch(*p, vst::effOpen);
      if (state >= 2) run.Start(*p, 44100.0f, 256);
      if (state >= 3) {
        run.SendEvents(*p, 256, 32);
        run.Process(*p, 256);
      }
      ++cycles;
    }
    // Several at once, created and closed in a different order.
    std::vector<std::unique_ptr<Plugin>> alive;
    for (int k = 0; k < 8; ++k) {
      alive.push_back(run.NewInstance());
      run.Start(*alive.back(), 48000.0f, 128);
    }
    for (auto& p : alive)
      run.Process(*p, 128);
    while (!alive.empty()) {
      alive.erase(alive.begin() + run.Pick(0, int64_t(alive.size()) - 1));
      ++cycles;
    }
  } while (run.PhaseTimeLeft() || cycles < 100);
}

} // namespace thudhost
