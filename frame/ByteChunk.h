#pragma once
// A growable contiguous byte buffer for state chunks. Values are stored in the
// machine's byte order (little-endian on every target of this plug-in).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

class ByteChunk {
public:
  // Appends n bytes; returns the new size.
  int PutBytes(const void* data, int n) {
    if (n <= 0) return Size();
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + n);
    return Size();
  }
  template <typename T> int Put(const T& value) { return PutBytes(&value, int(sizeof(T))); }
  int PutChunk(const ByteChunk& other) { return PutBytes(other.Data(), other.Size()); }

  // Reads n bytes at position pos. Returns pos + n, or -1 (nothing copied)
  // when pos is negative or fewer than n bytes remain.
  int GetBytes(void* out, int n, int pos) const {
    if (pos < 0 || n < 0 || size_t(pos) + size_t(n) > bytes.size()) return -1;
    if (n) std::memcpy(out, bytes.data() + pos, size_t(n));
    return pos + n;
  }
  template <typename T> int Get(T* out, int pos) const {
    return GetBytes(out, int(sizeof(T)), pos);
  }
  // Bytes remaining from pos (0 for a negative or past-the-end position).
  int Remaining(int pos) const {
    return (pos < 0 || size_t(pos) >= bytes.size()) ? 0 : int(bytes.size() - size_t(pos));
  }

  void Clear() { bytes.clear(); }
  void Swap(ByteChunk& other) { bytes.swap(other.bytes); }
  void Resize(int n) { bytes.resize(n > 0 ? size_t(n) : 0); }
  int Size() const { return int(bytes.size()); }
  uint8_t* Data() { return bytes.data(); }
  const uint8_t* Data() const { return bytes.data(); }
  bool operator==(const ByteChunk& o) const { return bytes == o.bytes; }

private:
  std::vector<uint8_t> bytes;
};
