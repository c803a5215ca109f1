#pragma once
// Blit, rectangle fill and line drawing on raster bitmaps. Colours are packed
// A<<24 | R<<16 | G<<8 | B; `alpha` is a weight in [0, 1].
#include "editor/LiceBitmap.h"

enum : int {
  LICE_BLIT_MODE_MASK = 0xFF,
  LICE_BLIT_MODE_COPY = 0,
  LICE_BLIT_MODE_ADD = 1,
  LICE_BLIT_MODE_DODGE = 2,
  LICE_BLIT_MODE_MUL = 3,     // not supported: drawn as copy
  LICE_BLIT_MODE_OVERLAY = 4, // not supported: drawn as copy
  LICE_BLIT_MODE_HSVADJ = 5,  // not supported: drawn as copy
  LICE_BLIT_USE_ALPHA = 0x10000,
};

struct LICE_Rect {
  int x, y, w, h;
};

// Copies `srcRect` (whole source when null) of `src` to (dstX, dstY) of
// `dest`, clipped to both bitmaps. Nothing happens for a missing bitmap or
// alpha <= 0.
void LICE_Blit(LICE_IBitmap* dest, LICE_IBitmap* src, int dstX, int dstY, const LICE_Rect* srcRect,
               float alpha, int mode);
void LICE_Blit(LICE_IBitmap* dest, LICE_IBitmap* src, int dstX, int dstY, int srcX, int srcY,
               int srcW, int srcH, float alpha, int mode);

// Fills (x, y, w, h) clipped to the bitmap. With LICE_BLIT_USE_ALPHA the
// colour's own alpha scales `alpha`.
void LICE_FillRect(LICE_IBitmap* dest, int x, int y, int w, int h, LICE_pixel color, float alpha,
                   int mode);

// One-pixel line from (x1, y1) to (x2, y2), both ends included, clipped to the
// bitmap. Always aliased (`antialias` is accepted and ignored).
void LICE_Line(LICE_IBitmap* dest, int x1, int y1, int x2, int y2, LICE_pixel color, float alpha,
               int mode, bool antialias);

// Reads one pixel; 0 outside the bitmap.
LICE_pixel LICE_GetPixel(LICE_IBitmap* bm, int x, int y);
// Writes one pixel (plain copy); nothing outside the bitmap.
void LICE_PutPixel(LICE_IBitmap* bm, int x, int y, LICE_pixel color);
// Every pixel set to `color`.
void LICE_Clear(LICE_IBitmap* bm, LICE_pixel color);
