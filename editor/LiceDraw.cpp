/*
 * Draws into raster bitmaps with integer blending: a float alpha becomes a weight out of 256, then
 * rows or single pixels are combined byte by byte by copy, additive or dodge rules, and the other
 * mode kinds fall back to copy. Blits clip the source rectangle against both bitmaps before
 * walking rows, fills clip to the target, and sloped lines are clipped with Cohen-Sutherland and
 * then drawn by a fixed-point stepper working from both ends. Every entry point does nothing for a
 * missing, empty or pixel-less bitmap.
 */
#include "editor/LiceDraw.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

inline int Weight256(float alpha) {
  // NaN and non-positive alpha give 0, which makes callers return early; 0.5 gives 128, and
  // anything from 1.0 up gives 256, which selects the unweighted paths.
  if (!(alpha > 0.0f)) return 0;
  if (alpha >= 1.0f) return 256;
  return int(alpha * 256.0f);
}

inline bool Usable(LICE_IBitmap* bm) {
  return bm && bm->Width() > 0 && bm->Height() > 0 && bm->PixelPointer();
}

// Destination row pointer for row y (top-down coordinates).
inline LICE_pixel* Row(LICE_IBitmap* bm, int y) {
  return LICE_PixelAt(bm, 0, y);
}

// ---- per-pixel operations (d: destination bytes B, G, R, A; s: source) ----

// Copy with source alpha at weight 1.
inline void CopyAlphaFull(uint8_t* d, const uint8_t* s) {
  int a = s[LICE_PIXEL_A];
  // Fully transparent source pixels leave the destination untouched and opaque ones are copied
  // outright; otherwise each colour byte keeps about (255 - a)/256 of the destination, for example
  // a 128, d 0, s 200 gives 200 - 99 = 101.
  if (a == 0) return;
  if (a == 255) {
    d[0] = s[0];
    d[1] = s[1];
    d[2] = s[2];
    d[3] = 255;
    return;
  }
  int inv = 255 - a;
  for (int c = 0; c < 3; ++c)
    d[c] = uint8_t(s[c] + ((int(d[c]) - int(s[c])) * inv) / 256);
  d[3] = uint8_t(std::min(255, int(d[3]) + a));
}

// Copy with source alpha at weight w256 / 256 < 1.
inline void CopyAlphaWeighted(uint8_t* d, const uint8_t* s, int w256) {
  int a = s[LICE_PIXEL_A];
  if (a == 0) return;
  // The effective weight combines the call weight with the pixel alpha: w256 128 and alpha 255
  // give 128 x 256 / 256 = 128.
  int h = w256 * (a + 1) / 256;
  int inv = 256 - h;
  for (int c = 0; c < 3; ++c)
    d[c] = uint8_t(s[c] + ((int(d[c]) - int(s[c])) * inv) / 256);
  d[3] = uint8_t(std::min(255, int(d[3]) + h));
}

// Plain copy at weight w256 / 256 < 1: all four channels blended.
inline void CopyWeighted(uint8_t* d, const uint8_t* s, int w256) {
  for (int c = 0; c < 4; ++c)
    d[c] = uint8_t(d[c] + ((int(s[c]) - int(d[c])) * w256) / 256);
}

// Additive: destination + source x weight (x source alpha when used).
inline void Add(uint8_t* d, const uint8_t* s, int w256, bool useAlpha) {
  // The +1 means source alpha 255 leaves the weight unchanged: (w256 x 256) / 256.
  int w = useAlpha ? (w256 * (s[LICE_PIXEL_A] + 1)) / 256 : w256;
  if (w <= 0) return;
  for (int c = 0; c < 3; ++c)
    d[c] = uint8_t(std::min(255, int(d[c]) + (int(s[c]) * w) / 256));
  d[3] = uint8_t(std::min(255, int(d[3]) + (int(s[3]) * w) / 256));
}

// Colour dodge: destination / (1 - source x weight).
inline void Dodge(uint8_t* d, const uint8_t* s, int w256, bool useAlpha) {
  int w = useAlpha ? (w256 * (s[LICE_PIXEL_A] + 1)) / 256 : w256;
  if (w <= 0) return;
  for (int c = 0; c < 3; ++c) {
    int sc = (int(s[c]) * w) / 256; // 0..255
    // sc is at most 255 because the weight never exceeds 256, so the divisor stays at least 1; a
    // destination of 100 with sc 128 becomes 100 x 256 / 128 = 200, and alpha is left untouched.
    int v = (int(d[c]) * 256) / (256 - sc);
    d[c] = uint8_t(std::min(255, v));
  }
}

