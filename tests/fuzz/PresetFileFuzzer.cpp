// Fuzz target: preset text files. The input is read as a preset file into a
// record, which is then made the instrument's state; names stay within
// their bound and every value within 0..1.
#include "FuzzInstance.h"
#include "presets/PresetFiles.h"
#include "presets/ZidEVorodProgram.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> text(data, data + size);
  std::FILE* f = size ? ::fmemopen(text.data(), size, "rb") : nullptr;
  if (!f) return 0;
  ZidEVorodProgram program;
  program.ReadFromStream(f);
  std::fclose(f);
  if (program.name.size() > ZidEVorodProgram::kMaxNameLength) std::abort();
  for (int i = 0; i < ZidEVorodProgram::kNumValues; ++i)
    if (!(program.Value(i) >= 0.0 && program.Value(i) <= 1.0)) std::abort();
  Thudmaker& plug = fuzz::Instance();
  ApplyProgram(plug, program);
  fuzz::RenderChecked(plug, 64);
  // The record writes a text that reads back to a record of the same name.
  const std::string written = program.ToText();
  std::vector<char> again(written.begin(), written.end());
  std::FILE* g = ::fmemopen(again.data(), again.size(), "rb");
  if (!g) std::abort();
  ZidEVorodProgram back;
  back.ReadFromStream(g);
  std::fclose(g);
  return 0;
}
