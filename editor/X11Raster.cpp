/*
 * Picks a TrueColor visual and colormap for a screen, then copies rectangles of LICE bitmaps into
 * X drawables through it. Choose must run first: it sets the visual, depth, colormap and the
 * direct flag that PutAt reads, and PutAt does nothing while no visual is set. With direct set,
 * the bitmap's memory goes to the server without conversion; otherwise each pixel's red, green and
 * blue bytes are scaled into the visual's masks in a temporary image.
 */
#include "editor/X11Raster.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Bits per pixel the server stores for `depth`, or 0 when no format lists it; the list is freed
// before returning.
int BitsPerPixel(Display* display, int depth) {
  int count = 0, bits = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
  if (formats) XFree(formats);
  return bits;
}

// Scales an 8-bit channel into a mask of any width and position.
unsigned long Channel(unsigned value, unsigned long mask) {
  // A zero mask has no set bit, so the scan below would never stop.
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1))
    ++shift;
  int bits = 0;
  while ((mask >> (shift + bits)) & 1)
    ++bits;
  // Fits the 8-bit value to the mask's width: a 5-bit mask at 0xF800 gives shift 11 and 255 >> 3 =
  // 31, placed as 0xF800; a 10-bit mask gives 255 << 2.
  const unsigned long scaled = bits >= 8 ? (unsigned long)value << (bits - 8) : value >> (8 - bits);
  return (scaled << shift) & mask;
}

} // namespace

bool X11Raster::Choose(Display* display, int screen) {
  XVisualInfo info{};
  if (XMatchVisualInfo(display, screen, 24, TrueColor, &info)) {
    visual = info.visual;
    depth = 24;
  } else if (DefaultVisual(display, screen)->c_class == TrueColor) {
    visual = DefaultVisual(display, screen);
    depth = DefaultDepth(display, screen);
  } else {
    return false;
  }
  // The colormap must match the visual; only one created here is owned and later freed by Release.
  if (visual == DefaultVisual(display, screen)) {
    colormap = DefaultColormap(display, screen);
    ownColormap = false;
  } else {
    colormap = XCreateColormap(display, RootWindow(display, screen), visual, AllocNone);
    ownColormap = true;
  }
  // Direct only when the server's pixels have the bitmap's own 32-bit layout, so nothing needs
  // converting.
  direct = depth == 24 && BitsPerPixel(display, depth) == 32 && visual->red_mask == 0xFF0000 &&
           visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
  return true;
}

void X11Raster::Release(Display* display) {
  if (ownColormap && colormap) XFreeColormap(display, colormap);
  colormap = 0;
  ownColormap = false;
}

void X11Raster::Put(Display* display, Drawable drawable, GC gc, LICE_IBitmap* bitmap, int x, int y,
                    int w, int h) const {
  PutAt(display, drawable, gc, bitmap, x, y, w, h, x, y);
}

void X11Raster::PutAt(Display* display, Drawable drawable, GC gc, LICE_IBitmap* bitmap, int x,
                      int y, int w, int h, int dstX, int dstY) const {
  if (!bitmap || !visual || !bitmap->PixelPointer()) return;
  // Clipping moves the destination by the amount cut off: x = -5 gives x0 = 0 and dstX + 5.
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + w, bitmap->Width()), y1 = std::min(y + h, bitmap->Height());
  if (x1 <= x0 || y1 <= y0) return;
  dstX += x0 - x;
  dstY += y0 - y;
  if (direct) {
    // The image wraps the whole bitmap's memory in place and XPutImage reads the clipped region at
    // (x0, y0); the pixels stay owned by the bitmap, so the image is not destroyed.
    XImage image{};
    image.width = bitmap->Width();
    image.height = bitmap->Height();
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(bitmap->PixelPointer());
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = 24;
    image.bytes_per_line = bitmap->RowSpan() * 4;
    image.bits_per_pixel = 32;
    image.red_mask = 0xFF0000;
    image.green_mask = 0xFF00;
    image.blue_mask = 0xFF;
    if (!XInitImage(&image)) return;
    XPutImage(display, drawable, gc, &image, x0, y0, dstX, dstY, unsigned(x1 - x0),
              unsigned(y1 - y0));
    return;
  }
  // The converted image holds only the clipped region, so pixels are written at offsets from (x0,
  // y0).
  XImage* image = XCreateImage(display, visual, unsigned(depth), ZPixmap, 0, nullptr,
                               unsigned(x1 - x0), unsigned(y1 - y0), 32, 0);
  if (!image) return;
  image->data = static_cast<char*>(std::calloc(size_t(image->bytes_per_line), size_t(y1 - y0)));
  if (!image->data) {
    XDestroyImage(image);
    return;
  }
  for (int row = y0; row < y1; ++row) {
    const LICE_pixel* src = LICE_PixelAt(bitmap, x0, row);
    for (int col = x0; col < x1; ++col, ++src)
      XPutPixel(image, col - x0, row - y0,
                Channel(LICE_GETR(*src), visual->red_mask) |
                    Channel(LICE_GETG(*src), visual->green_mask) |
                    Channel(LICE_GETB(*src), visual->blue_mask));
  }
  XPutImage(display, drawable, gc, image, 0, 0, dstX, dstY, unsigned(x1 - x0), unsigned(y1 - y0));
  XDestroyImage(image); // frees the pixels too
}
