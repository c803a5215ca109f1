// Validation phases about what a plug-in tells and stores: its descriptor and
// texts, parameters, programs, state chunks given back byte for byte, and
// megabytes of random and damaged chunks.
#include "host/Validator.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace thudhost {

namespace {

// The buffer is four times kLongestText, so a text that runs past 256 bytes stays inside host
// memory where the check can see it.
constexpr size_t kTextBuffer = 1024;
constexpr size_t kLongestText = 256; // any text a plug-in writes must end before this
// Filler for the text buffer, so that only a zero the plug-in writes can end a text.
constexpr unsigned char kFill = 0xA5;

// Calls a text opcode with a large filled buffer; the text must be
// terminated well inside it.
std::string TextOf(ValidationRun& run, Plugin& p, int32_t opcode, int32_t index = 0,
                   intptr_t value = 0) {
  std::vector<char> buffer(kTextBuffer, char(kFill));
  // A leading zero makes an opcode that writes nothing read as the empty text rather than as fill
  // bytes.
  buffer[0] = '\0';
  run.Dispatch(p, opcode, index, value, buffer.data());
  // Only the first 256 bytes are searched: a terminator at byte 300 still fails, although the
  // buffer is 1024 long.
  const void* end = std::memchr(buffer.data(), '\0', kLongestText);
  run.Check(end != nullptr, "opcode " + std::to_string(opcode) + " (index " +
                                std::to_string(index) + ") wrote a text without terminator");
  return std::string(buffer.data());
}

void CheckTextLength(ValidationRun& run, const std::string& text, size_t limit,
                     const std::string& what) {
  // limit counts the terminator: a limit of 64 accepts texts of up to 63 bytes, which is the
  // number the message reports.
  run.Check(text.size() < limit, what + " is " + std::to_string(text.size()) +
                                     " bytes, more than hosts accept (" +
                                     std::to_string(limit - 1) + ")");
}

std::vector<uint8_t> GetChunk(ValidationRun& run, Plugin& p, bool bank) {
  void* data = nullptr;
  // Index 0 asks for the whole bank and 1 for the current program. The plug-in answers a size and
  // points data at memory of its own.
  const intptr_t size = run.Dispatch(p, vst::effGetChunk, bank ? 0 : 1, 0, &data);
  // A zero or negative size means no chunk; the empty result makes callers skip that kind.
  if (size <= 0) return {};
  run.Check(data != nullptr, "get chunk answered a size but no data");
  run.Check(size < (intptr_t(1) << 30), "get chunk answered an absurd size");
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  // Copied at once, so that later calls into the plug-in cannot change what the caller compares.
  return std::vector<uint8_t>(bytes, bytes + size);
}

intptr_t SetChunk(ValidationRun& run, Plugin& p, bool bank, std::vector<uint8_t> bytes) {
  // The host's copy: the plug-in must not keep the pointer.
  const intptr_t answer =
      run.Dispatch(p, vst::effSetChunk, bank ? 0 : 1, intptr_t(bytes.size()), bytes.data());
  // The plug-in got the host's own copy; filling it afterwards makes a plug-in that kept the
  // pointer read other bytes, which later round trips show as differences.
  std::fill(bytes.begin(), bytes.end(), uint8_t(0xEE));
  return answer;
}

void CheckParametersInRange(ValidationRun& run, Plugin& p, const std::string& after) {
  for (int32_t i = 0; i < p.Effect().numParams; ++i) {
    const float v = run.GetParameter(p, i);
    // A NaN fails both comparisons, so it is reported like any out-of-range value.
    run.Check(v >= 0.0f && v <= 1.0f,
              "parameter " + std::to_string(i) + " reads " + std::to_string(v) + " after " + after);
  }
}

} // namespace

