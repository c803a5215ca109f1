// LICE_SysBitmap on Windows: a top-down 32-bit DIB section selected into its
// own memory device context.
#include "editor/LiceBitmap.h"

#include <windows.h>

#include <algorithm>

namespace {
// Largest pixel buffer accepted (bytes); larger requests fail like an
// allocation failure.
constexpr int64_t kMaxBitmapBytes = int64_t(1) << 31;
} // namespace

LICE_SysBitmap::LICE_SysBitmap(int w, int h) {
  SetSize(w, h);
}

LICE_SysBitmap::~LICE_SysBitmap() {
  Release();
}

void LICE_SysBitmap::Release() {
  if (context) DeleteDC(static_cast<HDC>(context));
  if (section) DeleteObject(static_cast<HBITMAP>(section));
  context = nullptr;
  section = nullptr;
  pixels = nullptr;
  allocWidth = allocHeight = 0;
}

// Returns false only when the size is unchanged. A size that fits the current allocation is
// applied without reallocating, and a failed allocation leaves a 0 x 0 bitmap but still returns
// true.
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
  // Rows are padded to a multiple of 4 pixels: width 5 gives 8, so 8 x h x 4 bytes, capped at
  // 2^31.
  const int64_t allocW = (int64_t(w) + 3) & ~int64_t(3);
  const int64_t bytes = allocW * h * 4;
  if (bytes <= 0 || bytes > kMaxBitmapBytes) {
    width = height = 0;
    return true;
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = LONG(allocW);
  info.bmiHeader.biHeight = -LONG(h); // negative: rows top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP dib = dc ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
  if (!dib || !bits) {
    if (dib) DeleteObject(dib);
    if (dc) DeleteDC(dc);
    width = height = 0;
    return true;
  }
  // The section stays selected into its own context until Release deletes the context and then the
  // section.
  SelectObject(dc, dib);
  context = dc;
  section = dib;
  pixels = static_cast<LICE_pixel*>(bits); // sections are page-aligned
  allocWidth = int(allocW);
  allocHeight = h;
  width = w;
  height = h;
  return true;
}
