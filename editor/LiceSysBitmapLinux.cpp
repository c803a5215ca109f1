// LICE_SysBitmap where the platform needs no drawing context: heap memory.
#include "editor/LiceBitmap.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Largest pixel buffer accepted (bytes); larger requests fail like an
// allocation failure.
constexpr int64_t kMaxBitmapBytes = int64_t(1) << 31;

LICE_pixel* Align64(void* p) {
  uintptr_t a = (reinterpret_cast<uintptr_t>(p) + 63) & ~uintptr_t(63);
  return reinterpret_cast<LICE_pixel*>(a);
}
} // namespace

// ---- LICE_SysBitmap ----

LICE_SysBitmap::LICE_SysBitmap(int w, int h) {
  SetSize(w, h);
}

LICE_SysBitmap::~LICE_SysBitmap() {
  Release();
}

void LICE_SysBitmap::Release() {
  std::free(section);
  section = nullptr;
  pixels = nullptr;
  allocWidth = allocHeight = 0;
}

bool LICE_SysBitmap::SetSize(int w, int h) {
  w = std::max(w, 0);
  h = std::max(h, 0);
  if (w == width && h == height) return false;
  if (w <= allocWidth && h <= allocHeight) {
    width = w;
    height = h;
    return true;
  }
  Release();
  int64_t allocW = (int64_t(w) + 3) & ~int64_t(3);
  int64_t bytes = allocW * h * 4;
  if (bytes > 0 && bytes <= kMaxBitmapBytes) section = std::malloc(size_t(bytes) + 63);
  if (!section) {
    width = height = 0;
    return true;
  }
  pixels = Align64(section);
  allocWidth = int(allocW);
  allocHeight = h;
  width = w;
  height = h;
  return true;
}