void ValidateDescriptor(ValidationRun& run) {
  std::unique_ptr<Plugin> p = run.NewInstance();
  const vst::AEffect& e = p->Effect();
  // At least one output, and a replacing callback both present and flagged. The double callback is
  // required only when its flag is set.
  run.Check(e.numOutputs > 0, "the plug-in has no outputs");
  run.Check(e.processReplacing != nullptr && (e.flags & vst::effFlagsCanReplacing),
            "no replacing process callback");
  if (e.flags & vst::effFlagsCanDoubleReplacing)
    run.Check(e.processDoubleReplacing != nullptr, "double replacing offered but missing");
  // The effect name may be 32 bytes longer than kMaxEffectNameLen; the vendor and product texts
  // get exactly their limits.
  CheckTextLength(run, TextOf(run, *p, vst::effGetEffectName), vst::kMaxEffectNameLen + 32,
                  "the effect name");
  CheckTextLength(run, TextOf(run, *p, vst::effGetVendorString), vst::kMaxVendorStrLen,
                  "the vendor text");
  CheckTextLength(run, TextOf(run, *p, vst::effGetProductString), vst::kMaxProductStrLen,
                  "the product text");
  // The answers are not checked, including those to the empty, unknown and null texts; the calls
  // only have to return.
  for (const char* canDo : {"receiveVstEvents", "receiveVstMidiEvent", "sendVstEvents",
                            "receiveVstTimeInfo", "offline", "bypass", "", "x"})
    run.Dispatch(*p, vst::effCanDo, 0, 0, const_cast<char*>(canDo));
  run.Dispatch(*p, vst::effCanDo, 0, 0, nullptr);
  run.Dispatch(*p, vst::effGetVstVersion);
  run.Dispatch(*p, vst::effGetPlugCategory);
  run.Dispatch(*p, vst::effIdentify);
  p->Open();
  // Pins from -1 to numOutputs: one index out of range at each end, each with a buffer and output
  // properties once more with null.
  for (int32_t pin = -1; pin <= e.numOutputs; ++pin) {
    std::vector<char> props(kTextBuffer, 0);
    run.Dispatch(*p, vst::effGetOutputProperties, pin, 0, props.data());
    run.Dispatch(*p, vst::effGetInputProperties, pin, 0, props.data());
    run.Dispatch(*p, vst::effGetOutputProperties, pin, 0, nullptr);
  }
  run.CheckDescriptor(*p);
}

void ValidateParameters(ValidationRun& run) {
  std::unique_ptr<Plugin> p = run.NewInstance();
  run.Start(*p, 44100.0f, 512);
  const int32_t n = p->Effect().numParams;
  for (int32_t i = 0; i < n; ++i) {
    const std::string name = TextOf(run, *p, vst::effGetParamName, i);
    // Every name must be non-empty, and names, labels and displays shorter than 64 bytes.
    run.Check(!name.empty(), "parameter " + std::to_string(i) + " has no name");
    CheckTextLength(run, name, 64, "the name of parameter " + std::to_string(i));
    CheckTextLength(run, TextOf(run, *p, vst::effGetParamLabel, i), 64, "a parameter label");
    CheckTextLength(run, TextOf(run, *p, vst::effGetParamDisplay, i), 64, "a parameter display");
  }
  // Out-of-range indexes answer and change nothing.
  for (int32_t bad : {-1, n, n + 1, 1 << 30, -(1 << 30)}) {
    // An out-of-range get must answer exactly 0. The set, the texts and string-to-parameter for
    // the same index are only called.
    run.Check(run.GetParameter(*p, bad) == 0.0f,
              "get parameter " + std::to_string(bad) + " is not 0");
    run.SetParameter(*p, bad, 0.5f);
    TextOf(run, *p, vst::effGetParamDisplay, bad);
    TextOf(run, *p, vst::effGetParamName, bad);
    run.Dispatch(*p, vst::effString2Parameter, bad, 0, const_cast<char*>("0.5"));
  }
  // Values set are read back (the latest one, also while audio runs).
  while (run.PhaseTimeLeft()) {
    for (int32_t i = 0; i < n; ++i) {
      const float v = float(run.Unit());
      run.SetParameter(*p, i, v);
      const float back = run.GetParameter(*p, i);
      // Each value set must read back within 1e-6, before the block processed next.
      run.Check(std::fabs(back - v) < 1e-6f, "parameter " + std::to_string(i) + " set to " +
                                                 std::to_string(v) + " reads " +
                                                 std::to_string(back));
    }
    run.Process(*p, 512);
    // Hostile values: out of range, NaN and infinities leave a value in range.
    for (float v : {-1.0f, 2.0f, NAN, INFINITY, -INFINITY, 1e30f})
      run.SetParameter(*p, int32_t(run.Pick(0, n - 1)), v);
    run.Process(*p, 512);
    // The hostile values were set and a block processed first, so a value the audio path stores
    // also gets checked.
    CheckParametersInRange(run, *p, "hostile values");
    for (int32_t i = 0; i < n; ++i) {
      const std::string display = TextOf(run, *p, vst::effGetParamDisplay, i);
      // Each display text is fed back through string-to-parameter.
      run.Dispatch(*p, vst::effString2Parameter, i, 0, const_cast<char*>(display.c_str()));
    }
    run.Dispatch(*p, vst::effString2Parameter, 0, 0, nullptr);
    run.Process(*p, 512);
  }
}

