/*
 * Turns font requests into FreeType faces found through fontconfig, and caches rendered glyph
 * coverage for drawing text into raster bitmaps. LICE_CreatePlatformFont matches a family or opens
 * a file path, sizes the face and records its metrics. A LICE_CachedFont takes such a font,
 * renders each glyph on its first lookup into one shared coverage buffer, lays text out into lines
 * and blends each glyph's coverage into the bitmap in the text colour. The FreeType library and
 * the fontconfig configuration are process-wide statics; face creation and destruction are
 * serialised by one mutex, while a cached font has no locking of its own.
 */
#include "editor/LiceFont.h"

#include "editor/LiceDraw.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

struct LICE_PlatformFont {
  FT_Face face = nullptr;
  int height = 0;     // requested cell height in pixels
  int escapement = 0; // tenths of a degree (recorded only)
  bool bold = false, italic = false;
  // Set when bold or italic was asked for but the matched face lacks that style, so glyphs are
  // emboldened or slanted when they are rendered.
  bool synthBold = false, synthItalic = false;
  int quality = 0;
  int ascent = 0;     // pixels above the baseline
  int lineHeight = 0; // ascent + descent
};

namespace {

// FreeType library and fontconfig: process-wide, created on first use and
// released when the module unloads. Fonts cached process-wide are released
// then too and still need the library: their cache calls LICE_InitFontSystem
// while it is being built, so it goes before the library.
std::mutex& LibraryMutex() {
  static std::mutex m;
  return m;
}

struct FreeTypeLibrary {
  FT_Library lib = nullptr;
  // A failed initialisation leaves lib null for good, since the static is built once, and OpenFace
  // then opens no face.
  FreeTypeLibrary() {
    if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
  }
  ~FreeTypeLibrary() {
    if (lib) FT_Done_FreeType(lib);
  }
  FreeTypeLibrary(const FreeTypeLibrary&) = delete;
  FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
};

FT_Library Library() {
  // Created on the first call; C++11 makes that initialisation run once even across threads.
  static FreeTypeLibrary library;
  return library.lib;
}

// fontconfig keeps process-wide state (default languages, program name) that
// only FcFini releases, and FcFini is unsafe while the host may use fontconfig
// too. So fontconfig stays loaded for the life of the process instead of
// unloading with this module and leaving that state behind unreachable.
void KeepFontconfigLoaded() {
  Dl_info info{};
  // dladdr finds the shared object that defines FcInitLoadConfigAndFonts, and reopening it with
  // RTLD_NODELETE keeps it mapped after every other handle closes.
  if (dladdr(reinterpret_cast<void*>(&FcInitLoadConfigAndFonts), &info) && info.dli_fname)
    dlopen(info.dli_fname, RTLD_NOW | RTLD_NODELETE); // the handle is kept on purpose
}

// Font file (and face index) that fontconfig gives for a family; empty when
// there is none.
std::string MatchFamily(const char* family, bool bold, bool italic, int* index) {
  // A configuration of our own (the host may use fontconfig too), released
  // when the module unloads.
  struct OwnConfig {
    OwnConfig() { KeepFontconfigLoaded(); }
    // This member initialiser runs before the constructor body calls KeepFontconfigLoaded.
    FcConfig* config = FcInitLoadConfigAndFonts();
    ~OwnConfig() {
      if (config) FcConfigDestroy(config);
    }
  };
  // Built on the first match and reused; if loading failed, every later match returns an empty
  // path.
  static OwnConfig own;
  FcConfig* config = own.config;
  if (!config) return std::string();
  FcPattern* pat = FcPatternCreate();
  if (!pat) return std::string();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(config, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  // FcFontMatch returns the closest installed font, which need not be of the requested family.
  FcPattern* match = FcFontMatch(config, pat, &result);
  std::string file;
  if (match) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
      file = reinterpret_cast<const char*>(path);
    int idx = 0;
    // index is written only when the match carries one, so callers set it to 0 beforehand.
    if (FcPatternGetInteger(match, FC_INDEX, 0, &idx) == FcResultMatch) *index = idx;
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return file;
}

FT_Face OpenFace(const std::string& file, int index) {
  FT_Library lib = Library();
  if (!lib || file.empty()) return nullptr;
  FT_Face face = nullptr;
  if (FT_New_Face(lib, file.c_str(), index, &face) != 0) return nullptr;
  return face;
}

bool SizeFace(FT_Face face, int height) {
  FT_Size_RequestRec req{};
  // A cell-height request in 26.6 units covers the full ascender-to-descender cell: 14 pixels is
  // 896.
  req.type = FT_SIZE_REQUEST_TYPE_CELL;
  req.width = 0;
  req.height = FT_Long(height) * 64;
  if (FT_IS_SCALABLE(face)) return FT_Request_Size(face, &req) == 0;
  // Faces that cannot scale use their first fixed strike, whatever its size.
  return face->num_fixed_sizes > 0 && FT_Select_Size(face, 0) == 0;
}

} // namespace

void LICE_InitFontSystem() {
  std::lock_guard<std::mutex> lock(LibraryMutex());
  Library();
}

LICE_PlatformFont* LICE_CreatePlatformFont(const char* face, int height, int escapement, int weight,
                                           bool italic, int quality) {
  // Heights outside 1..2048 pixels give no font.
  if (height <= 0 || height > 2048) return nullptr;
  std::lock_guard<std::mutex> lock(LibraryMutex());
  bool bold = weight >= 600;
  FT_Face ft = nullptr;
  // A face string starting with '/' is opened as a font file at face index 0.
  if (face && face[0] == '/') {
    ft = OpenFace(face, 0); // a font file named directly: no fallback
  } else {
    int index = 0;
    // A null or empty name means sans-serif, and a family whose match cannot be opened is retried
    // as sans-serif with the same weight and slant.
    const char* family = (face && face[0]) ? face : "sans-serif";
    ft = OpenFace(MatchFamily(family, bold, italic, &index), index);
    if (!ft) {
      index = 0;
      ft = OpenFace(MatchFamily("sans-serif", bold, italic, &index), index);
    }
  }
  if (!ft) return nullptr;
  if (!SizeFace(ft, height)) {
    FT_Done_Face(ft);
    return nullptr;
  }
  auto* f = new (std::nothrow) LICE_PlatformFont;
  if (!f) {
    FT_Done_Face(ft);
    return nullptr;
  }
  f->face = ft;
  f->height = height;
  f->escapement = escapement;
  f->bold = bold;
  f->italic = italic;
  f->synthBold = bold && !(ft->style_flags & FT_STYLE_FLAG_BOLD);
  f->synthItalic = italic && !(ft->style_flags & FT_STYLE_FLAG_ITALIC);
  f->quality = quality;
  // Metrics are 26.6 fixed point, and adding 63 before the shift rounds up: an ascender of 784
  // (12.25 pixels) gives 13.
  f->ascent = int((ft->size->metrics.ascender + 63) >> 6);
  int descent = int((-ft->size->metrics.descender + 63) >> 6);
  // lineHeight is at least 1, so layout heights and line steps never come out as zero.
  f->lineHeight = std::max(1, f->ascent + descent);
  return f;
}

void LICE_DestroyPlatformFont(LICE_PlatformFont* font) {
  if (!font) return;
  std::lock_guard<std::mutex> lock(LibraryMutex());
  if (font->face) FT_Done_Face(font->face);
  delete font;
}

// ---- LICE_CachedFont ----

LICE_CachedFont::LICE_CachedFont() {
  Clear();
}

LICE_CachedFont::~LICE_CachedFont() {
  // Only fonts handed over with LICE_FONT_FLAG_OWNS_HFONT are destroyed along with the cache.
  if ((flags & LICE_FONT_FLAG_OWNS_HFONT) && font) LICE_DestroyPlatformFont(font);
}

void LICE_CachedFont::Clear() {
  // Glyph records are reset together with the coverage buffer, so no offset is left pointing into
  // bytes that are gone.
  for (int i = 0; i < 128; ++i) {
    lowGlyphs[i] = Glyph();
    lowGlyphs[i].code = uint32_t(i);
  }
  highGlyphs.clear();
  coverage.clear();
}

void LICE_CachedFont::SetFromPlatformFont(LICE_PlatformFont* newFont, int newFlags) {
  // Passing the font that is already set does not destroy it.
  if ((flags & LICE_FONT_FLAG_OWNS_HFONT) && font && font != newFont)
    LICE_DestroyPlatformFont(font);
  font = newFont;
  flags = newFlags;
  lineHeight = newFont ? newFont->lineHeight : 0;
  ascent = newFont ? newFont->ascent : 0;
  Clear();
  // PRECALCALL renders all 128 low codes now instead of on first use.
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
    // High codes are kept sorted by code in a vector, found by binary search and inserted in
    // place.
    auto it = std::lower_bound(highGlyphs.begin(), highGlyphs.end(), code,
                               [](const Glyph& a, uint32_t c) { return a.code < c; });
    if (it == highGlyphs.end() || it->code != code) {
      size_t pos = size_t(it - highGlyphs.begin());
      // Capacity grows by about 4 KiB of records; inserting shifts later records and growing moves
      // all of them, so a returned pointer holds only until a new high code is looked up.
      if (highGlyphs.size() == highGlyphs.capacity())
        highGlyphs.reserve(highGlyphs.size() + 4096 / sizeof(Glyph));
      Glyph fresh;
      fresh.code = code;
      it = highGlyphs.insert(highGlyphs.begin() + long(pos), fresh);
    }
    g = &*it;
  }
  // Offset 0 means not rendered; RenderGlyph first sets -1, so a glyph that fails or has no bitmap
  // is not retried on later lookups.
  if (g->offset == 0) RenderGlyph(*g);
  return g;
}

