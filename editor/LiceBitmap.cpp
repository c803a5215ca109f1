/*
 * Implements a heap bitmap whose 64-byte aligned buffer grows on demand and is kept when the
 * bitmap shrinks to a non-empty size, and a sub-bitmap, a clipped window whose pixels are
 * addresses inside its parent. A heap bitmap whose request is empty, too large or fails to
 * allocate ends up 0 x 0.
 */
#include "editor/LiceBitmap.h"

#include <algorithm>
#include <cstdlib>

namespace {
// Largest pixel buffer accepted (bytes); larger requests fail like an
// allocation failure.
constexpr int64_t kMaxBitmapBytes = int64_t(1) << 31;

LICE_pixel* Align64(void* p) {
  // Rounds up to the next multiple of 64; the 63 spare bytes allocated with every buffer keep the
  // aligned pointer inside it.
  uintptr_t a = (reinterpret_cast<uintptr_t>(p) + 63) & ~uintptr_t(63);
  return reinterpret_cast<LICE_pixel*>(a);
}
} // namespace

// ---- LICE_MemBitmap ----

LICE_MemBitmap::LICE_MemBitmap(int w, int h) {
  SetSize(w, h);
}

LICE_MemBitmap::~LICE_MemBitmap() {
  std::free(buffer);
}

LICE_pixel* LICE_MemBitmap::PixelPointer() {
  return buffer ? Align64(buffer) : nullptr;
}

bool LICE_MemBitmap::SetSize(int w, int h) {
  if (w == width && h == height) return false;
  // Row span in pixels is rounded up to a multiple of 4 with rowAlign 3, so width 5 gives 8; the
  // byte count is span x height x 4.
  int64_t span = (int64_t(std::max(w, 0)) + rowAlign) & ~int64_t(rowAlign);
  int64_t need = (w > 0 && h > 0) ? span * h * 4 : 0;
  if (need <= 0 || need > kMaxBitmapBytes) {
    std::free(buffer);
    buffer = nullptr;
    allocated = 0;
    width = height = 0;
    return true;
  }
  if (!buffer) {
    buffer = std::malloc(size_t(need) + 63);
    allocated = buffer ? need : 0;
  } else if (need > allocated) {
    // Grows a quarter beyond the need, capped at the limit, so repeated small growth does not
    // reallocate every time; if realloc fails the old contents are dropped and exactly the needed
    // size is tried.
    int64_t grow = std::min(need + need / 4, kMaxBitmapBytes);
    void* p = std::realloc(buffer, size_t(grow) + 63);
    if (p) {
      buffer = p;
      allocated = grow;
    } else {
      std::free(buffer);
      buffer = std::malloc(size_t(need) + 63);
      allocated = buffer ? need : 0;
    }
  }
  if (!buffer) {
    width = height = 0;
    return true;
  }
  width = w;
  height = h;
  return true;
}

// ---- LICE_SubBitmap ----

LICE_SubBitmap::LICE_SubBitmap(LICE_IBitmap* source, int left, int top, int w, int h)
    : parent(source), x(left), y(top), width(w), height(h) {
  Limit();
}

void LICE_SubBitmap::Limit() {
  if (!parent) {
    x = y = width = height = 0;
    return;
  }
  // A negative origin shrinks the region by the same amount: x -3 with width 10 becomes x 0 with
  // width 7.
  if (x < 0) {
    width += x;
    x = 0;
  }
  if (y < 0) {
    height += y;
    y = 0;
  }
  width = std::min(width, parent->Width() - x);
  height = std::min(height, parent->Height() - y);
  if (width <= 0 || height <= 0) width = height = 0;
}

LICE_pixel* LICE_SubBitmap::PixelPointer() {
  if (!parent || width <= 0 || height <= 0 || !parent->PixelPointer()) return nullptr;
  return LICE_PixelAt(parent, x, y);
}

bool LICE_SubBitmap::SetSize(int w, int h) {
  if (w == width && h == height) return false;
  width = w;
  height = h;
  Limit();
  return true;
}
