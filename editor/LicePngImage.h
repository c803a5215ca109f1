#pragma once
// A PNG held in memory (not owned: the module's read-only image data) whose
// pixels are decoded on first use. Width and height come from the header at
// construction, so a layout can be built without decoding anything. The first
// PixelPointer call decodes, once, under a once-flag (any thread); if the
// decoder fails or disagrees with the header, the bitmap is filled with a
// plain colour and the failure callback runs once.
#include "editor/LiceBitmap.h"

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>

class LICE_PngImage : public LICE_IBitmap {
public:
  // Null when the header cannot be read. `failureColor` fills the bitmap when
  // the body cannot be decoded; `onFailure` (may be empty) is then called once.
  static LICE_PngImage* Create(const unsigned char* bytes, size_t length, LICE_pixel failureColor,
                               std::function<void()> onFailure);

  LICE_pixel* PixelPointer() override;
  int Width() const override { return width; }
  int Height() const override { return height; }
  int RowSpan() const override { return (width + 3) & ~3; }
  bool SetSize(int, int) override { return false; }

  bool Decoded() const { return decoded.load(std::memory_order_acquire); }
  bool Failed() const { return failed.load(std::memory_order_acquire); }

private:
  LICE_PngImage(const unsigned char* bytes, size_t length, int width, int height,
                LICE_pixel failureColor, std::function<void()> onFailure);
  void Decode();

  const unsigned char* bytes;
  size_t length;
  int width, height;
  LICE_pixel failureColor;
  std::function<void()> onFailure;
  std::once_flag once;
  std::unique_ptr<LICE_MemBitmap> pixels;
  std::atomic<bool> decoded{false};
  std::atomic<bool> failed{false};
};
