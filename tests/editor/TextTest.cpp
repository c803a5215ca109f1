// Text through the surface: fonts from the cache, measuring, alignment,
// UTF-8 handling and failure to find a font.
#include "EditorTestSupport.h"
#include "editor/LiceFont.h"

#include <gtest/gtest.h>

#include <memory>

using namespace edtest;

namespace {

// Opaque black background; any other pixel counts as ink.
constexpr LICE_pixel kBlack = LICE_RGBA(0, 0, 0, 255);

struct InkBox {
  // l and t start far out and r and b at -1, so the first ink pixel sets all four; r and b are
  // exclusive.
  int l = 1 << 30, t = 1 << 30, r = -1, b = -1, count = 0;
  bool Empty() const { return count == 0; }
};

// Scans the area row by row and grows the box around every pixel that is not black.
InkBox FindInk(HeadlessGraphics& g, const Rect& area) {
  InkBox box;
  for (int y = area.T; y < area.B; ++y)
    for (int x = area.L; x < area.R; ++x)
      if (g.Pixel(x, y) != kBlack) {
        box.l = std::min(box.l, x);
        box.t = std::min(box.t, y);
        box.r = std::max(box.r, x + 1);
        box.b = std::max(box.b, y + 1);
        ++box.count;
      }
  return box;
}

// A 300 x 60 surface with an opaque black background (image number 9001).
class TextSurface : public testing::Test {
protected:
  // Image 9001 paints the whole surface black before any text.
  void SetUp() override { g.AddBackground(LoadSynthetic(g, 9001, MakeSolid(300, 60, kBlack), 1)); }
  // Adds white text of size 13 in (50,10)-(250,40); alignment, quality and face vary per test.
  ITextControl* AddText(const char* text, int align, int quality = 0, const char* face = "Arial") {
    TextStyle style(13, Color(255, 255, 255, 255), face, TextStyle::kStyleNormal, align, 0,
                    quality);
    auto* c = new ITextControl(nullptr, Rect(50, 10, 250, 40), style, text);
    g.AddControl(c);
    return c;
  }
  HeadlessGraphics g{nullptr, 300, 60};
};

} // namespace

TEST_F(TextSurface, MeasureRewritesTheRectangleByAlignment) {
  TextStyle style(13, Color(255, 255, 255, 255), "Arial");
  for (int align : {0, 1, 2}) {
    SCOPED_TRACE(align);
    style.align = align;
    // The span 100..301 is 201 wide; its midpoint (100 + 301) / 2 is 200 in integer division.
    Rect r(100, 10, 301, 30);
    // MeasureText replaces r with the text's box: the top stays, the left stays for align 0, the
    // right stays for 2, and for 1 the box is centred on the old midpoint.
    ASSERT_TRUE(g.MeasureText(style, "Cutoff 250 Hz", r));
    int w = r.W(), h = r.H();
    EXPECT_GT(w, 40);
    EXPECT_LT(w, 120);
    EXPECT_GE(h, 12);
    EXPECT_LE(h, 17);
    EXPECT_EQ(r.T, 10);
    if (align == 0) {
      EXPECT_EQ(r.L, 100);
    } else if (align == 1) {
      EXPECT_EQ(r.L, (100 + 301) / 2 - w / 2);
    } else {
      EXPECT_EQ(r.R, 301);
    }
  }
  // Longer text is wider; a second line adds a line height.
  Rect a(0, 0, 10, 10), b(0, 0, 10, 10), two(0, 0, 10, 10);
  style.align = 0;
  g.MeasureText(style, "ab", a);
  g.MeasureText(style, "abab", b);
  g.MeasureText(style, "ab\nab", two);
  EXPECT_GT(b.W(), a.W());
  // "ab\nab" is as wide as its widest line and exactly two line heights tall.
  EXPECT_EQ(two.W(), a.W());
  EXPECT_EQ(two.H(), 2 * a.H());
}

TEST_F(TextSurface, DrawsInTheThreeAlignments) {
  ITextControl* t = AddText("Level", TextStyle::kAlignNear);
  const Rect rect = t->GetRect();
  int centres[3];
  for (int align : {0, 1, 2}) {
    SCOPED_TRACE(align);
    // The style is changed through the returned reference, and each DrawAll redraws with the new
    // alignment.
    t->GetTextStyle().align = align;
    ASSERT_TRUE(g.DrawAll());
    InkBox ink = FindInk(g, Rect(0, 0, 300, 60));
    ASSERT_FALSE(ink.Empty());
    EXPECT_GE(ink.t, rect.T);
    // The ink starts at the rectangle's top and fits in one 17-pixel line, so text is top-aligned.
    EXPECT_LE(ink.b, rect.T + 17);
    if (align == 0) {
      EXPECT_NEAR(ink.l, rect.L, 2);
    } else if (align == 2) {
      EXPECT_NEAR(ink.r, rect.R, 2);
    } else {
      EXPECT_NEAR((ink.l + ink.r) / 2.0, (rect.L + rect.R) / 2.0, 2.0);
    }
    centres[align] = (ink.l + ink.r) / 2;
  }
  // The ink centre must move right from near to centre to far.
  EXPECT_LT(centres[0], centres[1]);
  EXPECT_LT(centres[1], centres[2]);
}

