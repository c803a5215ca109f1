// Fuzz target: host chunks, read by the frame (the instrument's parameter
// count and slots, without its sound engine, so inputs run fast). The first
// byte chooses bank or program; the rest is handed to set chunk. Every input
// starts from the first state of its kind; after it the parameters stay in
// range and the state of that kind reads out, goes back in and reads out
// the same, byte for byte.
#include "FramePlug.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::FramePlug plug;
  const auto get = [](int kind) {
    void* bytes = nullptr;
    const intptr_t n = plug.Dispatch(vst::effGetChunk, kind, 0, &bytes, 0.0f);
    if (n <= 0 || !bytes) std::abort();
    return std::vector<uint8_t>(static_cast<uint8_t*>(bytes), static_cast<uint8_t*>(bytes) + n);
  };
  static const std::vector<uint8_t> factory[2] = {get(0), get(1)}; // bank, program
  if (size < 1) return 0;
  const int kind = data[0] & 1; // 0 bank, 1 program, as the chunk opcodes' index
  std::vector<uint8_t> reset = factory[kind];
  plug.Dispatch(vst::effSetChunk, kind, intptr_t(reset.size()), reset.data(), 0.0f);
  std::vector<uint8_t> chunk(data + 1, data + size); // the host's own copy
  plug.Dispatch(vst::effSetChunk, kind, intptr_t(chunk.size()), chunk.data(), 0.0f);
  vst::AEffect* e = plug.GetAEffect();
  for (int i = 0; i < e->numParams; ++i) {
    const float v = e->getParameter(e, i);
    if (!(v >= 0.0f && v <= 1.0f)) std::abort();
  }
  std::vector<uint8_t> out = get(kind);
  if (plug.Dispatch(vst::effSetChunk, kind, intptr_t(out.size()), out.data(), 0.0f) != 1)
    std::abort();
  if (get(kind) != out) std::abort(); // read back byte for byte
  return 0;
}
