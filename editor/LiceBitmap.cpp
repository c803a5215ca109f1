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

// ---- LICE_MemBitmap ----

LICE_MemBitmap::LICE_MemBitmap(int width, int height) {
  SetSize(width, height);
}

LICE_MemBitmap::~LICE_MemBitmap() {
  std::free(mBuffer);
}

LICE_pixel* LICE_MemBitmap::PixelPointer() {
  return mBuffer ? Align64(mBuffer) : nullptr;
}

bool LICE_MemBitmap::SetSize(int width, int height) {
  if (width == mWidth && height == mHeight) return false;
  int64_t span = (int64_t(std::max(width, 0)) + mRowAlign) & ~int64_t(mRowAlign);
  int64_t need = (width > 0 && height > 0) ? span * height * 4 : 0;
  if (need <= 0 || need > kMaxBitmapBytes) {
    std::free(mBuffer);
    mBuffer = nullptr;
    mAllocated = 0;
    mWidth = mHeight = 0;
    return true;
  }
  if (!mBuffer) {
    mBuffer = std::malloc(size_t(need) + 63);
    mAllocated = mBuffer ? need : 0;
  } else if (need > mAllocated) {
    int64_t grow = std::min(need + need / 4, kMaxBitmapBytes);
    void* p = std::realloc(mBuffer, size_t(grow) + 63);
    if (p) {
      mBuffer = p;
      mAllocated = grow;
    } else {
      std::free(mBuffer);
      mBuffer = std::malloc(size_t(need) + 63);
      mAllocated = mBuffer ? need : 0;
    }
  }
  if (!mBuffer) {
    mWidth = mHeight = 0;
    return true;
  }
  mWidth = width;
  mHeight = height;
  return true;
}

// ---- LICE_SysBitmap ----

LICE_SysBitmap::LICE_SysBitmap(int width, int height) {
  SetSize(width, height);
}

LICE_SysBitmap::~LICE_SysBitmap() {
  Release();
}

void LICE_SysBitmap::Release() {
  std::free(mSection);
  mSection = nullptr;
  mPixels = nullptr;
  mAllocWidth = mAllocHeight = 0;
}

bool LICE_SysBitmap::SetSize(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  if (width == mWidth && height == mHeight) return false;
  if (width <= mAllocWidth && height <= mAllocHeight) {
    mWidth = width;
    mHeight = height;
    return true;
  }
  Release();
  int64_t allocW = (int64_t(width) + 3) & ~int64_t(3);
  int64_t bytes = allocW * height * 4;
  if (bytes > 0 && bytes <= kMaxBitmapBytes) mSection = std::malloc(size_t(bytes) + 63);
  if (!mSection) {
    mWidth = mHeight = 0;
    return true;
  }
  mPixels = Align64(mSection);
  mAllocWidth = int(allocW);
  mAllocHeight = height;
  mWidth = width;
  mHeight = height;
  return true;
}

// ---- LICE_SubBitmap ----

LICE_SubBitmap::LICE_SubBitmap(LICE_IBitmap* parent, int x, int y, int width, int height)
    : mParent(parent), mX(x), mY(y), mWidth(width), mHeight(height) {
  Limit();
}

void LICE_SubBitmap::Limit() {
  if (!mParent) {
    mX = mY = mWidth = mHeight = 0;
    return;
  }
  if (mX < 0) {
    mWidth += mX;
    mX = 0;
  }
  if (mY < 0) {
    mHeight += mY;
    mY = 0;
  }
  mWidth = std::min(mWidth, mParent->Width() - mX);
  mHeight = std::min(mHeight, mParent->Height() - mY);
  if (mWidth <= 0 || mHeight <= 0) mWidth = mHeight = 0;
}

LICE_pixel* LICE_SubBitmap::PixelPointer() {
  if (!mParent || mWidth <= 0 || mHeight <= 0 || !mParent->PixelPointer()) return nullptr;
  return LICE_PixelAt(mParent, mX, mY);
}

bool LICE_SubBitmap::SetSize(int width, int height) {
  if (width == mWidth && height == mHeight) return false;
  mWidth = width;
  mHeight = height;
  Limit();
  return true;
}
