// PNG header reading and PNG files; the decoder and encoder are the
// platform's (LicePngLinux.cpp: libpng, LicePngWin.cpp: Windows Imaging
// Component).
#include "editor/LicePng.h"

#include <cstdio>
#include <cstring>

namespace {
const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
} // namespace

bool LICE_ReadPngSize(const void* bytes, size_t length, int* width, int* height) {
  // Signature (8 bytes), then the IHDR chunk: length 13, type, width, height.
  static const uint8_t kIhdr[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  const auto* p = static_cast<const uint8_t*>(bytes);
  if (!p || length < 24 || std::memcmp(p, kPngSignature, 8) != 0 ||
      std::memcmp(p + 8, kIhdr, 8) != 0)
    return false;
  auto be32 = [](const uint8_t* q) {
    return (uint32_t(q[0]) << 24) | (uint32_t(q[1]) << 16) | (uint32_t(q[2]) << 8) | q[3];
  };
  const uint32_t w = be32(p + 16), h = be32(p + 20);
  if (w == 0 || h == 0 || w > kLicePngMaxDimension || h > kLicePngMaxDimension ||
      uint64_t(w) * h * 4 > kLicePngMaxPixelBytes)
    return false;
  if (width) *width = int(w);
  if (height) *height = int(h);
  return true;
}

LICE_MemBitmap* LICE_LoadPngFile(const char* path) {
  if (!path) return nullptr;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return nullptr;
  std::vector<uint8_t> data;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
    data.insert(data.end(), buf, buf + n);
  std::fclose(f);
  return LICE_DecodePngBytes(data.data(), data.size());
}

bool LICE_WritePngFile(const char* path, LICE_IBitmap* bm) {
  if (!path) return false;
  std::vector<uint8_t> data;
  if (!LICE_EncodePng(bm, data)) return false;
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}
