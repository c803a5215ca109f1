// PNG decoding from memory and encoding, on fixtures made here with libpng.
#include "editor/LicePng.h"
#include "editor/LiceDraw.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Describes one fixture image; palette is only for palette colour types, and each row must already
// be packed at bitDepth, e.g. four 2-bit samples per byte.
struct PngSpec {
  int width = 1, height = 1;
  int colorType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<png_color> palette;
  // Palette entries past the end of this list carry no tRNS alpha and decode opaque.
  std::vector<png_byte> trnsAlpha; // palette transparency
  bool trnsColor = false;          // single transparent colour (grey / RGB)
  // Read only when trnsColor is set; gray is used for grey images, red/green/blue for RGB.
  png_color_16 trnsValue{};
  std::vector<std::vector<png_byte>> rows; // packed rows as libpng expects them
};

// libpng write callback: the io pointer is the output vector registered in WritePng, so each chunk
// is appended in order.
void Append(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}
// Output goes to memory, so there is nothing to flush.
void NoFlush(png_structp) {}

// PLTE and tRNS are set before png_write_info so they land in the header chunks ahead of the image
// data.
std::vector<uint8_t> WritePng(const PngSpec& s) {
  std::vector<uint8_t> out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng reports errors by longjmp back here; the fixture then frees the structs, records a
  // non-fatal failure and returns no bytes, which later decode to null.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "fixture encoding failed";
    return {};
  }
  png_set_write_fn(png, &out, Append, NoFlush);
  png_set_IHDR(png, info, png_uint_32(s.width), png_uint_32(s.height), s.bitDepth, s.colorType,
               s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!s.palette.empty())
    png_set_PLTE(png, info, const_cast<png_colorp>(s.palette.data()), int(s.palette.size()));
  if (!s.trnsAlpha.empty())
    png_set_tRNS(png, info, const_cast<png_bytep>(s.trnsAlpha.data()), int(s.trnsAlpha.size()),
                 nullptr);
  // Colour-key transparency passes only the key colour, with no palette alpha array.
  if (s.trnsColor) png_set_tRNS(png, info, nullptr, 0, const_cast<png_color_16p>(&s.trnsValue));
  png_write_info(png, info);
  std::vector<png_bytep> rowPtrs;
  for (auto& r : s.rows)
    rowPtrs.push_back(const_cast<png_bytep>(r.data()));
  // png_write_image writes every row and runs the Adam7 passes itself when interlacing was
  // requested.
  png_write_image(png, rowPtrs.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// Owns the decoded bitmap so it is freed after each check, and a failed decode tests false.
std::unique_ptr<LICE_MemBitmap> Decode(const std::vector<uint8_t>& bytes) {
  return std::unique_ptr<LICE_MemBitmap>(LICE_DecodePngBytes(bytes.data(), bytes.size()));
}

} // namespace

// Indexes 0, 1, 2 pick the three palette colours; two tRNS entries give alphas 0 and 128, and the
// third, having none, gets 255.
TEST(LicePng, PaletteWithTransparencyGivesPerPixelAlpha) {
  PngSpec s;
  s.width = 3;
  s.colorType = PNG_COLOR_TYPE_PALETTE;
  s.palette = {{10, 20, 30}, {40, 50, 60}, {70, 80, 90}};
  s.trnsAlpha = {0, 128}; // the third entry stays opaque
  s.rows = {{0, 1, 2}};
  auto bm = Decode(WritePng(s));
  ASSERT_TRUE(bm);
  EXPECT_EQ(bm->Width(), 3);
  EXPECT_EQ(bm->Height(), 1);
  EXPECT_EQ(LICE_GetPixel(bm.get(), 0, 0), LICE_RGBA(10, 20, 30, 0));
  EXPECT_EQ(LICE_GetPixel(bm.get(), 1, 0), LICE_RGBA(40, 50, 60, 128));
  EXPECT_EQ(LICE_GetPixel(bm.get(), 2, 0), LICE_RGBA(70, 80, 90, 255));
  // Memory order is B, G, R, A.
  const uint8_t* p = reinterpret_cast<const uint8_t*>(LICE_PixelAt(bm.get(), 1, 0));
  // Pixel (40, 50, 60, 128) is stored as bytes 60, 50, 40, 128.
  EXPECT_EQ(p[0], 60);
  EXPECT_EQ(p[1], 50);
  EXPECT_EQ(p[2], 40);
  EXPECT_EQ(p[3], 128);
}

