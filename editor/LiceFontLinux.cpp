#include "editor/LiceFontPlatform.h"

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
  static FreeTypeLibrary library;
  return library.lib;
}

// fontconfig keeps process-wide state (default languages, program name) that
// only FcFini releases, and FcFini is unsafe while the host may use fontconfig
// too. So fontconfig stays loaded for the life of the process instead of
// unloading with this module and leaving that state behind unreachable.
void KeepFontconfigLoaded() {
  Dl_info info{};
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
    FcConfig* config = FcInitLoadConfigAndFonts();
    ~OwnConfig() {
      if (config) FcConfigDestroy(config);
    }
  };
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
  FcPattern* match = FcFontMatch(config, pat, &result);
  std::string file;
  if (match) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path)
      file = reinterpret_cast<const char*>(path);
    int idx = 0;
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
  req.type = FT_SIZE_REQUEST_TYPE_CELL;
  req.width = 0;
  req.height = FT_Long(height) * 64;
  if (FT_IS_SCALABLE(face)) return FT_Request_Size(face, &req) == 0;
  return face->num_fixed_sizes > 0 && FT_Select_Size(face, 0) == 0;
}

} // namespace

void LICE_InitFontSystem() {
  std::lock_guard<std::mutex> lock(LibraryMutex());
  Library();
}

LICE_PlatformFont* LICE_CreatePlatformFont(const char* face, int height, int escapement, int weight,
                                           bool italic, int quality) {
  if (height <= 0 || height > 2048) return nullptr;
  std::lock_guard<std::mutex> lock(LibraryMutex());
  bool bold = weight >= 600;
  FT_Face ft = nullptr;
  if (face && face[0] == '/') {
    ft = OpenFace(face, 0); // a font file named directly: no fallback
  } else {
    int index = 0;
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
  f->ascent = int((ft->size->metrics.ascender + 63) >> 6);
  int descent = int((-ft->size->metrics.descender + 63) >> 6);
  f->lineHeight = std::max(1, f->ascent + descent);
  return f;
}

void LICE_DestroyPlatformFont(LICE_PlatformFont* font) {
  if (!font) return;
  std::lock_guard<std::mutex> lock(LibraryMutex());
  if (font->face) FT_Done_Face(font->face);
  delete font;
}

int LICE_PlatformFontLineHeight(const LICE_PlatformFont* font) {
  return font ? font->lineHeight : 0;
}

int LICE_PlatformFontAscent(const LICE_PlatformFont* font) {
  return font ? font->ascent : 0;
}

bool LICE_RenderPlatformGlyph(LICE_PlatformFont* font, uint32_t code,
                              std::vector<uint8_t>& coverage, LICE_GlyphBox& box) {
  box = LICE_GlyphBox();
  coverage.clear();
  if (!font || !font->face) return false;
  FT_Face face = font->face;
  const bool mono = font->quality == LICE_FONT_QUALITY_MONO;
  const FT_Int32 load = FT_LOAD_DEFAULT | (mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
  if (FT_Load_Char(face, code, load) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (font->synthItalic) FT_GlyphSlot_Oblique(slot);
  if (font->synthBold) FT_GlyphSlot_Embolden(slot);
  box.advance = int((slot->advance.x + 32) >> 6);
  if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
      FT_Render_Glyph(slot, mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0)
    return false;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.width == 0 || bm.rows == 0) return false;
  if (bm.pixel_mode != FT_PIXEL_MODE_MONO && bm.pixel_mode != FT_PIXEL_MODE_GRAY) return false;
  const int w = int(bm.width), h = int(bm.rows);
  coverage.resize(size_t(w) * size_t(h));
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
    for (int x = 0; x < w; ++x)
      coverage[size_t(y) * size_t(w) + size_t(x)] =
          bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0)
                                              : row[x];
  }
  box.width = w;
  box.height = h;
  box.left = slot->bitmap_left;
  box.top = font->ascent - slot->bitmap_top;
  return true;
}

bool LICE_DrawPlatformText(LICE_PlatformFont*, LICE_IBitmap*, const char*, int, LICE_TextRect*, int,
                           const LICE_PlatformTextColors&, int*) {
  return false; // no native text here: the glyph path serves
}

bool LICE_RunningUnderWine() {
  return false;
}