void LICE_CachedFont::RenderGlyph(Glyph& g) {
  g.offset = -1;
  g.width = g.height = g.advance = g.left = g.top = 0;
  if (g.code < 32 || g.code == 0x7F) return; // control characters: nothing
  FT_Face face = font->face;
  bool mono = font->quality == LICE_FONT_QUALITY_MONO;
  FT_Int32 load = FT_LOAD_DEFAULT | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
  if (FT_Load_Char(face, g.code, load) != 0) return;
  FT_GlyphSlot slot = face->glyph;
  if (font->synthItalic) FT_GlyphSlot_Oblique(slot);
  if (font->synthBold) FT_GlyphSlot_Embolden(slot);
  // The advance is rounded from 26.6 to whole pixels: 600 (9.375 pixels) becomes (600 + 32) >> 6 =
  // 9.
  g.advance = int((slot->advance.x + 32) >> 6);
  if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
      FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
    return;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.width == 0 || bm.rows == 0) return;
  // Only 1-bit and 8-bit grey bitmaps are copied; other formats leave the glyph with an advance
  // but nothing to draw.
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO && bm.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  int w = int(bm.width), h = int(bm.rows);
  size_t start = coverage.size();
  size_t need = start + size_t(w) * size_t(h);
  // The shared buffer is reserved in 64 KiB steps; glyphs hold offsets into it rather than
  // pointers, so a reallocation leaves them valid.
  if (need > coverage.capacity()) coverage.reserve((need + 65535) & ~size_t(65535));
  coverage.resize(need);
  uint8_t* dst = coverage.data() + start;
  bool invert = (flags & LICE_FONT_FLAG_FX_INVERT) != 0;
  bool threshold = (flags & LICE_FONT_FLAG_FX_MONO) != 0;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
    for (int x = 0; x < w; ++x) {
      int c;
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
        c = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      else
        c = row[x];
      if (invert) c = 255 - c;
      if (threshold) c = c > 130 ? 255 : 0;
      dst[y * w + x] = uint8_t(c);
    }
  }
  // Stored one past the start so that 0 keeps meaning not rendered.
  g.offset = int(start) + 1;
  g.width = w;
  g.height = h;
  g.left = slot->bitmap_left;
  // top counts down from the line top: with ascent 13 and bitmap_top 10 the glyph starts 3 rows
  // down.
  g.top = ascent - slot->bitmap_top;
}