void ValidatePrograms(ValidationRun& run) {
  std::unique_ptr<Plugin> p = run.NewInstance();
  run.Start(*p, 48000.0f, 256);
  const int32_t programs = p->Effect().numPrograms;
  // Indexes from -2 to programs + 1: two out of range at each end.
  for (int32_t i = -2; i < programs + 2; ++i)
    CheckTextLength(run, TextOf(run, *p, vst::effGetProgramNameIndexed, i), 64,
                    "the name of program " + std::to_string(i));
  const std::string longName(300, 'x');
  while (run.PhaseTimeLeft()) {
    // May pick up to three indexes out of range at each end.
    const int32_t program = int32_t(run.Pick(-3, programs + 3));
    run.Dispatch(*p, vst::effSetProgram, 0, program);
    const intptr_t current = run.Dispatch(*p, vst::effGetProgram);
    // The current program must stay within 0 to programs - 1; with no programs, only 0 passes.
    run.Check(current >= 0 && current < std::max(programs, 1),
              "after selecting program " + std::to_string(program) + " the current program is " +
                  std::to_string(current));
    CheckTextLength(run, TextOf(run, *p, vst::effGetProgramName), 64, "the program name");
    if (run.Pick(0, 7) == 0) {
      // A 300-letter name: the name read back must still fit in 64 bytes.
      run.Dispatch(*p, vst::effSetProgramName, 0, 0, const_cast<char*>(longName.c_str()));
      CheckTextLength(run, TextOf(run, *p, vst::effGetProgramName), 64, "a renamed program");
      run.Dispatch(*p, vst::effSetProgramName, 0, 0, nullptr);
    }
    run.SendEvents(*p, 256, 32);
    run.Process(*p, 256);
    CheckParametersInRange(run, *p, "a program change");
  }
}

void ValidateStateRoundTrips(ValidationRun& run) {
  std::unique_ptr<Plugin> a = run.NewInstance();
  run.Start(*a, 44100.0f, 512);
  const int32_t n = a->Effect().numParams;
  const int32_t programs = a->Effect().numPrograms;
  do {
    // std::max keeps the range valid when the plug-in has no programs.
    run.Dispatch(*a, vst::effSetProgram, 0, run.Pick(0, std::max(programs - 1, 0)));
    for (int k = 0; k < 8 && n > 0; ++k)
      run.SetParameter(*a, int32_t(run.Pick(0, n - 1)), float(run.Unit()));
    for (const bool bank : {false, true}) {
      const std::vector<uint8_t> chunk = GetChunk(run, *a, bank);
      if (chunk.empty()) continue;
      const std::string kind = bank ? "bank" : "program";
      // Given back to the same instance, and to a fresh one: the chunk read
      // again is the same, byte for byte.
      run.Check(SetChunk(run, *a, bank, chunk) == 1, "the " + kind + " chunk is refused");
      run.Check(GetChunk(run, *a, bank) == chunk,
                "a " + kind + " chunk set and read again differs");
      std::unique_ptr<Plugin> b = run.NewInstance();
      // The fresh instance runs at another rate and block size, so the chunk must not depend on
      // them.
      run.Start(*b, 96000.0f, 64);
      run.Check(SetChunk(run, *b, bank, chunk) == 1, "the " + kind + " chunk is refused");
      run.Check(GetChunk(run, *b, bank) == chunk,
                "a " + kind + " chunk moved to another instance differs");
      // Parameters are compared only for program chunks.
      for (int32_t i = 0; i < n && !bank; ++i)
        run.Check(run.GetParameter(*a, i) == run.GetParameter(*b, i),
                  "parameter " + std::to_string(i) + " differs after a program chunk moved");
      run.Process(*b, 64);
      // A host handing back the very memory get chunk gave it, whole and
      // from inside: read like the same bytes elsewhere.
      void* data = nullptr;
      // Asked again to get the plug-in's own pointer, which is handed back below instead of a host
      // copy.
      const intptr_t size = run.Dispatch(*a, vst::effGetChunk, bank ? 0 : 1, 0, &data);
      if (size > 8 && data) {
        // The tail from byte 8 on, given back from inside the plug-in's own memory. Instance c
        // first takes the whole chunk, then a host copy of the same tail; a's answer and program
        // state must match c's.
        uint8_t* inside = static_cast<uint8_t*>(data) + 8;
        const std::vector<uint8_t> copy(inside, inside + size - 8);
        std::unique_ptr<Plugin> c = run.NewInstance();
        run.Start(*c, 44100.0f, 512);
        run.Check(SetChunk(run, *c, bank, chunk) == 1, "the " + kind + " chunk is refused");
        const intptr_t fromCopy = SetChunk(run, *c, bank, copy);
        run.Check(run.Dispatch(*a, vst::effSetChunk, bank ? 0 : 1, size - 8, inside) == fromCopy,
                  "a " + kind +
                      " chunk handed back from inside the plug-in's own reads differently");
        run.Check(GetChunk(run, *a, false) == GetChunk(run, *c, false),
                  "a " + kind +
                      " chunk handed back from inside the plug-in's own reads differently");
        // The whole chunk handed back from the plug-in's own memory must be accepted.
        const intptr_t whole = run.Dispatch(*a, vst::effGetChunk, bank ? 0 : 1, 0, &data);
        if (whole > 0 && data)
          run.Check(run.Dispatch(*a, vst::effSetChunk, bank ? 0 : 1, whole, data) == 1,
                    "a " + kind + " chunk handed back whole is refused");
      }
    }
    run.Process(*a, 512);
  } while (run.PhaseTimeLeft());
}

