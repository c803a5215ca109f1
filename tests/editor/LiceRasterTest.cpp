// Bitmaps, blits, fills and lines of the raster library.
#include "EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>

using edtest::MakeSolid;

namespace {

// kBlack is the background every test starts from; kInk is a colour no background pixel has, so
// counting it finds what was drawn.
constexpr LICE_pixel kBlack = LICE_RGBA(0, 0, 0, 255);
constexpr LICE_pixel kInk = LICE_RGBA(255, 10, 20, 255);

// Source whose pixel (x, y) encodes its position.
std::unique_ptr<LICE_MemBitmap> PositionCoded(int w, int h) {
  auto bm = std::make_unique<LICE_MemBitmap>(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      LICE_PutPixel(bm.get(), x, y, LICE_RGBA(unsigned(x + 1), unsigned(y + 1), 7, 255));
  return bm;
}

// A sorted set of coordinates lets drawn shapes be compared regardless of drawing order.
std::set<std::pair<int, int>> InkPixels(LICE_IBitmap* bm, LICE_pixel ink) {
  std::set<std::pair<int, int>> out;
  for (int y = 0; y < bm->Height(); ++y)
    for (int x = 0; x < bm->Width(); ++x)
      if (LICE_GetPixel(bm, x, y) == ink) out.insert({x, y});
  return out;
}

} // namespace

TEST(LiceBitmap, RowsAreAlignedAndSizesBehave) {
  LICE_MemBitmap bm(5, 3);
  EXPECT_EQ(bm.Width(), 5);
  // Rows are padded: width 5 gives a span of 8 pixels.
  EXPECT_EQ(bm.RowSpan(), 8);
  // Pixel memory starts on a 64-byte boundary.
  EXPECT_EQ(reinterpret_cast<uintptr_t>(bm.PixelPointer()) % 64, 0u);
  // SetSize answers false when the size is unchanged and true when it changes.
  EXPECT_FALSE(bm.SetSize(5, 3));
  EXPECT_TRUE(bm.SetSize(400, 300));
  EXPECT_EQ(bm.RowSpan(), 400);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(bm.PixelPointer()) % 64, 0u);
  // Zero and negative sizes free the pixels; drawing on them does nothing.
  EXPECT_TRUE(bm.SetSize(0, 10));
  EXPECT_EQ(bm.Width(), 0);
  EXPECT_EQ(bm.Height(), 0);
  EXPECT_EQ(bm.PixelPointer(), nullptr);
  bm.SetSize(-4, 7);
  EXPECT_EQ(bm.Width(), 0);
  LICE_MemBitmap other(3, 3);
  // These draws on a 0 x 0 bitmap only need to return without touching memory; nothing is
  // asserted.
  LICE_Blit(&bm, &other, 0, 0, nullptr, 1.0f, 0);
  LICE_Blit(&other, &bm, 0, 0, nullptr, 1.0f, 0);
  LICE_FillRect(&bm, 0, 0, 5, 5, kInk, 1.0f, 0);
  LICE_Line(&bm, 0, 0, 5, 5, kInk, 1.0f, 0, false);
  // A size too large to allocate leaves 0 x 0.
  EXPECT_TRUE(bm.SetSize(1 << 20, 1 << 20));
  EXPECT_EQ(bm.Width(), 0);

  LICE_SysBitmap sys(10, 10);
  // The system bitmap pads width 10 to a span of 12.
  EXPECT_EQ(sys.RowSpan(), 12);
  LICE_pixel* before = sys.PixelPointer();
  // Shrinking keeps both the buffer and the old span of 12, not a span for width 6.
  EXPECT_TRUE(sys.SetSize(6, 4)); // fits: keeps the allocation
  EXPECT_EQ(sys.PixelPointer(), before);
  EXPECT_EQ(sys.RowSpan(), 12);
  // Width 21 no longer fits, so the span grows to 24.
  EXPECT_TRUE(sys.SetSize(21, 2));
  EXPECT_EQ(sys.RowSpan(), 24);
}

