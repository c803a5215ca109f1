// The cached font's glyph path, the same on every platform; the platform's
// font service (LiceFontPlatform.h) gives metrics, coverage and native text.
#include "editor/LiceFont.h"

#include "editor/LiceDraw.h"
#include "editor/LiceFontPlatform.h"

#include <algorithm>
#include <cstring>

// ---- LICE_CachedFont ----

LICE_CachedFont::LICE_CachedFont() {
  Clear();
}

LICE_CachedFont::~LICE_CachedFont() {
  if ((flags & LICE_FONT_FLAG_OWNS_HFONT) && font) LICE_DestroyPlatformFont(font);
}

void LICE_CachedFont::Clear() {
  for (int i = 0; i < 128; ++i) {
    lowGlyphs[i] = Glyph();
    lowGlyphs[i].code = uint32_t(i);
  }
  highGlyphs.clear();
  coverage.clear();
}

void LICE_CachedFont::SetFromPlatformFont(LICE_PlatformFont* newFont, int newFlags) {
  if ((flags & LICE_FONT_FLAG_OWNS_HFONT) && font && font != newFont)
    LICE_DestroyPlatformFont(font);
  font = newFont;
  flags = newFlags;
  lineHeight = LICE_PlatformFontLineHeight(newFont);
  ascent = LICE_PlatformFontAscent(newFont);
  Clear();
  if (newFont && (newFlags & LICE_FONT_FLAG_PRECALCALL))
    for (uint32_t c = 0; c < 128; ++c)
      FindGlyph(c);
}

LICE_pixel LICE_CachedFont::SetFontColor(LICE_pixel newColor) {
  LICE_pixel old = color;
  color = newColor;
  return old;
}
LICE_pixel LICE_CachedFont::SetBackgroundColor(LICE_pixel newColor) {
  LICE_pixel old = background;
  background = newColor;
  return old;
}
LICE_pixel LICE_CachedFont::SetOutlineColor(LICE_pixel newColor) {
  LICE_pixel old = outline;
  outline = newColor;
  return old;
}

LICE_CachedFont::Glyph* LICE_CachedFont::FindGlyph(uint32_t code) {
  if (!font) return nullptr;
  Glyph* g;
  if (code < 128) {
    g = &lowGlyphs[code];
  } else {
    auto it = std::lower_bound(highGlyphs.begin(), highGlyphs.end(), code,
                               [](const Glyph& a, uint32_t c) { return a.code < c; });
    if (it == highGlyphs.end() || it->code != code) {
      size_t pos = size_t(it - highGlyphs.begin());
      if (highGlyphs.size() == highGlyphs.capacity())
        highGlyphs.reserve(highGlyphs.size() + 4096 / sizeof(Glyph));
      Glyph fresh;
      fresh.code = code;
      it = highGlyphs.insert(highGlyphs.begin() + long(pos), fresh);
    }
    g = &*it;
  }
  if (g->offset == 0) RenderGlyph(*g);
  return g;
}

void LICE_CachedFont::RenderGlyph(Glyph& g) {
  g.offset = -1;
  g.width = g.height = g.advance = g.left = g.top = 0;
  if (g.code < 32 || g.code == 0x7F) return; // control characters: nothing
  LICE_GlyphBox box;
  std::vector<uint8_t> pixels;
  const bool drawn = LICE_RenderPlatformGlyph(font, g.code, pixels, box);
  g.advance = box.advance;
  if (!drawn || box.width <= 0 || box.height <= 0 ||
      pixels.size() < size_t(box.width) * size_t(box.height))
    return;
  const int w = box.width, h = box.height;
  size_t start = coverage.size();
  size_t need = start + size_t(w) * size_t(h);
  if (need > coverage.capacity()) coverage.reserve((need + 65535) & ~size_t(65535));
  coverage.resize(need);
  uint8_t* dst = coverage.data() + start;
  bool invert = (flags & LICE_FONT_FLAG_FX_INVERT) != 0;
  bool threshold = (flags & LICE_FONT_FLAG_FX_MONO) != 0;
  for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
    int c = pixels[i];
    if (invert) c = 255 - c;
    if (threshold) c = c > 130 ? 255 : 0;
    dst[i] = uint8_t(c);
  }
  g.offset = int(start) + 1;
  g.width = w;
  g.height = h;
  g.left = box.left;
  g.top = box.top;
}

