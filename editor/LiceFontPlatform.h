#pragma once
// What the cached font asks of the platform's font service: a font's line
// metrics, one character's 8-bit coverage, and text drawn natively where the
// platform draws text itself. FreeType on Linux (LiceFontLinux.cpp), GDI on
// Windows (LiceFontWin.cpp). User-interface thread: the platform's scratch
// bitmaps are shared.
#include "editor/LiceFont.h"

#include <cstdint>
#include <vector>

// Where a glyph's coverage lies relative to the pen position on the line top,
// and how far the pen moves, in pixels.
struct LICE_GlyphBox {
  int width = 0, height = 0;
  int advance = 0;
  int left = 0, top = 0;
};

// The colours of a native text draw.
struct LICE_PlatformTextColors {
  LICE_pixel text;       // packed A<<24 | R<<16 | G<<8 | B
  int backgroundMode;    // 1 transparent, 2 opaque
  LICE_pixel background; // used in opaque mode
};

// Line height (ascent + descent) and ascent in pixels; 0 without a font.
int LICE_PlatformFontLineHeight(const LICE_PlatformFont* font);
int LICE_PlatformFontAscent(const LICE_PlatformFont* font);

// Renders character `code`: `coverage` receives box.width x box.height bytes
// (row by row, 0..255). False when the glyph shows nothing; box.advance is
// still the pen advance then.
bool LICE_RenderPlatformGlyph(LICE_PlatformFont* font, uint32_t code,
                              std::vector<uint8_t>& coverage, LICE_GlyphBox& box);

// Draws (or with LICE_DT_CALCRECT measures) `text` through the platform's own
// text service, as LICE_IFont::DrawText describes, and stores the text height
// in `height`. False when the platform leaves this text to the glyph path
// (no native text, or a platform where it would not give the right pixels).
bool LICE_DrawPlatformText(LICE_PlatformFont* font, LICE_IBitmap* bm, const char* text, int length,
                           LICE_TextRect* rect, int flags, const LICE_PlatformTextColors& colors,
                           int* height);

// True when the process runs under Wine (the local machine's registry has the
// key "Software\Wine"); asked once, then remembered. Always false off Windows.
bool LICE_RunningUnderWine();