TEST_F(TextSurface, NonAntialiasedTextUsesOnlyTheTextColour) {
  // Non-antialiased quality must give only the exact text colour over black, with no blended edge
  // pixels.
  AddText("Grindy 123", TextStyle::kAlignCenter, TextStyle::kQualityNonAntiAliased);
  ASSERT_TRUE(g.DrawAll());
  InkBox ink = FindInk(g, Rect(0, 0, 300, 60));
  // More than 20 ink pixels shows that text was really drawn.
  ASSERT_GT(ink.count, 20);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 300; ++x) {
      LICE_pixel p = g.Pixel(x, y);
      ASSERT_TRUE(p == kBlack || p == LICE_RGBA(255, 255, 255, 255)) << x << "," << y;
    }
}

TEST_F(TextSurface, FourByteCharacterIsABlank) {
  ITextControl* t = AddText("A B", TextStyle::kAlignNear);
  ASSERT_TRUE(g.DrawAll());
  InkBox spaced = FindInk(g, Rect(0, 0, 300, 60));
  std::vector<LICE_pixel> spacedPixels;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 300; ++x)
      spacedPixels.push_back(g.Pixel(x, y));

  t->SetText("A\xF0\x9F\x98\x80"
             "B");
  ASSERT_TRUE(g.DrawAll());
  std::vector<LICE_pixel> emoji;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 300; ++x)
      emoji.push_back(g.Pixel(x, y));
  // The four-byte character draws exactly like one space: the pixels equal those of "A B".
  EXPECT_EQ(emoji, spacedPixels);
  EXPECT_GT(spaced.count, 0);

  TextStyle style(13, Color(255, 255, 255, 255), "Arial", 0, 0);
  Rect a(0, 0, 1, 1), b(0, 0, 1, 1);
  g.MeasureText(style, "A B", a);
  g.MeasureText(style,
                "A\xF0\x9F\x98\x80"
                "B",
                b);
  // It also measures the same width as a space.
  EXPECT_EQ(a.W(), b.W());
}

TEST_F(TextSurface, TwoAndThreeByteCharactersAndInvalidBytesDraw) {
  TextStyle style(13, Color(255, 255, 255, 255), "Arial", 0, 0);
  Rect e(0, 0, 1, 1), invalid(0, 0, 1, 1), cut(0, 0, 1, 1);
  EXPECT_TRUE(g.MeasureText(style, "\xC3\xA9\xE2\x82\xAC", e)); // e-acute, euro sign
  // Two- and three-byte sequences each count as one character and together measure wider than 8
  // pixels.
  EXPECT_GT(e.W(), 8);
  // An invalid byte stands for itself; a cut-off sequence does not swallow text.
  EXPECT_TRUE(g.MeasureText(style,
                            "\xFF"
                            "x",
                            invalid));
  EXPECT_TRUE(g.MeasureText(style, "x\xE2\x82", cut));
  // A sequence cut off at the end of the string still leaves the x before it measured.
  EXPECT_GT(cut.W(), 0);
}

TEST_F(TextSurface, MissingFontDrawsNothingAndFails) {
  // A path to a font file that does not exist is given as the face.
  ITextControl* t = AddText("Nothing", TextStyle::kAlignCenter, 0, "/nonexistent/fonts/none.ttf");
  EXPECT_TRUE(g.DrawAll()); // the redraw itself goes on
  EXPECT_TRUE(FindInk(g, Rect(0, 0, 300, 60)).Empty());
  Rect r = t->GetRect();
  // Drawing and measuring report failure, and measuring leaves the rectangle untouched.
  EXPECT_FALSE(g.DrawText(t->GetTextStyle(), "Nothing", r));
  Rect m(5, 5, 10, 10);
  EXPECT_FALSE(g.MeasureText(t->GetTextStyle(), "Nothing", m));
  EXPECT_EQ(m, Rect(5, 5, 10, 10));
  // A style of zero size cannot make a font either.
  TextStyle zero(0, Color(255, 255, 255, 255), "Arial");
  EXPECT_FALSE(g.MeasureText(zero, "x", m));
  // An unknown family falls back to a sans face and draws.
  TextStyle unknown(13, Color(255, 255, 255, 255), "No Such Family 4711");
  EXPECT_TRUE(g.MeasureText(unknown, "abc", m));
  EXPECT_GT(m.W(), 0);
  // Empty text succeeds without drawing.
  EXPECT_TRUE(g.DrawText(t->GetTextStyle(), "", r));
}