TEST(LiceBlit, NegativeDestinationSkipsSourceStart) {
  auto src = PositionCoded(10, 4);
  // Each negative offset skips that many source columns or rows: dx = -5 copies source x 5..9 to
  // destination x 0..4.
  for (auto [dx, dy] : {std::pair{-5, 2}, std::pair{3, -2}, std::pair{-7, -3}}) {
    SCOPED_TRACE(testing::Message() << "dest " << dx << "," << dy);
    std::unique_ptr<LICE_MemBitmap> dst(MakeSolid(20, 10, kBlack));
    LICE_Blit(dst.get(), src.get(), dx, dy, nullptr, 1.0f, LICE_BLIT_MODE_COPY);
    // Only negative offsets shrink the copy; the positive ones still fit in the 20 x 10
    // destination.
    int copiedW = 10 + std::min(dx, 0), copiedH = 4 + std::min(dy, 0);
    int x0 = std::max(dx, 0), y0 = std::max(dy, 0);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x) {
        bool inside = x >= x0 && x < x0 + copiedW && y >= y0 && y < y0 + copiedH;
        // Outside the copied area the destination must stay black.
        LICE_pixel expect = inside ? LICE_GetPixel(src.get(), x - dx, y - dy) : kBlack;
        ASSERT_EQ(LICE_GetPixel(dst.get(), x, y), expect) << x << "," << y;
      }
  }
}

TEST(LiceBlit, SourceRectangleIsLimitedAndNegativeSourceShiftsDestination) {
  auto src = PositionCoded(10, 4);
  std::unique_ptr<LICE_MemBitmap> dst(MakeSolid(8, 8, kBlack));
  // Source rect starting 3 left of the source: destination moves right by 3
  // and the rectangle is cut at the source's right edge and the destination's.
  LICE_Rect r{-3, 1, 9, 2};
  // Traced: the rectangle starts at source x 0, destination x 4; six columns remain but the 8-wide
  // destination keeps x 4..7 from source x 0..3, and rows 1..2 map to destination rows 1..2.
  LICE_Blit(dst.get(), src.get(), 1, 1, &r, 1.0f, 0);
  EXPECT_EQ(LICE_GetPixel(dst.get(), 3, 1), kBlack);
  EXPECT_EQ(LICE_GetPixel(dst.get(), 4, 1), LICE_GetPixel(src.get(), 0, 1));
  EXPECT_EQ(LICE_GetPixel(dst.get(), 7, 2), LICE_GetPixel(src.get(), 3, 2));
  EXPECT_EQ(LICE_GetPixel(dst.get(), 4, 3), kBlack);
  // Entirely outside, alpha 0 and missing bitmaps draw nothing.
  std::unique_ptr<LICE_MemBitmap> untouched(MakeSolid(8, 8, kBlack));
  // x 8 starts at the destination's right edge and x -10 ends at its left edge, so neither
  // overlaps.
  LICE_Blit(untouched.get(), src.get(), 8, 0, nullptr, 1.0f, 0);
  LICE_Blit(untouched.get(), src.get(), -10, 0, nullptr, 1.0f, 0);
  LICE_Blit(untouched.get(), src.get(), 0, 0, nullptr, 0.0f, 0);
  LICE_Blit(untouched.get(), nullptr, 0, 0, nullptr, 1.0f, 0);
  LICE_Blit(nullptr, src.get(), 0, 0, nullptr, 1.0f, 0);
  // All 64 pixels must still be black.
  EXPECT_EQ(InkPixels(untouched.get(), kBlack).size(), 64u);
}

// Source alpha blending: (source alpha, weight) against a destination of
// known colour and alpha.
struct AlphaCase {
  int a;
  float weight;
};

class LiceBlitAlpha : public testing::TestWithParam<AlphaCase> {};