void ValidateRandomChunks(ValidationRun& run) {
  std::unique_ptr<Plugin> p = run.NewInstance();
  run.Start(*p, 44100.0f, 256);
  // Read once at the start, as real chunks to cut and damage below.
  const std::vector<uint8_t> bank = GetChunk(run, *p, true);
  const std::vector<uint8_t> program = GetChunk(run, *p, false);
  long long bytes = 0;
  constexpr long long kMinBytes = 4ll << 20; // several megabytes, whatever the budget
  // Keeps going until at least 4 MiB have been sent, even after the phase's time is out.
  while (bytes < kMinBytes || run.PhaseTimeLeft()) {
    const bool asBank = run.Pick(0, 1) == 0;
    std::vector<uint8_t> chunk;
    // Five cases: 3 and 4 both fall to the default, so flipped bytes come twice as often as each
    // other case.
    switch (run.Pick(0, 4)) {
    case 0: // random bytes
      chunk.resize(size_t(run.Pick(0, 4096)));
      for (uint8_t& b : chunk)
        b = uint8_t(run.Pick(0, 255));
      break;
    case 1: // a valid header, then random bytes
      // 8 to 200000 bytes, whose first 8 (fewer for a shorter bank) are copied from the real bank.
      chunk.resize(size_t(run.Pick(8, 200000)));
      for (uint8_t& b : chunk)
        b = uint8_t(run.Pick(0, 255));
      std::memcpy(chunk.data(), bank.data(), std::min<size_t>(8, bank.size()));
      break;
    case 2: // a real chunk, cut short
      chunk = run.Pick(0, 1) ? bank : program;
      // Cut to any length from 0 to the whole chunk.
      chunk.resize(size_t(run.Pick(0, int64_t(chunk.size()))));
      break;
    default: // a real chunk with flipped bytes (lengths, flags, values)
      chunk = run.Pick(0, 1) ? bank : program;
      for (int64_t k = run.Pick(1, 64); k > 0 && !chunk.empty(); --k)
        chunk[size_t(run.Pick(0, int64_t(chunk.size()) - 1))] ^= uint8_t(run.Pick(1, 255));
      break;
    }
    if (chunk.empty()) chunk.push_back(0); // an empty vector has no data pointer to give
    bytes += int64_t(chunk.size());
    // The answer is not checked: the chunk may be refused; only the parameter range matters
    // afterwards.
    SetChunk(run, *p, asBank, chunk);
    CheckParametersInRange(run, *p, "a damaged chunk");
    GetChunk(run, *p, run.Pick(0, 1) == 0);
    run.SendEvents(*p, 256, 64);
    run.Process(*p, 256);
    // The run's own time limit ends the loop once the minimum has been sent.
    if (!run.RunTimeLeft() && bytes >= kMinBytes) break;
  }
  // Refused claims: no data, empty, negative and absurd sizes.
  uint8_t small[16] = {};
  // A null pointer with size 0, with size 16, a negative size with real data, and a size of 2^40
  // with null; then a get with no place for the pointer.
  run.Dispatch(*p, vst::effSetChunk, 0, 0, nullptr);
  run.Dispatch(*p, vst::effSetChunk, 0, 16, nullptr);
  run.Dispatch(*p, vst::effSetChunk, 1, -1, small);
  run.Dispatch(*p, vst::effSetChunk, 0, intptr_t(1) << 40, nullptr);
  run.Dispatch(*p, vst::effGetChunk, 0, 0, nullptr);
  run.Process(*p, 256);
  // The state is still whole: a bank read out goes back in.
  const std::vector<uint8_t> after = GetChunk(run, *p, true);
  // Without a bank chunk nothing is compared; otherwise the bank must go back in and read out the
  // same.
  if (!after.empty()) {
    run.Check(SetChunk(run, *p, true, after) == 1, "the bank is refused after damaged chunks");
    run.Check(GetChunk(run, *p, true) == after, "the bank differs after damaged chunks");
  }
}

} // namespace thudhost