uint32_t LICE_CachedFont::NextChar(const unsigned char* s, int length, int& i) {
  unsigned c = s[i];
  auto cont = [&](int k) { return i + k < length && (s[i + k] & 0xC0) == 0x80; };
  // Two- and three-byte UTF-8 sequences are decoded, four-byte ones are consumed and shown as a
  // blank, and a lead byte without its continuation bytes stands for itself; 0xC3 0xA9 gives (3 <<
  // 6) | 0x29 = 0xE9.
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
  // Stops at the length or at a zero byte, whichever comes first; carriage returns are dropped.
  for (int i = 0; i < length && s[i];) {
    uint32_t c = NextChar(s, length, i);
    if (c == '\r') continue;
    if (c == '\n') c = singleLine ? ' ' : 0;
    layout.chars.push_back(c);
  }
  // lineWidths starts with one entry, so even empty text is one line and max_element always has an
  // element to read.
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
  // Three lines of height 16 with lineSpacing 2 give 3 x 16 + 2 x 2 = 52.
  layout.height = lines * lineHeight + (lines - 1) * lineSpacing;
  return layout;
}

void LICE_CachedFont::BlendGlyph(LICE_IBitmap* bm, const Glyph& g, int x, int y,
                                 const ClipBox& clip, int a256) const {
  // In background mode 2 each glyph's advance cell is filled over the full line height in the
  // background colour before the glyph is blended.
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
      // Coverage 0..255 is stretched to 0..256 and then scaled by the text alpha: full coverage at
      // a256 256 gives weight 256, a plain copy of the colour, and coverage 128 gives 129.
      const int w = ((c + (c >> 7)) * a256) >> 8; // 0..256
      if (w <= 0) continue;
      d[LICE_PIXEL_B] = uint8_t(d[LICE_PIXEL_B] + ((cb - d[LICE_PIXEL_B]) * w) / 256);
      d[LICE_PIXEL_G] = uint8_t(d[LICE_PIXEL_G] + ((cg - d[LICE_PIXEL_G]) * w) / 256);
      d[LICE_PIXEL_R] = uint8_t(d[LICE_PIXEL_R] + ((cr - d[LICE_PIXEL_R]) * w) / 256);
      // Destination alpha moves towards 255 by the same weight.
      d[LICE_PIXEL_A] = uint8_t(d[LICE_PIXEL_A] + ((255 - d[LICE_PIXEL_A]) * w) / 256);
    }
  }
}

int LICE_CachedFont::DrawText(LICE_IBitmap* bm, const char* text, int length, LICE_TextRect* rect,
                              int drawFlags) {
  if (!text || !rect || !font) return 0;
  const TextLayout layout = Layout(text, length, (drawFlags & LICE_DT_SINGLELINE) != 0);
  // CALCRECT only measures: the rectangle is extended from its top-left corner to the text size,
  // and nothing is drawn.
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

  // Alignment uses the whole rectangle even under NOCLIP: a centred 60-pixel line in a 100-pixel
  // rectangle starts 20 pixels in.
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
    // Each line consumes characters up to its 0 break; after the last line the increment of ci
    // only moves the index past the end.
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
