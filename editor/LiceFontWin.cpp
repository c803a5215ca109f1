// The font service on Windows: GDI fonts. Glyphs are drawn white on black
// into a process-wide scratch section and their red bytes taken as coverage;
// text may also be drawn natively by DrawTextW (not under Wine, whose GDI
// text differs from the glyph path's pixels).
#include "editor/LiceFontPlatform.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

// A GDI font handle with metrics measured once at creation; LICE_DestroyPlatformFont deletes the
// handle.
struct LICE_PlatformFont {
  HFONT font = nullptr;
  int lineHeight = 0; // text metrics height (ascent + descent)
  int ascent = 0;
};

namespace {

// A top-down 32-bit DIB section selected into its own memory device context,
// grown on demand; process-wide, released when the module unloads.
class ScratchSection {
public:
  // The section is process-wide, so its DC and bitmap are freed only when the static is destroyed
  // at module unload.
  ~ScratchSection() { Release(); }
  // Makes the section at least width x height; false when it cannot.
  bool Reserve(int w, int h) {
    // The section only grows. A 40x40 request after a 256x256 section was made keeps the 256x256
    // one and returns at once.
    if (dc && w <= width && h <= height) return true;
    // Taking the larger of old and new sizes in each dimension means that a tall request followed
    // by a wide one still leaves room for both.
    w = std::max(w, width);
    h = std::max(h, height);
    // The old DC and section are freed before new ones are made, so only one pair exists at a
    // time.
    Release();
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A negative height gives a top-down DIB, so Row(0) is the top scan line.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    dc = CreateCompatibleDC(nullptr);
    void* p = nullptr;
    section = dc ? CreateDIBSection(dc, &info, DIB_RGB_COLORS, &p, nullptr, 0) : nullptr;
    // On failure everything is released and width and height return to 0, so the next Reserve
    // tries again from scratch.
    if (!section || !p) {
      Release();
      return false;
    }
    SelectObject(dc, section);
    bits = static_cast<uint32_t*>(p);
    width = w;
    height = h;
    return true;
  }
  HDC Dc() const { return dc; }
  // 32-bit DIB rows need no padding, so the row stride is exactly width pixels.
  uint32_t* Row(int y) const { return bits + size_t(y) * size_t(width); }

private:
  // The DC is deleted before the section so that the section is no longer selected anywhere when
  // it is deleted.
  void Release() {
    if (dc) DeleteDC(dc);
    if (section) DeleteObject(section);
    dc = nullptr;
    section = nullptr;
    bits = nullptr;
    width = height = 0;
  }
  HDC dc = nullptr;
  HBITMAP section = nullptr;
  uint32_t* bits = nullptr;
  int width = 0, height = 0;
};

// A single mutex guards both scratch sections and the GDI state selected into them.
std::mutex& ScratchMutex() {
  static std::mutex m;
  return m;
}

// Glyph rendering: white text on an opaque black background.
ScratchSection& GlyphScratch() {
  static ScratchSection s;
  return s;
}

// Native text without a destination context: drawn here, then copied back.
ScratchSection& TextScratch() {
  static ScratchSection s;
  return s;
}

// A length of -1 means the text is NUL-terminated. It is measured with strlen here.
std::wstring Widen(const char* text, int length) {
  if (!text) return std::wstring();
  if (length < 0) length = int(std::strlen(text));
  if (length == 0) return std::wstring();
  const int n = MultiByteToWideChar(CP_UTF8, 0, text, length, nullptr, 0);
  // If the UTF-8 conversion yields no characters, each byte becomes the code point of the same
  // value, so 0xE9 becomes U+00E9.
  if (n <= 0) { // not UTF-8: every byte stands for itself
    std::wstring bytes;
    for (int i = 0; i < length; ++i)
      bytes.push_back(wchar_t(static_cast<unsigned char>(text[i])));
    return bytes;
  }
  std::wstring wide(size_t(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, length, wide.data(), n);
  return wide;
}

// GDI colours have no alpha channel, so the alpha of the packed pixel is dropped.
COLORREF ColorRef(LICE_pixel c) {
  return RGB(LICE_GETR(c), LICE_GETG(c), LICE_GETB(c));
}

// Unknown quality values fall back to DEFAULT_QUALITY.
DWORD QualityOf(int quality) {
  switch (quality) {
  case LICE_FONT_QUALITY_MONO:
    return NONANTIALIASED_QUALITY;
  case LICE_FONT_QUALITY_AA:
    return ANTIALIASED_QUALITY;
  case LICE_FONT_QUALITY_CLEARTYPE:
    return CLEARTYPE_QUALITY;
  default:
    return DEFAULT_QUALITY;
  }
}

} // namespace

bool LICE_RunningUnderWine() {
  // The registry is checked on the first call only. Later calls return the cached result.
  static const bool underWine = [] {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Wine", 0, KEY_READ, &key) != ERROR_SUCCESS)
      return false;
    RegCloseKey(key);
    return true;
  }();
  return underWine;
}

void LICE_InitFontSystem() {}

LICE_PlatformFont* LICE_CreatePlatformFont(const char* face, int height, int escapement, int weight,
                                           bool italic, int quality) {
  // Heights outside 1..2048 are rejected before any GDI object is created.
  if (height <= 0 || height > 2048) return nullptr;
  const std::wstring name = Widen(face && face[0] ? face : "Verdana", -1);
  LOGFONTW spec{};
  spec.lfHeight = height; // positive: cell height
  spec.lfEscapement = escapement;
  spec.lfOrientation = escapement;
  spec.lfWeight = weight;
  spec.lfItalic = italic ? TRUE : FALSE;
  spec.lfCharSet = DEFAULT_CHARSET;
  spec.lfOutPrecision = OUT_DEFAULT_PRECIS;
  spec.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  spec.lfQuality = BYTE(QualityOf(quality));
  spec.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  // At most LF_FACESIZE-1 characters are copied. Because spec is zero-initialised, the name stays
  // terminated and longer names are cut short.
  wcsncpy(spec.lfFaceName, name.c_str(), LF_FACESIZE - 1);
  HFONT font = CreateFontIndirectW(&spec);
  if (!font) return nullptr;
  TEXTMETRICW metrics{};
  bool measured = false;
  // The metrics are read through a temporary memory DC. The previous object is selected back
  // before the DC is deleted.
  if (HDC dc = CreateCompatibleDC(nullptr)) {
    HGDIOBJ old = SelectObject(dc, font);
    measured = GetTextMetricsW(dc, &metrics) != 0;
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  // If measuring fails or allocation fails, the font handle is deleted so nothing leaks.
  auto* f = measured ? new (std::nothrow) LICE_PlatformFont : nullptr;
  if (!f) {
    DeleteObject(font);
    return nullptr;
  }
  f->font = font;
  f->lineHeight = std::max(1, int(metrics.tmHeight));
  f->ascent = int(metrics.tmAscent);
  return f;
}

void LICE_DestroyPlatformFont(LICE_PlatformFont* font) {
  if (!font) return;
  if (font->font) DeleteObject(font->font);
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
  // A code above 0xFFFF cannot fit in the single wchar_t drawn below, so it is refused.
  if (!font || !font->font || code > 0xFFFF) return false;
  std::lock_guard<std::mutex> lock(ScratchMutex());
  ScratchSection& scratch = GlyphScratch();
  const int lineHeight = font->lineHeight;
  // The section is reserved at a minimum of 256x256 so that most glyphs fit without the section
  // being recreated.
  if (!scratch.Reserve(std::max(256, lineHeight), std::max(256, lineHeight))) return false;
  HDC dc = scratch.Dc();
  HGDIOBJ old = SelectObject(dc, font->font);
  const wchar_t ch = wchar_t(code);
  SIZE size{};
  GetTextExtentPoint32W(dc, &ch, 1, &size);
  // The advance is the GDI extent of the character alone. Kerning with its neighbours is not taken
  // into account.
  box.advance = int(size.cx);
  // Capitals get two more columns for the slant of italic faces.
  const int w = int(size.cx) + ((code >= 'A' && code <= 'Z') ? 2 : 0);
  const int h = lineHeight;
  bool drawn = false;
  if (size.cx > 0 && h > 0 && scratch.Reserve(w, h)) {
    // Reserve may have replaced the DC, so it is fetched again and the font selected into the new
    // one.
    dc = scratch.Dc();
    SelectObject(dc, font->font);
    RECT cell{0, 0, w, h};
    // The cell is cleared to black before white text is drawn, so the red byte gives the coverage
    // directly: a fully covered pixel reads 255 and an empty one reads 0.
    PatBlt(dc, 0, 0, w, h, BLACKNESS);
    SetTextColor(dc, RGB(255, 255, 255));
    SetBkColor(dc, RGB(0, 0, 0));
    SetBkMode(dc, OPAQUE);
    DrawTextW(dc, &ch, 1, &cell, DT_SINGLELINE | DT_NOPREFIX | DT_LEFT | DT_TOP | DT_NOCLIP);
    // GDI may batch its drawing, so the batch is flushed before the DIB bits are read.
    GdiFlush();
    coverage.resize(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y) {
      const uint32_t* row = scratch.Row(y);
      for (int x = 0; x < w; ++x)
        coverage[size_t(y) * size_t(w) + size_t(x)] = uint8_t(LICE_GETR(row[x]));
    }
    // The box keeps left and top at 0 because the cell is drawn from the pen position at the line
    // top.
    box.width = w;
    box.height = h;
    drawn = true;
  }
  SelectObject(dc, old);
  return drawn;
}

bool LICE_DrawPlatformText(LICE_PlatformFont* font, LICE_IBitmap* bm, const char* text, int length,
                           LICE_TextRect* rect, int flags, const LICE_PlatformTextColors& colors,
                           int* height) {
  // Returning false sends the text to the glyph path, which is always the case under Wine.
  if (!font || !font->font || !text || !rect || LICE_RunningUnderWine()) return false;
  const bool measure = (flags & LICE_DT_CALCRECT) != 0;
  if (!measure && (!bm || bm->Width() <= 0 || bm->Height() <= 0 || !bm->PixelPointer()))
    return false;
  const std::wstring wide = Widen(text, length);
  // The drawing flags share their values with DrawText's.
  const UINT format = UINT(flags & 0xFFFF) | DT_NOPREFIX;
  std::lock_guard<std::mutex> lock(ScratchMutex());
  ScratchSection& scratch = TextScratch();
  // A measurement needs no pixels, so a 1x1 section is enough for it.
  const int w = measure ? 1 : bm->Width(), h = measure ? 1 : bm->Height();
  if (!scratch.Reserve(w, h)) return false;
  HDC dc = scratch.Dc();
  HGDIOBJ old = SelectObject(dc, font->font);
  RECT r{rect->left, rect->top, rect->right, rect->bottom};
  if (measure) {
    *height = DrawTextW(dc, wide.c_str(), int(wide.size()), &r, format);
    rect->right = r.right;
    rect->bottom = r.bottom;
    SelectObject(dc, old);
    return true;
  }
  // The destination pixels are copied in first, so that transparent mode draws the text over the
  // bitmap's existing contents.
  for (int y = 0; y < h; ++y)
    std::memcpy(scratch.Row(y), LICE_PixelAt(bm, 0, y), size_t(w) * 4);
  SetTextColor(dc, ColorRef(colors.text));
  SetBkMode(dc, colors.backgroundMode == 2 ? OPAQUE : TRANSPARENT);
  if (colors.backgroundMode == 2) SetBkColor(dc, ColorRef(colors.background));
  *height = DrawTextW(dc, wide.c_str(), int(wide.size()), &r, format);
  GdiFlush();
  // GDI leaves alpha undefined: every pixel keeps the alpha it had.
  for (int y = 0; y < h; ++y) {
    LICE_pixel* d = LICE_PixelAt(bm, 0, y);
    const uint32_t* s = scratch.Row(y);
    for (int x = 0; x < w; ++x)
      d[x] = (d[x] & 0xFF000000u) | (s[x] & 0x00FFFFFFu);
  }
  SelectObject(dc, old);
  return true;
}