uint32_t LICE_CachedFont::NextChar(const unsigned char* s, int length, int& i) {
  unsigned c = s[i];
  auto cont = [&](int k) { return i + k < length && (s[i + k] & 0xC0) == 0x80; };
  if (c >= 0xC0 && c < 0xE0 && cont(1)) {
    uint32_t code = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
    i += 2;
    return code;
  }
  if (c >= 0xE0 && c < 0xF0 && cont(1) && cont(2)) {
    uint32_t code = ((c & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
    i += 3;
    return code;
  }
  if (c >= 0xF0 && c < 0xF8 && cont(1) && cont(2) && cont(3)) {
    i += 4;
    return ' '; // outside the 16-bit range: shown as a blank
  }
  i += 1;
  return c; // ASCII, or an invalid byte standing for itself
}

LICE_CachedFont::TextLayout LICE_CachedFont::Layout(const char* text, int length, bool singleLine) {
  TextLayout layout;
  const auto* s = reinterpret_cast<const unsigned char*>(text);
  if (length < 0) length = int(std::strlen(text));
  // Characters, with 0 marking a line break.
  layout.chars.reserve(size_t(length) + 1);
  for (int i = 0; i < length && s[i];) {
    uint32_t c = NextChar(s, length, i);
    if (c == '\r') continue;
    if (c == '\n') c = singleLine ? ' ' : 0;
    layout.chars.push_back(c);
  }
  layout.lineWidths.assign(1, 0);
  for (uint32_t c : layout.chars) {
    if (c == 0) {
      layout.lineWidths.push_back(0);
      continue;
    }
    if (const Glyph* g = FindGlyph(c)) layout.lineWidths.back() += g->advance;
  }
  const int lines = int(layout.lineWidths.size());
  layout.width = *std::max_element(layout.lineWidths.begin(), layout.lineWidths.end());
  layout.height = lines * lineHeight + (lines - 1) * lineSpacing;
  return layout;
}

void LICE_CachedFont::BlendGlyph(LICE_IBitmap* bm, const Glyph& g, int x, int y,
                                 const ClipBox& clip, int a256) const {
  if (backgroundMode == 2) {
    const int fx0 = std::max(x, clip.x0), fx1 = std::min(x + g.advance, clip.x1);
    const int fy0 = std::max(y, clip.y0), fy1 = std::min(y + lineHeight, clip.y1);
    if (fx1 > fx0 && fy1 > fy0)
      LICE_FillRect(bm, fx0, fy0, fx1 - fx0, fy1 - fy0, background, 1.0f, 0);
  }
  if (g.offset <= 0) return;
  const int cr = int(LICE_GETR(color)), cg = int(LICE_GETG(color)), cb = int(LICE_GETB(color));
  const uint8_t* cov = coverage.data() + (g.offset - 1);
  const int gx = x + g.left, gy = y + g.top;
  const int x0 = std::max(gx, clip.x0), x1 = std::min(gx + g.width, clip.x1);
  const int y0 = std::max(gy, clip.y0), y1 = std::min(gy + g.height, clip.y1);
  for (int py = y0; py < y1; ++py) {
    const uint8_t* crow = cov + (py - gy) * g.width;
    uint8_t* d = reinterpret_cast<uint8_t*>(LICE_PixelAt(bm, x0, py));
    for (int px = x0; px < x1; ++px, d += 4) {
      const int c = crow[px - gx];
      if (!c) continue;
      const int w = ((c + (c >> 7)) * a256) >> 8; // 0..256
      if (w <= 0) continue;
      d[LICE_PIXEL_B] = uint8_t(d[LICE_PIXEL_B] + ((cb - d[LICE_PIXEL_B]) * w) / 256);
      d[LICE_PIXEL_G] = uint8_t(d[LICE_PIXEL_G] + ((cg - d[LICE_PIXEL_G]) * w) / 256);
      d[LICE_PIXEL_R] = uint8_t(d[LICE_PIXEL_R] + ((cr - d[LICE_PIXEL_R]) * w) / 256);
      d[LICE_PIXEL_A] = uint8_t(d[LICE_PIXEL_A] + ((255 - d[LICE_PIXEL_A]) * w) / 256);
    }
  }
}

int LICE_CachedFont::DrawText(LICE_IBitmap* bm, const char* text, int length, LICE_TextRect* rect,
                              int drawFlags) {
  if (!text || !rect || !font) return 0;
  // Native text: the platform draws it when this font allows and nothing asks
  // for what only the glyph path does (alpha, line spacing, effects).
  constexpr int kGlyphOnlyFlags = LICE_FONT_FLAG_PRECALCALL | LICE_FONT_FLAG_VERTICAL |
                                  LICE_FONT_FLAG_VERTICAL_BOTTOMUP | LICE_FONT_FLAG_FX_BLUR |
                                  LICE_FONT_FLAG_FX_INVERT | LICE_FONT_FLAG_FX_MONO |
                                  LICE_FONT_FLAG_FX_SHADOW | LICE_FONT_FLAG_FX_OUTLINE;
  if ((flags & LICE_FONT_FLAG_FORCE_NATIVE) && !(flags & kGlyphOnlyFlags) &&
      !(drawFlags & (LICE_DT_NEEDALPHA | LICE_DT_USEFGALPHA)) &&
      (lineSpacing == 0 || (drawFlags & LICE_DT_SINGLELINE))) {
    int height = 0;
    const LICE_PlatformTextColors colors{color, backgroundMode, background};
    if (LICE_DrawPlatformText(font, bm, text, length, rect, drawFlags, colors, &height))
      return height;
  }
  const TextLayout layout = Layout(text, length, (drawFlags & LICE_DT_SINGLELINE) != 0);
  if (drawFlags & LICE_DT_CALCRECT) {
    rect->right = rect->left + layout.width;
    rect->bottom = rect->top + layout.height;
    return layout.height;
  }
  if (!bm || bm->Width() <= 0 || bm->Height() <= 0 || !bm->PixelPointer()) return layout.height;

  float blendAlpha = alpha;
  if (drawFlags & LICE_DT_USEFGALPHA) blendAlpha *= float(LICE_GETA(color)) / 255.0f;
  const int a256 = blendAlpha >= 1.0f ? 256 : (blendAlpha > 0.0f ? int(blendAlpha * 256.0f) : 0);
  if (a256 <= 0) return layout.height;

  // Clip region: the bitmap, and the rectangle unless told not to clip.
  ClipBox clip{0, 0, bm->Width(), bm->Height()};
  if (!(drawFlags & LICE_DT_NOCLIP)) {
    clip.x0 = std::max(clip.x0, rect->left);
    clip.y0 = std::max(clip.y0, rect->top);
    clip.x1 = std::min(clip.x1, rect->right);
    clip.y1 = std::min(clip.y1, rect->bottom);
  }
  if (clip.x1 <= clip.x0 || clip.y1 <= clip.y0) return layout.height;

  const int rw = rect->right - rect->left, rh = rect->bottom - rect->top;
  int y = rect->top;
  if (drawFlags & LICE_DT_VCENTER)
    y = rect->top + (rh - layout.height) / 2;
  else if (drawFlags & LICE_DT_BOTTOM)
    y = rect->bottom - layout.height;

  size_t ci = 0;
  for (const int lineWidth : layout.lineWidths) {
    int x = rect->left;
    if (drawFlags & LICE_DT_CENTER)
      x = rect->left + (rw - lineWidth) / 2;
    else if (drawFlags & LICE_DT_RIGHT)
      x = rect->right - lineWidth;
    for (; ci < layout.chars.size() && layout.chars[ci] != 0; ++ci) {
      const Glyph* gp = FindGlyph(layout.chars[ci]);
      if (!gp) continue;
      const Glyph g = *gp; // FindGlyph of a later character may move the record
      BlendGlyph(bm, g, x, y, clip, a256);
      x += g.advance;
    }
    ++ci; // skip the line break
    y += lineHeight + lineSpacing;
  }
  return layout.height;
}