// Traced for a 128, weight 0.5: w256 128, h = 128 * 129 / 256 = 64; blue 10 + 245 * 192 / 256 =
// 193, alpha 100 + 64 = 164.
TEST_P(LiceBlitAlpha, FollowsTheBlendFormula) {
  const AlphaCase c = GetParam();
  // LICE_RGBA(200, 100, 10) is stored B 10, G 100, R 200, hence this order.
  const int s[3] = {10, 100, 200}; // B, G, R of the source
  const int d[3] = {255, 255, 255};
  const int dA = 100;
  std::unique_ptr<LICE_MemBitmap> src(MakeSolid(2, 1, LICE_RGBA(200, 100, 10, unsigned(c.a))));
  std::unique_ptr<LICE_MemBitmap> dst(MakeSolid(2, 1, LICE_RGBA(255, 255, 255, dA)));
  LICE_Blit(dst.get(), src.get(), 0, 0, nullptr, c.weight, LICE_BLIT_USE_ALPHA);
  const uint8_t* p = reinterpret_cast<const uint8_t*>(LICE_PixelAt(dst.get(), 0, 0));
  // Zero source alpha must leave the destination untouched at any weight.
  if (c.a == 0) {
    EXPECT_EQ(LICE_GetPixel(dst.get(), 0, 0), LICE_RGBA(255, 255, 255, dA));
    return;
  }
  if (c.weight >= 1.0f) {
    for (int ch = 0; ch < 3; ++ch) {
      // At full weight a 128 gives blue 10 + 245 * 127 / 256 = 131; integer division truncates.
      int expect = c.a == 255 ? s[ch] : s[ch] + ((d[ch] - s[ch]) * (255 - c.a)) / 256;
      EXPECT_EQ(p[ch], expect) << "channel " << ch;
    }
    // Alpha adds up and saturates at 255: 100 + 128 = 228.
    EXPECT_EQ(p[3], c.a == 255 ? 255 : std::min(255, dA + c.a));
  } else {
    int w256 = int(c.weight * 256), h = w256 * (c.a + 1) / 256;
    for (int ch = 0; ch < 3; ++ch)
      EXPECT_EQ(p[ch], s[ch] + ((d[ch] - s[ch]) * (256 - h)) / 256) << "channel " << ch;
    EXPECT_EQ(p[3], std::min(255, dA + h));
  }
}

// Every combination of alpha 0, 128, 255 with weight 1, 0.5, 0.25.
INSTANTIATE_TEST_SUITE_P(Table, LiceBlitAlpha,
                         testing::Values(AlphaCase{0, 1.0f}, AlphaCase{128, 1.0f},
                                         AlphaCase{255, 1.0f}, AlphaCase{0, 0.5f},
                                         AlphaCase{128, 0.5f}, AlphaCase{255, 0.5f},
                                         AlphaCase{0, 0.25f}, AlphaCase{128, 0.25f},
                                         AlphaCase{255, 0.25f}));

TEST(LiceBlit, HalfTransparentOverWhiteKnownValues) {
  // s + (255 - s) * 127 / 256, rounded toward zero: 0 -> 126, 100 -> 176, 200 -> 227.
  std::unique_ptr<LICE_MemBitmap> src(MakeSolid(1, 1, LICE_RGBA(200, 100, 0, 128)));
  std::unique_ptr<LICE_MemBitmap> dst(MakeSolid(1, 1, LICE_RGBA(255, 255, 255, 255)));
  LICE_Blit(dst.get(), src.get(), 0, 0, nullptr, 1.0f, LICE_BLIT_USE_ALPHA);
  EXPECT_EQ(LICE_GetPixel(dst.get(), 0, 0), LICE_RGBA(227, 176, 126, 255));
  // Opaque source at weight 0.25 over white: h = 64, 200 + 55 * 192 / 256 = 241.
  std::unique_ptr<LICE_MemBitmap> opaque(MakeSolid(1, 1, LICE_RGBA(200, 0, 0, 255)));
  // Destination alpha 0 makes the resulting alpha equal h.
  LICE_Clear(dst.get(), LICE_RGBA(255, 255, 255, 0));
  LICE_Blit(dst.get(), opaque.get(), 0, 0, nullptr, 0.25f, LICE_BLIT_USE_ALPHA);
  // Weight 0.25 gives w256 64 and h 64; green and blue are 0 + 255 * 192 / 256 = 191.
  EXPECT_EQ(LICE_GetPixel(dst.get(), 0, 0), LICE_RGBA(241, 191, 191, 64));
}

