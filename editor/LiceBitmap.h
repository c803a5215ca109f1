#pragma once
// Raster bitmaps: 32-bit pixels, value A<<24 | R<<16 | G<<8 | B (bytes B, G, R,
// A in memory), colours not premultiplied, rows top-down, rows padded to a
// multiple of 4 pixels. Not thread-safe: drawing happens on the user-interface
// thread.
#include <cstdint>

using LICE_pixel = uint32_t;

constexpr LICE_pixel LICE_RGBA(unsigned r, unsigned g, unsigned b, unsigned a) {
  return (LICE_pixel(a & 0xFF) << 24) | (LICE_pixel(r & 0xFF) << 16) | (LICE_pixel(g & 0xFF) << 8) |
         LICE_pixel(b & 0xFF);
}
constexpr unsigned LICE_GETB(LICE_pixel p) {
  return p & 0xFF;
}
constexpr unsigned LICE_GETG(LICE_pixel p) {
  return (p >> 8) & 0xFF;
}
constexpr unsigned LICE_GETR(LICE_pixel p) {
  return (p >> 16) & 0xFF;
}
constexpr unsigned LICE_GETA(LICE_pixel p) {
  return (p >> 24) & 0xFF;
}

// Byte offsets of the channels inside a pixel in memory.
enum { LICE_PIXEL_B = 0, LICE_PIXEL_G = 1, LICE_PIXEL_R = 2, LICE_PIXEL_A = 3 };

class LICE_IBitmap {
public:
  virtual ~LICE_IBitmap() = default;
  // First pixel word (null for a 0 x 0 bitmap).
  virtual LICE_pixel* PixelPointer() = 0;
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Pixels from one row to the next.
  virtual int RowSpan() const = 0;
  virtual bool RowsBottomUp() const { return false; }
  // True when the size changed. A failed allocation leaves 0 x 0.
  virtual bool SetSize(int width, int height) = 0;
  // Platform drawing context; none on this platform.
  virtual void* DrawingContext() { return nullptr; }
  virtual intptr_t Query(int id, void* data) {
    (void)id;
    (void)data;
    return 0;
  }
};

// Heap bitmap; the pixel buffer is 64-byte aligned.
class LICE_MemBitmap : public LICE_IBitmap {
public:
  explicit LICE_MemBitmap(int width = 0, int height = 0);
  ~LICE_MemBitmap() override;
  LICE_MemBitmap(const LICE_MemBitmap&) = delete;
  LICE_MemBitmap& operator=(const LICE_MemBitmap&) = delete;

  LICE_pixel* PixelPointer() override;
  int Width() const override { return width; }
  int Height() const override { return height; }
  int RowSpan() const override { return (width + 3) & ~3; }
  bool SetSize(int width, int height) override;

private:
  void* buffer = nullptr; // owned, allocated with 63 spare bytes
  int width = 0;
  int height = 0;
  int64_t allocated = 0; // bytes usable after alignment
  int rowAlign = 3;
};

// The surface's draw bitmap. Keeps its allocation when shrunk; row span is the
// allocated width (a multiple of 4). On Windows the pixels are a top-down
// device-independent bitmap section selected into a memory device context
// (DrawingContext), so the window can copy from it directly.
class LICE_SysBitmap : public LICE_IBitmap {
public:
  explicit LICE_SysBitmap(int width = 0, int height = 0);
  ~LICE_SysBitmap() override;
  LICE_SysBitmap(const LICE_SysBitmap&) = delete;
  LICE_SysBitmap& operator=(const LICE_SysBitmap&) = delete;

  LICE_pixel* PixelPointer() override { return pixels; }
  int Width() const override { return width; }
  int Height() const override { return height; }
  int RowSpan() const override { return allocWidth; }
  bool SetSize(int width, int height) override;
  void* DrawingContext() override { return context; }

private:
  void Release();
  int width = 0;
  int height = 0;
  void* section = nullptr; // owned allocation (Windows: the DIB section)
  void* context = nullptr; // owned memory device context (Windows only)
  LICE_pixel* pixels = nullptr;
  int allocWidth = 0;
  int allocHeight = 0;
};

// A rectangular view into another bitmap (not owned): drawing into it is
// clipped to the region. The region is limited to the parent's size.
class LICE_SubBitmap : public LICE_IBitmap {
public:
  LICE_SubBitmap(LICE_IBitmap* parent, int x, int y, int width, int height);

  LICE_pixel* PixelPointer() override;
  int Width() const override { return width; }
  int Height() const override { return height; }
  int RowSpan() const override { return parent ? parent->RowSpan() : 0; }
  bool SetSize(int width, int height) override;
  int X() const { return x; }
  int Y() const { return y; }

private:
  void Limit();
  LICE_IBitmap* parent;
  int x, y, width, height;
};

// Pixel at (x, y) (top-down coordinates); no bounds check.
inline LICE_pixel* LICE_PixelAt(LICE_IBitmap* bm, int x, int y) {
  int row = bm->RowsBottomUp() ? bm->Height() - 1 - y : y;
  return bm->PixelPointer() + int64_t(row) * bm->RowSpan() + x;
}
