#pragma once
// Puts raster bitmaps (32-bit pixels 0xAARRGGBB, rows top-down) into X
// windows of one TrueColor visual. The common visual (depth 24 in 32-bit
// pixels, red 0xFF0000, green 0xFF00, blue 0xFF) takes the bitmap's rows as
// they are; any other TrueColor layout is converted pixel by pixel.
// Editor thread (the connection's rules).
#include "editor/LiceBitmap.h"

#include <X11/Xlib.h>

class X11Raster {
public:
  // A TrueColor visual of depth 24 on `screen` (else the default visual when
  // it is TrueColor) and a colormap for it. False when the screen has none.
  bool Choose(Display* display, int screen);
  // Frees the colormap made for the visual (when it is not the default one).
  void Release(Display* display);

  Visual* GetVisual() const { return visual; }
  int Depth() const { return depth; }
  Colormap GetColormap() const { return colormap; }

  // Copies (x, y, w, h) of `bitmap` to the same place in `drawable`, clipped
  // to the bitmap.
  void Put(Display* display, Drawable drawable, GC gc, LICE_IBitmap* bitmap, int x, int y, int w,
           int h) const;
  // The same region copied to (dstX, dstY) of the drawable.
  void PutAt(Display* display, Drawable drawable, GC gc, LICE_IBitmap* bitmap, int x, int y, int w,
             int h, int dstX, int dstY) const;

private:
  Visual* visual = nullptr;
  int depth = 0;
  Colormap colormap = 0;
  bool ownColormap = false;
  bool direct = false; // bitmap rows go to the server as they are
};