TEST(LiceFill, ClipsBlendsAndSkipsTransparent) {
  std::unique_ptr<LICE_MemBitmap> bm(MakeSolid(6, 6, kBlack));
  // The rectangle x -2..1, y 4..13 is clipped to x 0..1, y 4..5 in the 6 x 6 bitmap.
  LICE_FillRect(bm.get(), -2, 4, 4, 10, kInk, 1.0f, 0);
  EXPECT_EQ(InkPixels(bm.get(), kInk).size(), 4u); // x 0..1, y 4..5
  EXPECT_EQ(LICE_GetPixel(bm.get(), 1, 5), kInk);
  EXPECT_EQ(LICE_GetPixel(bm.get(), 2, 5), kBlack);
  // Half weight moves each channel half way.
  LICE_Clear(bm.get(), kBlack);
  // 200, 100, 50 at weight 0.5 over black become 100, 50, 25.
  LICE_FillRect(bm.get(), 0, 0, 1, 1, LICE_RGBA(200, 100, 50, 255), 0.5f, 0);
  EXPECT_EQ(LICE_GetPixel(bm.get(), 0, 0), LICE_RGBA(100, 50, 25, 255));
  // With source alpha, the colour's alpha scales the weight: 0 draws nothing.
  LICE_Clear(bm.get(), kBlack);
  // Zero alpha, zero width and zero weight each draw nothing, so all 36 pixels stay black.
  LICE_FillRect(bm.get(), 0, 0, 6, 6, LICE_RGBA(255, 255, 255, 0), 1.0f, LICE_BLIT_USE_ALPHA);
  LICE_FillRect(bm.get(), 0, 0, 0, 6, kInk, 1.0f, 0);
  LICE_FillRect(bm.get(), 0, 0, 6, 6, kInk, 0.0f, 0);
  EXPECT_EQ(InkPixels(bm.get(), kBlack).size(), 36u);
  // Alpha 128 halves the weight over black: red about 100.
  LICE_FillRect(bm.get(), 0, 0, 1, 1, LICE_RGBA(200, 200, 200, 128), 1.0f, LICE_BLIT_USE_ALPHA);
  EXPECT_NEAR(double(LICE_GETR(LICE_GetPixel(bm.get(), 0, 0))), 100.0, 1.0);
}

TEST(LiceLine, AxisAlignedAndDiagonalIncludeBothEnds) {
  struct Case {
    int x1, y1, x2, y2;
    std::set<std::pair<int, int>> expect;
  };
  // Ends are given in either direction; both are drawn, and the last case's start x -3 is clipped,
  // leaving x 0..2.
  const Case cases[] = {
      {3, 9, 3, 2, {{3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7}, {3, 8}, {3, 9}}},
      {6, 1, 2, 1, {{2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}}},
      {5, 5, 1, 1, {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}}},
      {1, 6, 4, 3, {{1, 6}, {2, 5}, {3, 4}, {4, 3}}},
      {-3, 4, 2, 4, {{0, 4}, {1, 4}, {2, 4}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2);
    std::unique_ptr<LICE_MemBitmap> bm(MakeSolid(12, 12, kBlack));
    LICE_Line(bm.get(), c.x1, c.y1, c.x2, c.y2, kInk, 1.0f, 0, false);
    EXPECT_EQ(InkPixels(bm.get(), kInk), c.expect);
  }
}

