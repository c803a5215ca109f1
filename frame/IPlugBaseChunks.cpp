// The bank and the host chunks of the plug-in base: writing them, and reading
// them in two steps, a parse without the plug-in lock and a short commit
// under it.
#include "frame/IPlugBase.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <utility>

bool IPlugBase::WriteBank(ByteChunk& chunk) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  for (const Program& p : programs) {
    int32_t len = int32_t(std::strlen(p.name));
    chunk.Put(len);
    chunk.PutBytes(p.name, len);
    uint8_t init = p.initialized ? 1 : 0;
    chunk.Put(init);
    if (p.initialized) chunk.PutChunk(p.state);
  }
  return true;
}

BankImage IPlugBase::ParseBank(const ByteChunk& chunk, int pos) const {
  BankImage image;
  image.slots.reserve(programs.size());
  image.live.resize(params.size());
  for (size_t k = 0; k < programs.size() && pos >= 0; ++k) {
    BankSlotImage slot;
    int32_t len = 0;
    if (chunk.Remaining(pos) >= 4) {
      chunk.Get(&len, pos);
      // Only what a slot name can hold is kept (the cut happens on commit).
      if (len > 0 && chunk.Remaining(pos + 4) >= len)
        slot.name.assign(reinterpret_cast<const char*>(chunk.Data() + pos + 4),
                         size_t(std::min<int32_t>(len, kProgramNameSize)));
    }
    if (len < 0 || int64_t(chunk.Remaining(pos)) < 4 + int64_t(len))
      pos = -1;
    else
      pos += 4 + len;
    if (pos >= 0) {
      uint8_t init = 0;
      pos = chunk.Get(&init, pos);
      if (pos >= 0) {
        slot.flagRead = true;
        slot.initialized = init != 0;
      }
    }
    if (slot.flagRead && slot.initialized && pos >= 0) {
      // A state record: a value cut short reads 0 and ends the bank.
      slot.stateRead = true;
      slot.values.reserve(params.size());
      for (size_t i = 0; i < params.size() && pos >= 0; ++i) {
        double v = 0.0;
        if (chunk.Remaining(pos) >= 8)
          pos = chunk.Get(&v, pos);
        else
          pos = -1;
        slot.values.push_back(v);
      }
      slot.stateComplete = pos >= 0;
      if (slot.stateComplete)
        for (size_t i = 0; i < slot.values.size(); ++i)
          slot.state.Put(StoredValue(int(i), slot.values[i]));
    }
    image.slots.push_back(std::move(slot));
  }
  image.endPos = pos;
  return image;
}

int IPlugBase::CommitBank(BankImage& image) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  // The live values as reading the slots one after another leaves them.
  std::vector<double>& live = image.live;
  const int n = std::min(NParams(), int(live.size()));
  for (int i = 0; i < n; ++i)
    live[i] = params[size_t(i)].Value();
  bool liveChanged = false;
  for (size_t k = 0; k < image.slots.size() && k < programs.size(); ++k) {
    BankSlotImage& slot = image.slots[k];
    Program& p = programs[k];
    CopyText(p.name, kProgramNameSize, slot.name.c_str());
    if (slot.flagRead) p.initialized = slot.initialized;
    if (!slot.stateRead) continue;
    for (size_t i = 0; i < slot.values.size() && int(i) < n; ++i)
      live[i] = StoredValue(int(i), slot.values[i]);
    liveChanged = true;
    if (slot.stateComplete) p.state.Swap(slot.state);
  }
  // Selecting the current program again replaces every live value when its
  // slot holds a whole record; otherwise the live values read above count.
  const bool replaced = ProgramInitialized(currentProgram) &&
                        programs[size_t(currentProgram)].state.Size() >= 8 * NParams();
  if (liveChanged && !replaced)
    for (int i = 0; i < n; ++i)
      SetParameter(i, live[i], ValueDomain::kReal, ParamSource::kChunk);
  SelectProgram(currentProgram);
  return image.endPos;
}

int IPlugBase::ReadBank(const ByteChunk& chunk, int pos) {
  BankImage image = ParseBank(chunk, pos);
  return CommitBank(image);
}

bool IPlugBase::WriteChunkForHost(ByteChunk& out, bool isBank) {
  std::lock_guard<std::recursive_mutex> lock(mutex);
  out.Clear();
  out.Put(kChunkMagic);
  out.Put(kChunkVersion);
  if (isBank) {
    StoreCurrentProgram(nullptr);
    return WriteBank(out);
  }
  return WriteState(out);
}

bool IPlugBase::ReadChunkFromHost(const void* data, int size, bool isBank) {
  if (!data || size <= 0 || size > kMaxChunkBytes) return false;
  ByteChunk bytes;
  bytes.Resize(size);
  {
    // The host's bytes may lie inside a chunk this plug-in handed out, which
    // the lock guards; they go into a buffer of their own, never overlapping.
    std::lock_guard<std::recursive_mutex> lock(mutex);
    std::memcpy(bytes.Data(), data, size_t(size));
  }
  int pos = 0;
  int32_t magic = 0, version = 0;
  if (bytes.Get(&magic, 0) < 0) {
    pos = -1;
  } else if (magic == kChunkMagic) {
    pos = bytes.Get(&version, 4);
  } else {
    version = 0;
    pos = 0;
  }
  if (isBank && version > 0xFFFF) {
    BankImage image = ParseBank(bytes, pos);
    return CommitBank(image) >= 0;
  }
  std::lock_guard<std::recursive_mutex> lock(mutex);
  pos = ReadState(bytes, pos);
  StoreCurrentProgram(nullptr);
  // The editor followed every parameter on the way in.
  return pos >= 0;
}