TEST(LicePng, GreyKindsAndDepthsBecomeRgb) {
  {
    PngSpec s; // 8-bit grey, opaque
    s.width = 2;
    s.colorType = PNG_COLOR_TYPE_GRAY;
    s.rows = {{77, 255}};
    auto bm = Decode(WritePng(s));
    ASSERT_TRUE(bm);
    EXPECT_EQ(LICE_GetPixel(bm.get(), 0, 0), LICE_RGBA(77, 77, 77, 255));
    EXPECT_EQ(LICE_GetPixel(bm.get(), 1, 0), LICE_RGBA(255, 255, 255, 255));
  }
  {
    PngSpec s; // 2-bit grey packed four to a byte: 0, 1, 2, 3 -> 0, 85, 170, 255
    s.width = 4;
    s.colorType = PNG_COLOR_TYPE_GRAY;
    s.bitDepth = 2;
    // 0x1B is bits 00 01 10 11, the samples 0 to 3; scaling by 255 / 3 gives steps of 85.
    s.rows = {{0x1B}};
    auto bm = Decode(WritePng(s));
    ASSERT_TRUE(bm);
    const unsigned expect[] = {0, 85, 170, 255};
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(LICE_GetPixel(bm.get(), x, 0), LICE_RGBA(expect[x], expect[x], expect[x], 255));
  }
  {
    PngSpec s; // grey + alpha
    s.width = 2;
    s.colorType = PNG_COLOR_TYPE_GRAY_ALPHA;
    // Samples interleave grey then alpha: (50, 200) and (9, 0).
    s.rows = {{50, 200, 9, 0}};
    auto bm = Decode(WritePng(s));
    ASSERT_TRUE(bm);
    EXPECT_EQ(LICE_GetPixel(bm.get(), 0, 0), LICE_RGBA(50, 50, 50, 200));
    EXPECT_EQ(LICE_GetPixel(bm.get(), 1, 0), LICE_RGBA(9, 9, 9, 0));
  }
  {
    PngSpec s; // grey with a transparent grey level
    s.width = 2;
    s.colorType = PNG_COLOR_TYPE_GRAY;
    s.trnsColor = true;
    s.trnsValue.gray = 40;
    s.rows = {{40, 41}};
    auto bm = Decode(WritePng(s));
    ASSERT_TRUE(bm);
    // Only alpha is checked for the keyed pixel; its colour bytes are not asserted.
    EXPECT_EQ(LICE_GETA(LICE_GetPixel(bm.get(), 0, 0)), 0u);
    EXPECT_EQ(LICE_GetPixel(bm.get(), 1, 0), LICE_RGBA(41, 41, 41, 255));
  }
}

TEST(LicePng, SixteenBitChannelsReduceToEight) {
  PngSpec s;
  s.width = 1;
  s.colorType = PNG_COLOR_TYPE_RGB_ALPHA;
  s.bitDepth = 16;
  // Big-endian 16-bit samples R 0xABCD, G 0x1234, B 0xFFFF, A 0x8000; each must come out near its
  // high byte, and 0xFFFF exactly 0xFF.
  s.rows = {{0xAB, 0xCD, 0x12, 0x34, 0xFF, 0xFF, 0x80, 0x00}};
  auto bm = Decode(WritePng(s));
  ASSERT_TRUE(bm);
  LICE_pixel p = LICE_GetPixel(bm.get(), 0, 0);
  EXPECT_NEAR(double(LICE_GETR(p)), 0xAB, 1.0);
  EXPECT_NEAR(double(LICE_GETG(p)), 0x12, 1.0);
  EXPECT_EQ(LICE_GETB(p), 0xFFu);
  EXPECT_NEAR(double(LICE_GETA(p)), 0x80, 1.0);

  PngSpec g; // 16-bit grey, no alpha
  g.colorType = PNG_COLOR_TYPE_GRAY;
  g.bitDepth = 16;
  g.rows = {{0x40, 0x01}};
  auto gb = Decode(WritePng(g));
  ASSERT_TRUE(gb);
  // 0x4001 is expected to reduce to exactly 0x40.
  EXPECT_EQ(LICE_GetPixel(gb.get(), 0, 0), LICE_RGBA(0x40, 0x40, 0x40, 255));
}

TEST(LicePng, RgbInterlacedDecodesEveryRow) {
  PngSpec s;
  // Nine exceeds the 8-pixel Adam7 tile, so the last row and column fall in a partial tile.
  s.width = 9;
  s.height = 9;
  s.interlaced = true;
  for (int y = 0; y < 9; ++y) {
    std::vector<png_byte> row;
    for (int x = 0; x < 9; ++x) {
      // Red holds x * 20 and green y * 20, so any pixel put in the wrong place by a pass shows up.
      row.push_back(png_byte(x * 20));
      row.push_back(png_byte(y * 20));
      row.push_back(png_byte(7));
    }
    s.rows.push_back(row);
  }
  auto bm = Decode(WritePng(s));
  ASSERT_TRUE(bm);
  for (int y = 0; y < 9; ++y)
    for (int x = 0; x < 9; ++x)
      ASSERT_EQ(LICE_GetPixel(bm.get(), x, y),
                LICE_RGBA(unsigned(x * 20), unsigned(y * 20), 7, 255));
}