void BlitRow(uint8_t* d, const uint8_t* s, int n, int w256, int mode) {
  int kind = mode & LICE_BLIT_MODE_MASK;
  bool useAlpha = (mode & LICE_BLIT_USE_ALPHA) != 0;
  if (kind == LICE_BLIT_MODE_ADD) {
    for (int i = 0; i < n; ++i)
      Add(d + 4 * i, s + 4 * i, w256, useAlpha);
    return;
  }
  if (kind == LICE_BLIT_MODE_DODGE) {
    for (int i = 0; i < n; ++i)
      Dodge(d + 4 * i, s + 4 * i, w256, useAlpha);
    return;
  }
  // Copy (and the kinds drawn as copy).
  if (useAlpha) {
    if (w256 >= 256) {
      for (int i = 0; i < n; ++i)
        CopyAlphaFull(d + 4 * i, s + 4 * i);
    } else {
      for (int i = 0; i < n; ++i)
        CopyAlphaWeighted(d + 4 * i, s + 4 * i, w256);
    }
  } else if (w256 >= 256) {
    // memmove rather than memcpy because source and destination can be rows of the same bitmap
    // that overlap horizontally.
    std::memmove(d, s, size_t(n) * 4);
  } else {
    for (int i = 0; i < n; ++i)
      CopyWeighted(d + 4 * i, s + 4 * i, w256);
  }
}

// Blends one pixel of colour `color` at weight w256 / 256 (plain copy at 256).
inline void BlendColor(LICE_pixel* p, LICE_pixel color, int w256, int mode) {
  int kind = mode & LICE_BLIT_MODE_MASK;
  // The packed colour is read through its bytes, so the same per-byte rules as the blits apply to
  // fills and lines.
  const uint8_t* s = reinterpret_cast<const uint8_t*>(&color);
  uint8_t* d = reinterpret_cast<uint8_t*>(p);
  if (kind == LICE_BLIT_MODE_ADD) {
    Add(d, s, w256, false);
  } else if (kind == LICE_BLIT_MODE_DODGE) {
    Dodge(d, s, w256, false);
  } else if (w256 >= 256) {
    *p = color;
  } else {
    CopyWeighted(d, s, w256);
  }
}

} // namespace

void LICE_Blit(LICE_IBitmap* dest, LICE_IBitmap* src, int dstX, int dstY, int srcX, int srcY,
               int srcW, int srcH, float alpha, int mode) {
  if (!Usable(dest) || !Usable(src)) return;
  int w256 = Weight256(alpha);
  if (w256 <= 0) return;
  // Limit the source rectangle to the source; a negative source origin moves
  // the destination by the same amount.
  int64_t sx = srcX, sy = srcY, sw = srcW, sh = srcH, dx = dstX, dy = dstY;
  // Example: srcX -2 with dstX 5 becomes srcX 0 with dstX 7 and two fewer columns, so the pixels
  // keep their places relative to each other.
  if (sx < 0) {
    dx -= sx;
    sw += sx;
    sx = 0;
  }
  if (sy < 0) {
    dy -= sy;
    sh += sy;
    sy = 0;
  }
  // Offsets and sizes are held in int64_t, so adding them cannot overflow int before clipping.
  sw = std::min<int64_t>(sw, src->Width() - sx);
  sh = std::min<int64_t>(sh, src->Height() - sy);
  // A negative destination skips the first source pixels.
  if (dx < 0) {
    sx -= dx;
    sw += dx;
    dx = 0;
  }
  if (dy < 0) {
    sy -= dy;
    sh += dy;
    dy = 0;
  }
  sw = std::min<int64_t>(sw, dest->Width() - dx);
  sh = std::min<int64_t>(sh, dest->Height() - dy);
  if (sw <= 0 || sh <= 0) return;
  bool overlapping = dest == src;
  // Only identical bitmap pointers count as overlap; with sy 4, dy 10 and sh 20, row 19 is copied
  // first, so source rows 14..23 are read before the destination rows that cover them are written.
  for (int64_t r = 0; r < sh; ++r) {
    // Rows of the same bitmap are visited away from the overlap.
    int64_t rr = (overlapping && dy > sy) ? sh - 1 - r : r;
    LICE_pixel* d = Row(dest, int(dy + rr)) + dx;
    const LICE_pixel* s = Row(src, int(sy + rr)) + sx;
    BlitRow(reinterpret_cast<uint8_t*>(d), reinterpret_cast<const uint8_t*>(s), int(sw), w256,
            mode);
  }
}