// One pixel per step of the longer axis: (1,2) to (30,11) has dx 29, dy 9, so 30 pixels, one per
// column.
TEST(LiceLine, GeneralLinesStepAlongTheLongerAxis) {
  const int ends[][4] = {{1, 2, 30, 11}, {30, 11, 1, 2}, {4, 28, 9, 1},
                         {9, 1, 4, 28},  {0, 0, 31, 1},  {2, 30, 29, 27}};
  for (const auto& e : ends) {
    SCOPED_TRACE(testing::Message() << e[0] << "," << e[1] << " -> " << e[2] << "," << e[3]);
    std::unique_ptr<LICE_MemBitmap> bm(MakeSolid(32, 32, kBlack));
    LICE_Line(bm.get(), e[0], e[1], e[2], e[3], kInk, 1.0f, 0, false);
    auto px = InkPixels(bm.get(), kInk);
    int dx = std::abs(e[2] - e[0]), dy = std::abs(e[3] - e[1]);
    bool xMajor = dx >= dy;
    ASSERT_EQ(int(px.size()), std::max(dx, dy) + 1);
    EXPECT_TRUE(px.count({e[0], e[1]}));
    EXPECT_TRUE(px.count({e[2], e[3]}));
    std::set<int> majors;
    for (auto [x, y] : px) {
      majors.insert(xMajor ? x : y);
      // Each pixel lies within a pixel of the ideal line.
      double t = xMajor ? double(x - e[0]) / (e[2] - e[0]) : double(y - e[1]) / (e[3] - e[1]);
      double ideal = xMajor ? e[1] + t * (e[3] - e[1]) : e[0] + t * (e[2] - e[0]);
      EXPECT_LE(std::fabs((xMajor ? y : x) - ideal), 1.0);
    }
    // As many distinct major coordinates as pixels means no step was drawn twice or skipped.
    EXPECT_EQ(int(majors.size()), std::max(dx, dy) + 1); // one pixel per step
    // Reversing the ends touches the same pixels.
    std::unique_ptr<LICE_MemBitmap> rev(MakeSolid(32, 32, kBlack));
    LICE_Line(rev.get(), e[2], e[3], e[0], e[1], kInk, 1.0f, 0, false);
    EXPECT_EQ(InkPixels(rev.get(), kInk), px);
  }
}

TEST(LiceLine, ClippedAndOutsideSegments) {
  std::unique_ptr<LICE_MemBitmap> bm(MakeSolid(16, 16, kBlack));
  // Both segments lie wholly outside the 16 x 16 bitmap.
  LICE_Line(bm.get(), 20, 20, 40, 31, kInk, 1.0f, 0, false);
  LICE_Line(bm.get(), -5, -1, -1, -9, kInk, 1.0f, 0, false);
  EXPECT_TRUE(InkPixels(bm.get(), kInk).empty());
  // Crossing the bitmap from far outside: the visible part only, no runaway.
  LICE_Line(bm.get(), -2000000000, -1000000000, 2000000000, 1000000000, kInk, 1.0f, 0, false);
  auto px = InkPixels(bm.get(), kInk);
  EXPECT_GE(px.size(), 14u);
  EXPECT_LE(px.size(), 17u);
  for (auto [x, y] : px)
    EXPECT_NEAR(y, 0.5 * x, 1.0);
  // Copy mode writes the packed colour including its alpha byte.
  LICE_Clear(bm.get(), kBlack);
  // Mode 0 writes the packed value, alpha 40 included, rather than blending.
  LICE_Line(bm.get(), 0, 0, 0, 3, LICE_RGBA(1, 2, 3, 40), 1.0f, 0, false);
  EXPECT_EQ(LICE_GetPixel(bm.get(), 0, 3), LICE_RGBA(1, 2, 3, 40));
}
