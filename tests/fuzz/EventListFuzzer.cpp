// Fuzz target: MIDI event lists. The input is cut into 12-byte records, each
// one event (kind, time, three data bytes, SysEx size); some become null
// entries. The list is sent and a block of the size the first two bytes give
// is played; every output sample stays finite and inside the clip.
#include "FuzzInstance.h"

#include <cstdint>
#include <cstring>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Thudmaker& plug = fuzz::Instance();
  if (size < 2) return 0;
  const int frames = 1 + ((data[0] | (data[1] << 8)) % 512);
  data += 2;
  size -= 2;
  constexpr size_t kRecord = 12;
  const size_t count = size / kRecord;
  std::vector<vst::VstMidiEvent> midi(count);
  std::vector<vst::VstMidiSysexEvent> sysex(count);
  static char dump[256] = {};
  std::vector<char> storage(sizeof(vst::VstEvents) + sizeof(void*) * count);
  auto* list = reinterpret_cast<vst::VstEvents*>(storage.data());
  list->numEvents = int32_t(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* r = data + i * kRecord;
    int32_t delta = 0;
    std::memcpy(&delta, r + 1, 4);
    vst::VstEvent* entry = nullptr;
    switch (r[0] % 4) {
    case 0: // null entry
      break;
    case 1: { // SysEx
      vst::VstMidiSysexEvent& s = sysex[i];
      s = {};
      s.type = vst::kVstSysExType;
      s.byteSize = int32_t(sizeof(s));
      s.deltaFrames = delta;
      s.dumpBytes = r[5] % sizeof(dump);
      s.sysexDump = dump;
      entry = reinterpret_cast<vst::VstEvent*>(&s);
      break;
    }
    default: { // MIDI (type taken from the record now and then)
      vst::VstMidiEvent& m = midi[i];
      m = {};
      m.type = (r[0] & 0x80) ? int32_t(r[9]) - 8 : vst::kVstMidiType;
      m.byteSize = int32_t(sizeof(m));
      m.deltaFrames = delta;
      std::memcpy(m.midiData, r + 5, 3);
      entry = reinterpret_cast<vst::VstEvent*>(&m);
      break;
    }
    }
    vst::EventPointers(list)[i] = entry;
  }
  plug.Dispatch(vst::effProcessEvents, 0, 0, list, 0.0f);
  fuzz::RenderChecked(plug, frames);
  return 0;
}