void LICE_Blit(LICE_IBitmap* dest, LICE_IBitmap* src, int dstX, int dstY, const LICE_Rect* srcRect,
               float alpha, int mode) {
  if (!src) return;
  if (srcRect)
    LICE_Blit(dest, src, dstX, dstY, srcRect->x, srcRect->y, srcRect->w, srcRect->h, alpha, mode);
  else
    LICE_Blit(dest, src, dstX, dstY, 0, 0, src->Width(), src->Height(), alpha, mode);
}

void LICE_FillRect(LICE_IBitmap* dest, int x, int y, int w, int h, LICE_pixel color, float alpha,
                   int mode) {
  if (!Usable(dest)) return;
  // The colour's alpha scales the weight: alpha 1.0 with colour alpha 128 gives about 0.502, which
  // is weight 128.
  if (mode & LICE_BLIT_USE_ALPHA) alpha *= float(LICE_GETA(color)) / 255.0f;
  int w256 = Weight256(alpha);
  if (w256 <= 0) return;
  int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
  int64_t x1 = std::min<int64_t>(int64_t(x) + w, dest->Width());
  int64_t y1 = std::min<int64_t>(int64_t(y) + h, dest->Height());
  if (x1 <= x0 || y1 <= y0) return;
  // A full-weight fill of any kind other than add or dodge writes the colour straight into each
  // row; every other fill blends pixel by pixel.
  bool plain = w256 >= 256 && (mode & LICE_BLIT_MODE_MASK) != LICE_BLIT_MODE_ADD &&
               (mode & LICE_BLIT_MODE_MASK) != LICE_BLIT_MODE_DODGE;
  for (int64_t r = y0; r < y1; ++r) {
    LICE_pixel* p = Row(dest, int(r));
    if (plain) {
      std::fill(p + x0, p + x1, color);
    } else {
      for (int64_t c = x0; c < x1; ++c)
        BlendColor(p + c, color, w256, mode);
    }
  }
}

namespace {

// Cohen-Sutherland clip of a segment to [0, w - 1] x [0, h - 1]. False when
// the segment lies outside.
bool ClipLine(double& x1, double& y1, double& x2, double& y2, double w, double h) {
  // Region code bits: 1 left of, 2 right of, 4 above and 8 below the bitmap.
  auto code = [&](double x, double y) {
    int c = 0;
    if (x < 0)
      c |= 1;
    else if (x > w - 1)
      c |= 2;
    if (y < 0)
      c |= 4;
    else if (y > h - 1)
      c |= 8;
    return c;
  };
  int c1 = code(x1, y1), c2 = code(x2, y2);
  // Each pass moves one outside end onto the edge named by its code; after eight passes the final
  // codes decide the result.
  for (int guard = 0; guard < 8; ++guard) {
    if (!(c1 | c2)) return true;
    if (c1 & c2) return false;
    int c = c1 ? c1 : c2;
    double x = 0, y = 0;
    if (c & 8) {
      x = x1 + (x2 - x1) * (h - 1 - y1) / (y2 - y1);
      y = h - 1;
    } else if (c & 4) {
      x = x1 + (x2 - x1) * (0 - y1) / (y2 - y1);
      y = 0;
    } else if (c & 2) {
      y = y1 + (y2 - y1) * (w - 1 - x1) / (x2 - x1);
      x = w - 1;
    } else {
      y = y1 + (y2 - y1) * (0 - x1) / (x2 - x1);
      x = 0;
    }
    if (c == c1) {
      x1 = x;
      y1 = y;
      c1 = code(x1, y1);
    } else {
      x2 = x;
      y2 = y;
      c2 = code(x2, y2);
    }
  }
  return !(c1 | c2);
}

} // namespace