TEST_F(TextSurface, TextOutsideTheDrawRectangleIsNotPainted) {
  AddText("Clipped text", TextStyle::kAlignCenter);
  ASSERT_TRUE(g.DrawAll());
  InkBox full = FindInk(g, Rect(0, 0, 300, 60));
  ASSERT_FALSE(full.Empty());
  // Paint the whole surface red directly, then redraw only the left half of
  // the text: the right half keeps the red.
  LICE_Clear(g.GetDrawBitmap(), LICE_RGBA(255, 0, 0, 255));
  int mid = (full.l + full.r) / 2;
  // Only x < mid, the centre of the text's ink, is redrawn; background and text must both stop at
  // mid.
  ASSERT_TRUE(g.Draw(Rect(0, 0, mid, 60)));
  for (int y = 0; y < 60; ++y)
    for (int x = mid; x < 300; ++x)
      ASSERT_EQ(g.Pixel(x, y), LICE_RGBA(255, 0, 0, 255));
  // The left half got its text back.
  EXPECT_FALSE(FindInk(g, Rect(0, 0, mid, 60)).Empty());
}

TEST_F(TextSurface, ForegroundAlphaWeakensTheText) {
  ITextControl* t = AddText("MMMM", TextStyle::kAlignCenter, TextStyle::kQualityNonAntiAliased);
  // Alpha 128 over black puts the red channel of text pixels near 128; non-antialiased text leaves
  // no partly covered pixels.
  t->GetTextStyle().color = Color(128, 255, 255, 255);
  ASSERT_TRUE(g.DrawAll());
  bool any = false;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 300; ++x) {
      LICE_pixel p = g.Pixel(x, y);
      if (p == kBlack) continue;
      any = true;
      EXPECT_NEAR(double(LICE_GETR(p)), 128.0, 2.0);
    }
  EXPECT_TRUE(any);
  // Alpha 0 draws no ink at all.
  t->GetTextStyle().color = Color(0, 255, 255, 255);
  ASSERT_TRUE(g.DrawAll());
  EXPECT_TRUE(FindInk(g, Rect(0, 0, 300, 60)).Empty());
}

TEST(LiceFontDirect, OpaqueBackgroundFillsGlyphCells) {
  // A platform font created directly, outside the surface's font cache.
  LICE_PlatformFont* pf = LICE_CreatePlatformFont("Arial", 13, 0, 400, false, 1);
  ASSERT_NE(pf, nullptr);
  LICE_CachedFont font;
  // OWNS_HFONT hands pf to font to free, and PRECALCALL precomputes the glyphs.
  font.SetFromPlatformFont(pf, LICE_FONT_FLAG_OWNS_HFONT | LICE_FONT_FLAG_PRECALCALL);
  EXPECT_GE(font.LineHeight(), 12);
  font.SetFontColor(LICE_RGBA(255, 255, 255, 255));
  font.SetBackgroundColor(LICE_RGBA(0, 0, 255, 255));
  // Mode 2 fills each glyph cell with the background colour, not only the glyph strokes.
  font.SetBackgroundMode(2);
  std::unique_ptr<LICE_MemBitmap> bm(MakeSolid(60, 20, kBlack));
  // Text rectangle starting at (2,2).
  LICE_TextRect r{2, 2, 60, 20};
  int h = font.DrawText(bm.get(), "i i", -1, &r, 0);
  // DrawText returns the height it drew, one line here.
  EXPECT_EQ(h, font.LineHeight());
  // The bottom row of the line at x = 2 is blue, so the whole cell was filled.
  EXPECT_EQ(LICE_GetPixel(bm.get(), 2, 2 + font.LineHeight() - 1), LICE_RGBA(0, 0, 255, 255));
  // A pixel left of the rectangle keeps its black.
  EXPECT_EQ(LICE_GetPixel(bm.get(), 1, 2), kBlack);
  // Drawing into nothing or without a font does nothing.
  EXPECT_EQ(font.DrawText(nullptr, "abc", -1, nullptr, 0), 0);
  // A font never given a platform font also draws nothing.
  LICE_CachedFont none;
  EXPECT_EQ(none.DrawText(bm.get(), "abc", -1, &r, 0), 0);
}
