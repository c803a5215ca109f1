#pragma once
// Cached bitmap fonts: glyphs are rasterised with FreeType from the face that
// fontconfig resolves, once per font and character, and blended into raster
// bitmaps as 8-bit coverage. Not thread-safe: used on the user-interface
// thread (fonts are shared process-wide through the surface's font cache).
#include "editor/LiceBitmap.h"

#include <cstdint>
#include <vector>

// A platform font: a FreeType face at a pixel size with its rendering options.
struct LICE_PlatformFont;

// Text quality of a platform font.
enum {
  LICE_FONT_QUALITY_DEFAULT = 0,
  LICE_FONT_QUALITY_MONO = 1,
  LICE_FONT_QUALITY_AA = 2,
  LICE_FONT_QUALITY_CLEARTYPE = 3
};

// Creates the process-wide font library if it does not exist yet. A static
// that keeps fonts calls it while it is built, so that at exit (or module
// unload) it is destroyed before the library its fonts need.
void LICE_InitFontSystem();

// Creates a font of cell height `height` pixels (ascent + descent). `face` is
// a family name resolved through fontconfig ("Arial" and "Verdana" give a
// metric-compatible face; any sans face as a last resort), or an absolute
// path to a font file. `escapement` is in tenths of a degree and only
// recorded. Weight >= 600 asks for bold. Null when no face can be loaded or
// the height is not positive.
LICE_PlatformFont* LICE_CreatePlatformFont(const char* face, int height, int escapement, int weight,
                                           bool italic, int quality);
void LICE_DestroyPlatformFont(LICE_PlatformFont* font);

// Font flags.
enum : int {
  LICE_FONT_FLAG_VERTICAL = 1,          // not supported
  LICE_FONT_FLAG_VERTICAL_BOTTOMUP = 2, // not supported
  LICE_FONT_FLAG_PRECALCALL = 4,        // render glyphs 0..127 when the font is set
  LICE_FONT_FLAG_FX_BLUR = 0x10,        // not supported
  LICE_FONT_FLAG_FX_INVERT = 0x20,
  LICE_FONT_FLAG_FX_MONO = 0x40,
  LICE_FONT_FLAG_FX_SHADOW = 0x80,   // not supported
  LICE_FONT_FLAG_FX_OUTLINE = 0x100, // not supported
  LICE_FONT_FLAG_OWNS_HFONT = 0x200,
  LICE_FONT_FLAG_FORCE_NATIVE = 0x400, // no native text here: the glyph path serves
};

// Text drawing flags.
enum : int {
  LICE_DT_CENTER = 1,
  LICE_DT_RIGHT = 2,
  LICE_DT_VCENTER = 4,
  LICE_DT_BOTTOM = 8,
  LICE_DT_SINGLELINE = 0x20,
  LICE_DT_NOCLIP = 0x100,
  LICE_DT_CALCRECT = 0x400,
  LICE_DT_USEFGALPHA = 0x40000000,
  LICE_DT_NEEDALPHA = int(0x80000000u),
};

struct LICE_TextRect {
  int left, top, right, bottom;
};

class LICE_IFont {
public:
  virtual ~LICE_IFont() = default;
  virtual void SetFromPlatformFont(LICE_PlatformFont* font, int flags) = 0;
  virtual LICE_pixel SetFontColor(LICE_pixel color) = 0;
  virtual LICE_pixel SetBackgroundColor(LICE_pixel color) = 0;
  virtual LICE_pixel SetOutlineColor(LICE_pixel color) = 0;
  virtual void SetBackgroundMode(int mode) = 0;
  virtual void SetBlend(int mode, float alpha) = 0;
  // Draws `text` (UTF-8, `length` bytes or -1 for NUL-terminated) into `rect`;
  // with LICE_DT_CALCRECT only sets rect's right and bottom to the extent.
  // Returns the text height in pixels.
  virtual int DrawText(LICE_IBitmap* bm, const char* text, int length, LICE_TextRect* rect,
                       int flags) = 0;
  virtual LICE_PlatformFont* PlatformFont() const = 0;
  virtual int LineHeight() const = 0;
};

class LICE_CachedFont : public LICE_IFont {
public:
  LICE_CachedFont();
  ~LICE_CachedFont() override;
  LICE_CachedFont(const LICE_CachedFont&) = delete;
  LICE_CachedFont& operator=(const LICE_CachedFont&) = delete;

  void SetFromPlatformFont(LICE_PlatformFont* font, int flags) override;
  LICE_pixel SetFontColor(LICE_pixel color) override;
  LICE_pixel SetBackgroundColor(LICE_pixel color) override;
  LICE_pixel SetOutlineColor(LICE_pixel color) override;
  // 1 transparent (default), 2 opaque (each glyph cell filled first).
  void SetBackgroundMode(int mode) override { backgroundMode = mode; }
  void SetBlend(int mode, float newAlpha) override {
    blendMode = mode;
    alpha = newAlpha;
  }
  int DrawText(LICE_IBitmap* bm, const char* text, int length, LICE_TextRect* rect,
               int flags) override;
  LICE_PlatformFont* PlatformFont() const override { return font; }
  int LineHeight() const override { return lineHeight; }
  void SetLineSpacing(int extra) { lineSpacing = extra; }

private:
  struct Glyph {
    int offset = 0; // offset + 1 into the coverage store; 0 not rendered, -1 empty
    int width = 0;  // coverage size
    int height = 0;
    int advance = 0; // pen advance in pixels
    int left = 0;    // coverage origin relative to the pen and the line top
    int top = 0;
    uint32_t code = 0;
  };
  void Clear();
  Glyph* FindGlyph(uint32_t code); // renders on first use; null without a font
  void RenderGlyph(Glyph& g);
  // Decodes the next character; advances `i`. LF/CR reported as themselves.
  static uint32_t NextChar(const unsigned char* s, int length, int& i);

  // A text decoded into characters (0 = line break) with its line widths and
  // extent in pixels.
  struct TextLayout {
    std::vector<uint32_t> chars;
    std::vector<int> lineWidths;
    int width = 0;
    int height = 0;
  };
  TextLayout Layout(const char* text, int length, bool singleLine);
  // Drawing limits in bitmap pixels, right and bottom exclusive.
  struct ClipBox {
    int x0, y0, x1, y1;
  };
  // Blends one glyph's coverage in the text colour at pen position (x, y) of
  // the line top; a256 is the blend weight 0..256.
  void BlendGlyph(LICE_IBitmap* bm, const Glyph& g, int x, int y, const ClipBox& clip,
                  int a256) const;

  LICE_pixel color = LICE_RGBA(0, 0, 0, 255);
  LICE_pixel background = LICE_pixel(-1);
  LICE_pixel outline = LICE_pixel(-1);
  int backgroundMode = 1;
  int blendMode = 0;
  float alpha = 1.0f;
  int flags = 0;
  int lineHeight = 0;
  int lineSpacing = 0;
  int ascent = 0;
  Glyph lowGlyphs[128];
  std::vector<Glyph> highGlyphs; // sorted by code
  std::vector<uint8_t> coverage;
  LICE_PlatformFont* font = nullptr;
};