void LICE_Line(LICE_IBitmap* dest, int x1, int y1, int x2, int y2, LICE_pixel color, float alpha,
               int mode, bool antialias) {
  (void)antialias;
  if (!Usable(dest)) return;
  int w256 = Weight256(alpha);
  if (w256 <= 0) return;
  const int W = dest->Width(), H = dest->Height();
  auto put = [&](int x, int y) { BlendColor(LICE_PixelAt(dest, x, y), color, w256, mode); };

  // Horizontal and vertical lines skip clipping and stepping: their range is simply limited to the
  // bitmap.
  if (y1 == y2) { // horizontal
    if (y1 < 0 || y1 >= H) return;
    int a = std::max(std::min(x1, x2), 0), b = std::min(std::max(x1, x2), W - 1);
    for (int x = a; x <= b; ++x)
      put(x, y1);
    return;
  }
  if (x1 == x2) { // vertical
    if (x1 < 0 || x1 >= W) return;
    int a = std::max(std::min(y1, y2), 0), b = std::min(std::max(y1, y2), H - 1);
    for (int y = a; y <= b; ++y)
      put(x1, y);
    return;
  }
  double fx1 = x1, fy1 = y1, fx2 = x2, fy2 = y2;
  // Clipped end points are rounded back to integers, and a clipped line always takes the stepping
  // path below, even when it is diagonal.
  bool clipped = x1 < 0 || x2 < 0 || y1 < 0 || y2 < 0 || x1 >= W || x2 >= W || y1 >= H || y2 >= H;
  if (clipped) {
    if (!ClipLine(fx1, fy1, fx2, fy2, W, H)) return;
    x1 = int(std::lround(fx1));
    y1 = int(std::lround(fy1));
    x2 = int(std::lround(fx2));
    y2 = int(std::lround(fy2));
  }
  int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
  int64_t adx = std::llabs(dx), ady = std::llabs(dy);
  if (adx == ady && !clipped) { // exact diagonal
    int sx = dx > 0 ? 1 : -1, sy = dy > 0 ? 1 : -1;
    for (int64_t i = 0; i <= adx; ++i)
      put(int(x1 + sx * i), int(y1 + sy * i));
    return;
  }
  // Reached when clipping reduces the line to one point; just that pixel is drawn.
  if (adx == 0 && ady == 0) {
    put(x1, y1);
    return;
  }
  // Step along the longer axis; the shorter one advances by a 16.16 slope.
  // Drawn from both ends towards the middle so both end points are exact.
  bool xMajor = adx >= ady;
  int64_t n = xMajor ? adx : ady;
  int64_t minor = xMajor ? dy : dx;
  // The slope is the minor change per major step in 16.16 fixed point: from (0,0) to (10,3) it is
  // 3 x 65536 / 10 = 19660, so step 5 lands on y (98300 + 32768) >> 16 = 1.
  int64_t slope = (std::llabs(minor) << 16) / n;
  if (minor < 0) slope = -slope;
  int64_t majorStep = (xMajor ? dx : dy) > 0 ? 1 : -1;
  int64_t a0 = xMajor ? x1 : y1, b0 = xMajor ? y1 : x1; // start: major, minor
  int64_t a1 = xMajor ? x2 : y2, b1 = xMajor ? y2 : x2; // end
  // The two halves meet at n / 2; for even n the middle point comes from both ends, and the ea !=
  // ma test draws it once.
  for (int64_t i = 0; i <= n / 2; ++i) {
    int64_t ma = a0 + majorStep * i;
    int64_t mb = ((b0 << 16) + slope * i + 0x8000) >> 16;
    int64_t ea = a1 - majorStep * i;
    int64_t eb = ((b1 << 16) - slope * i + 0x8000) >> 16;
    if (xMajor) {
      put(int(ma), int(mb));
      if (ea != ma) put(int(ea), int(eb));
    } else {
      put(int(mb), int(ma));
      if (ea != ma) put(int(eb), int(ea));
    }
  }
}

LICE_pixel LICE_GetPixel(LICE_IBitmap* bm, int x, int y) {
  if (!Usable(bm) || x < 0 || y < 0 || x >= bm->Width() || y >= bm->Height()) return 0;
  return *LICE_PixelAt(bm, x, y);
}

void LICE_PutPixel(LICE_IBitmap* bm, int x, int y, LICE_pixel color) {
  if (!Usable(bm) || x < 0 || y < 0 || x >= bm->Width() || y >= bm->Height()) return;
  *LICE_PixelAt(bm, x, y) = color;
}

void LICE_Clear(LICE_IBitmap* bm, LICE_pixel color) {
  // Only Width pixels of each row are filled; padding pixels up to the row span are left as they
  // are.
  if (!Usable(bm)) return;
  for (int y = 0; y < bm->Height(); ++y)
    std::fill(Row(bm, y), Row(bm, y) + bm->Width(), color);
}
