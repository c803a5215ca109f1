/*
 * Implements the lazily decoded PNG bitmap. Create reads only the header size, and the first
 * PixelPointer call runs Decode once through the once-flag; every later call returns the stored
 * bitmap's pixels.
 */
#include "editor/LicePngImage.h"

#include "editor/LiceDraw.h"
#include "editor/LicePng.h"

#include <new>

LICE_PngImage* LICE_PngImage::Create(const unsigned char* bytes, size_t length,
                                     LICE_pixel failureColor, std::function<void()> onFailure) {
  int w = 0, h = 0;
  if (!LICE_ReadPngSize(bytes, length, &w, &h)) return nullptr;
  return new (std::nothrow) LICE_PngImage(bytes, length, w, h, failureColor, std::move(onFailure));
}

LICE_PngImage::LICE_PngImage(const unsigned char* data, size_t size, int w, int h, LICE_pixel color,
                             std::function<void()> failure)
    : bytes(data), length(size), width(w), height(h), failureColor(color),
      onFailure(std::move(failure)) {}

LICE_pixel* LICE_PngImage::PixelPointer() {
  std::call_once(once, [this] { Decode(); });
  return pixels ? pixels->PixelPointer() : nullptr;
}

void LICE_PngImage::Decode() {
  std::unique_ptr<LICE_MemBitmap> bm(LICE_DecodePngBytes(bytes, length));
  // A decode result is rejected unless its size and row span match the header's (width 5 needs a
  // span of 8). The fallback is a bitmap cleared to failureColor, or none if that allocation fails
  // too.
  if (!bm || bm->Width() != width || bm->Height() != height || bm->RowSpan() != RowSpan()) {
    bm.reset(new (std::nothrow) LICE_MemBitmap(width, height));
    if (bm && bm->Width() == width && bm->Height() == height)
      LICE_Clear(bm.get(), failureColor);
    else
      bm.reset();
    failed.store(true, std::memory_order_release);
    if (onFailure) onFailure();
  }
  pixels = std::move(bm);
  decoded.store(true, std::memory_order_release);
}
