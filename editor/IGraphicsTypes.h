/*
 * Defines the plain value types passed between the surface and its controls. Rect treats all-zero
 * as the empty sentinel in every test. Color holds ARGB components and packs them for the raster
 * library. TextStyle keeps a fixed face buffer plus a cached font pointer that is dropped whenever
 * the face changes. BitmapStrip describes equal frames laid out in one bitmap. MouseMods and
 * BlendMode are small flag and parameter holders.
 */
#pragma once
// Value types shared by the surface and the controls. Coordinates are editor
// pixels; rectangles exclude their right and bottom edges.
#include <algorithm>
#include <cstdint>

class LICE_IBitmap;
class LICE_CachedFont;

struct Rect {
  int32_t L = 0, T = 0, R = 0, B = 0;

  Rect() = default;
  Rect(int32_t l, int32_t t, int32_t r, int32_t b) : L(l), T(t), R(r), B(b) {}

  // All four values 0: intersects nothing, contains nothing, vanishes in a union.
  bool Empty() const { return L == 0 && T == 0 && R == 0 && B == 0; }
  int W() const { return R - L; }
  int H() const { return B - T; }
  bool operator==(const Rect& o) const { return L == o.L && T == o.T && R == o.R && B == o.B; }
  bool operator!=(const Rect& o) const { return !(*this == o); }
  // Rectangles are half-open: Rect(0,0,10,10) contains (9,9) but not (10,10). A non-zero rect such
  // as (5,5,5,5) is not Empty, yet it contains no point.
  bool Contains(int x, int y) const { return !Empty() && x >= L && x < R && y >= T && y < B; }
  bool Intersects(const Rect& o) const {
    // The comparisons are strict, so rects that only share an edge do not intersect. For
    // (0,0,10,10) against (10,0,20,10), the test o.L < R becomes 10 < 10, which is false.
    return !Empty() && !o.Empty() && L < o.R && o.L < R && T < o.B && o.T < B;
  }
  // Overlap; the empty rectangle when there is none.
  Rect Intersect(const Rect& o) const {
    // Example: (0,0,10,10) intersected with (5,5,20,20) gives (5,5,10,10).
    if (!Intersects(o)) return Rect();
    return Rect(std::max(L, o.L), std::max(T, o.T), std::min(R, o.R), std::min(B, o.B));
  }
  Rect Union(const Rect& o) const {
    // Because the empty rect acts as an identity, a dirty area can be built up starting from
    // Rect().
    if (Empty()) return o;
    if (o.Empty()) return *this;
    // The union is the bounding box, so it covers any gap between the two. For example,
    // (0,0,10,10) and (20,20,30,30) give (0,0,30,30).
    return Rect(std::min(L, o.L), std::min(T, o.T), std::max(R, o.R), std::max(B, o.B));
  }
};

struct Color {
  int32_t A = 255, R = 0, G = 0, B = 0;
  Color() = default;
  Color(int32_t a, int32_t r, int32_t g, int32_t b) : A(a), R(r), G(g), B(b) {}
  bool operator==(const Color& o) const { return A == o.A && R == o.R && G == o.G && B == o.B; }
  bool operator!=(const Color& o) const { return !(*this == o); }
  // A<<24 | R<<16 | G<<8 | B for the raster library.
  uint32_t Packed() const {
    // Each component is masked to its low 8 bits, so out-of-range values wrap; 256 becomes 0.
    // Color(255,255,0,0) packs to 0xFFFF0000.
    return (uint32_t(A & 0xFF) << 24) | (uint32_t(R & 0xFF) << 16) | (uint32_t(G & 0xFF) << 8) |
           uint32_t(B & 0xFF);
  }
};

struct TextStyle {
  enum EStyle { kStyleNormal = 0, kStyleBold = 1, kStyleItalic = 2 };
  enum EAlign { kAlignNear = 0, kAlignCenter = 1, kAlignFar = 2 };
  enum EQuality {
    kQualityDefault = 0,
    kQualityNonAntiAliased = 1,
    kQualityAntiAliased = 2,
    kQualityClearType = 3
  };
  static constexpr int kFaceSize = 32;

  // The buffer holds 31 characters plus a terminator, and SetFace enforces that limit.
  char face[kFaceSize] = "Verdana";
  int32_t size = 12;
  Color color{255, 0, 0, 0};
  Color textEntryBackground{255, 255, 255, 255};
  Color textEntryForeground{255, 0, 0, 0};
  int32_t style = kStyleNormal;
  int32_t align = kAlignCenter;
  int32_t orientation = 0; // degrees
  int32_t quality = kQualityDefault;
  // Any code that changes the face must clear this pointer so the font is looked up again. SetFace
  // does that.
  LICE_CachedFont* cachedFont = nullptr; // not owned; set on first use

  TextStyle() = default;
  TextStyle(int32_t sizePx, const Color& textColor, const char* faceName = "Verdana",
            int32_t styleKind = kStyleNormal, int32_t alignment = kAlignCenter,
            int32_t orientationDeg = 0, int32_t qualityKind = kQualityDefault)
      : size(sizePx), color(textColor), style(styleKind), align(alignment),
        orientation(orientationDeg), quality(qualityKind) {
    // The face goes through SetFace so that long names are cut and the cached font is reset.
    SetFace(faceName);
  }
  void SetFace(const char* name) {
    int i = 0;
    // Copying stops at the terminator or after 31 bytes. A 40-character name keeps its first 31,
    // and a null name leaves the face empty.
    for (; name && name[i] && i < kFaceSize - 1; ++i)
      face[i] = name[i];
    face[i] = 0;
    // The old font belongs to the previous face, so it is forgotten and fetched again on first
    // use.
    cachedFont = nullptr;
  }
};

struct BitmapStrip {
  LICE_IBitmap* bitmap = nullptr; // not owned (the image cache owns it)
  int W = 0, H = 0;               // whole image
  int N = 1;                      // frames, at least 1
  bool framesAreHorizontal = false;

  BitmapStrip() = default;
  BitmapStrip(LICE_IBitmap* bm, int w, int h, int n = 1, bool horizontal = false)
      : bitmap(bm), W(w), H(h), N(n < 1 ? 1 : n), framesAreHorizontal(horizontal) {}
  // Integer division drops any remainder: W=100 with N=3 gives frames 33 wide, and the last pixel
  // column is unused.
  int FrameWidth() const { return framesAreHorizontal ? W / N : W; }
  int FrameHeight() const { return framesAreHorizontal ? H : H / N; }
};

struct MouseMods {
  // ModsOf fills these from the left button, right button, shift, control and alt states, in that
  // order.
  bool L = false, R = false, S = false, C = false, A = false;
  MouseMods() = default;
  MouseMods(bool l, bool r = false, bool s = false, bool c = false, bool a = false)
      : L(l), R(r), S(s), C(c), A(a) {}
};

struct BlendMode {
  enum EKind { kBlendNone = 0, kBlendClobber = 1, kBlendAdd = 2, kBlendColorDodge = 3 };
  int32_t kind = kBlendNone;
  float weight = 1.0f;
  BlendMode() = default;
  // The weight defaults to 1 when only a kind is given.
  BlendMode(int32_t k, float w = 1.0f) : kind(k), weight(w) {}
};