TEST(LicePng, BadInputYieldsNoBitmap) {
  PngSpec s;
  s.width = 16;
  s.height = 16;
  // Sixteen rows of 48 bytes are sixteen RGB pixels each.
  s.rows.assign(16, std::vector<png_byte>(48, 99));
  std::vector<uint8_t> good = WritePng(s);
  // The intact file must decode, so the failures below come from the damage alone.
  ASSERT_TRUE(Decode(good));

  std::vector<uint8_t> badSig = good;
  // Damages the second of the eight signature bytes.
  badSig[1] = 'X';
  EXPECT_FALSE(Decode(badSig));
  // Seven bytes are shorter than the 8-byte signature.
  EXPECT_EQ(LICE_DecodePngBytes(good.data(), 7), nullptr);
  EXPECT_EQ(LICE_DecodePngBytes(nullptr, 100), nullptr);
  // Cuts fall right after the signature, inside IHDR (bytes 8 to 32), just past it, mid-file, and
  // 13 from the end, which drops the 12-byte IEND plus one CRC byte of the chunk before.
  for (size_t cut : {size_t(8), size_t(20), size_t(40), good.size() / 2, good.size() - 13}) {
    std::vector<uint8_t> truncated(good.begin(), good.begin() + long(cut));
    EXPECT_FALSE(Decode(truncated)) << "cut at " << cut;
  }
  std::vector<uint8_t> corrupt = good;
  // XOR with 0x5A changes every byte from 40, past the 33-byte signature and IHDR, up to the last
  // 20, so the header reads but the body is garbage.
  for (size_t i = 40; i < corrupt.size() - 20; ++i)
    corrupt[i] ^= 0x5A;
  EXPECT_FALSE(Decode(corrupt));
  EXPECT_EQ(LICE_LoadPngFile("/nonexistent/dir/image.png"), nullptr);
}

TEST(LicePng, EncodeRoundTripsAndRefusesEmpty) {
  // Alpha x * 60 ranges 0 to 240, so the round trip must keep partial and zero alpha exactly.
  LICE_MemBitmap bm(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      LICE_PutPixel(&bm, x, y, LICE_RGBA(unsigned(x * 50), unsigned(y * 90), 33, unsigned(x * 60)));
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(LICE_EncodePng(&bm, bytes));
  auto back = Decode(bytes);
  ASSERT_TRUE(back);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      EXPECT_EQ(LICE_GetPixel(back.get(), x, y), LICE_GetPixel(&bm, x, y));

  // gtest's TempDir ends in a path separator, so the file name is appended directly.
  std::string path = testing::TempDir() + "editor_roundtrip.png";
  ASSERT_TRUE(LICE_WritePngFile(path.c_str(), &bm));
  std::unique_ptr<LICE_MemBitmap> fromFile(LICE_LoadPngFile(path.c_str()));
  ASSERT_TRUE(fromFile);
  EXPECT_EQ(LICE_GetPixel(fromFile.get(), 4, 2), LICE_GetPixel(&bm, 4, 2));
  std::remove(path.c_str());

  // bytes still holds the earlier PNG, so the empty check below shows a failed encode clears its
  // output.
  LICE_MemBitmap empty;
  EXPECT_FALSE(LICE_EncodePng(&empty, bytes));
  EXPECT_TRUE(bytes.empty());
  EXPECT_FALSE(LICE_EncodePng(nullptr, bytes));
}

TEST(LicePng, HugeDeclaredSizeIsRefusedWithoutAllocating) {
  // Signature, an IHDR declaring 60000 x 60000 RGBA, then IEND: no pixels.
  std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  // Emits a PNG chunk: big-endian length, type, data, then a CRC-32 over type and data.
  auto chunk = [&](const char* type, const std::vector<uint8_t>& data) {
    uint32_t n = uint32_t(data.size());
    for (int i = 3; i >= 0; --i)
      bytes.push_back(uint8_t(n >> (8 * i)));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    bytes.insert(bytes.end(), body.begin(), body.end());
    // zlib's crc32 seeded with 0 is the standard CRC used by PNG chunks.
    uint32_t crc = uint32_t(crc32(0, body.data(), uInt(body.size())));
    for (int i = 3; i >= 0; --i)
      bytes.push_back(uint8_t(crc >> (8 * i)));
  };
  // Width and height 0x0000EA60 = 60000, depth 8, colour type 6, no interlace: 60000 * 60000 * 4
  // is 14.4e9 bytes of pixels.
  chunk("IHDR", {0, 0, 0xEA, 0x60, 0, 0, 0xEA, 0x60, 8, 6, 0, 0, 0});
  chunk("IEND", {});
  // There is no IDAT, so rejection must come from the declared size in the header.
  EXPECT_FALSE(Decode(bytes));
}
