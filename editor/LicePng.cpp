/*
 * Converts between PNG byte streams and raster bitmaps through libpng, and adds a header-only size
 * probe and file wrappers. Decoding reads from a memory cursor, brings every PNG colour type to
 * 8-bit B, G, R, A, and writes rows straight into a new LICE_MemBitmap. Encoding reorders each
 * raster pixel into R, G, B, A and appends libpng's output to a vector. In both directions libpng
 * errors go to a handler that longjmps back to the setjmp in DecodeInto or EncodeInto. For that
 * reason every resource those functions touch sits in a plain state struct, and the public caller
 * frees it afterwards however the call ended.
 */
#include "editor/LicePng.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

// Images larger than this in either direction, or with more pixel bytes, are
// refused before any pixel memory is allocated.
constexpr png_uint_32 kMaxDimension = 65535;
// 256 MiB of 4-byte pixels: 8192 x 8192 is exactly at the limit, and 8192 x 8193 is refused.
constexpr uint64_t kMaxPixelBytes = uint64_t(256) << 20;

// Read cursor over the caller's buffer; ReadFromMemory keeps pos from passing size.
struct MemReader {
  const uint8_t* data;
  size_t size;
  size_t pos;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t count) {
  auto* r = static_cast<MemReader*>(png_get_io_ptr(png));
  // Comparing against size - pos rather than pos + count cannot overflow; png_error does not
  // return but goes through OnPngError.
  if (!r || count > r->size - r->pos) png_error(png, "truncated");
  std::memcpy(out, r->data + r->pos, count);
  r->pos += count;
}

void OnPngError(png_structp png, png_const_charp) {
  // libpng's error handler must not return, so control jumps back to the setjmp in DecodeInto or
  // EncodeInto, which then returns false.
  png_longjmp(png, 1);
}
// Warnings are dropped.
void OnPngWarning(png_structp, png_const_charp) {}

// Everything touched after setjmp lives in this block so that a longjmp
// leaves nothing with a destructor behind.
struct DecodeState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  LICE_MemBitmap* bitmap = nullptr;
  png_bytep* rows = nullptr;
};

bool DecodeInto(DecodeState& st, MemReader& reader) {
  // A nonzero setjmp means a libpng error jumped back here; whatever st already holds is freed by
  // the caller.
  if (setjmp(png_jmpbuf(st.png))) return false;
  png_set_read_fn(st.png, &reader, ReadFromMemory);
  png_set_user_limits(st.png, kMaxDimension, kMaxDimension);
  png_read_info(st.png, st.info);

  png_uint_32 width = png_get_image_width(st.png, st.info);
  png_uint_32 height = png_get_image_height(st.png, st.info);
  int colorType = png_get_color_type(st.png, st.info);
  int bitDepth = png_get_bit_depth(st.png, st.info);
  bool hasTrns = png_get_valid(st.png, st.info, PNG_INFO_tRNS) != 0;
  // Checked before any allocation; the user limits above already cap each side at 65535.
  if (uint64_t(width) * height * 4 > kMaxPixelBytes) png_error(st.png, "too large");

  // These transforms bring every colour type to 8-bit RGB or RGBA: palette and low-depth gray
  // expand, tRNS becomes an alpha channel, and 16-bit samples drop to 8.
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(st.png);
  if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8) png_set_expand_gray_1_2_4_to_8(st.png);
  if (hasTrns) png_set_tRNS_to_alpha(st.png);
  if (bitDepth == 16) png_set_strip_16(st.png);
  if (bitDepth < 8) png_set_packing(st.png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
    png_set_gray_to_rgb(st.png);
  bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) || hasTrns;
  // Each pixel arrives as B, G, R, A: the raster's byte order.
  png_set_bgr(st.png);
  // Opaque images get a 0xFF byte after B, G, R, so every pixel is four bytes.
  if (!hasAlpha) png_set_filler(st.png, 0xFF, PNG_FILLER_AFTER);
  // Makes png_read_image run all interlace passes over the same rows.
  png_set_interlace_handling(st.png);
  png_read_update_info(st.png, st.info);
  // After the transforms a row must be exactly four bytes per pixel (400 bytes for width 100),
  // since rows are read straight into the bitmap.
  if (png_get_rowbytes(st.png, st.info) != size_t(width) * 4) png_error(st.png, "layout");

  st.bitmap = new (std::nothrow) LICE_MemBitmap(int(width), int(height));
  // A bitmap that comes back at another size is treated as an allocation failure.
  if (!st.bitmap || st.bitmap->Width() != int(width) || st.bitmap->Height() != int(height))
    png_error(st.png, "memory");
  st.rows = static_cast<png_bytep*>(std::malloc(sizeof(png_bytep) * height));
  if (!st.rows) png_error(st.png, "memory");
  // The row pointers aim at the bitmap's own rows, so libpng decodes in place with no staging
  // copy.
  for (png_uint_32 y = 0; y < height; ++y)
    st.rows[y] = reinterpret_cast<png_bytep>(LICE_PixelAt(st.bitmap, 0, int(y)));
  png_read_image(st.png, st.rows);
  png_read_end(st.png, nullptr);
  return true;
}

} // namespace

LICE_MemBitmap* LICE_DecodePngBytes(const void* bytes, size_t length) {
  if (!bytes || length < 8) return nullptr;
  if (png_sig_cmp(static_cast<png_const_bytep>(bytes), 0, 8) != 0) return nullptr;
  DecodeState st;
  st.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (!st.png) return nullptr;
  st.info = png_create_info_struct(st.png);
  MemReader reader{static_cast<const uint8_t*>(bytes), length, 0};
  bool ok = st.info && DecodeInto(st, reader);
  // Runs on success and on failure; a null info pointer is passed when info creation failed.
  png_destroy_read_struct(&st.png, st.info ? &st.info : nullptr, nullptr);
  std::free(st.rows);
  if (!ok) {
    // Frees a bitmap left partly filled by a failed read.
    delete st.bitmap;
    return nullptr;
  }
  return st.bitmap;
}

bool LICE_ReadPngSize(const void* bytes, size_t length, int* width, int* height) {
  // Signature (8 bytes), then the IHDR chunk: length 13, type, width, height.
  static const uint8_t kIhdr[8] = {0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  const auto* p = static_cast<const uint8_t*>(bytes);
  // Needs the 8-byte signature plus IHDR's length, type, width and height: 24 bytes in all.
  if (!p || length < 24 || png_sig_cmp(p, 0, 8) != 0 || std::memcmp(p + 8, kIhdr, 8) != 0)
    return false;
  auto be32 = [](const uint8_t* q) {
    // Big-endian read: the bytes 00 00 01 00 give 256.
    return (uint32_t(q[0]) << 24) | (uint32_t(q[1]) << 16) | (uint32_t(q[2]) << 8) | q[3];
  };
  const uint32_t w = be32(p + 16), h = be32(p + 20);
  // Mirrors the decoder's size limits, including the 256 MiB pixel cap.
  if (w == 0 || h == 0 || w > kMaxDimension || h > kMaxDimension ||
      uint64_t(w) * h * 4 > kMaxPixelBytes)
    return false;
  if (width) *width = int(w);
  if (height) *height = int(h);
  return true;
}

LICE_MemBitmap* LICE_LoadPngFile(const char* path) {
  if (!path) return nullptr;
  std::FILE* f = std::fopen(path, "rb");
  if (!f) return nullptr;
  std::vector<uint8_t> data;
  uint8_t buf[65536];
  size_t n;
  // Reads in 64 KiB chunks until fread returns 0, at end of file or on a read error; an empty file
  // gives length 0, which the decoder refuses.
  while ((n = std::fread(buf, 1, sizeof(buf), f)) > 0)
    data.insert(data.end(), buf, buf + n);
  std::fclose(f);
  return LICE_DecodePngBytes(data.data(), data.size());
}

namespace {

void WriteToVector(png_structp png, png_bytep data, png_size_t count) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + count);
}
// Output goes to memory, so there is nothing to flush.
void FlushNothing(png_structp) {}

struct EncodeState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  uint8_t* row = nullptr;
};

bool EncodeInto(EncodeState& st, LICE_IBitmap* bm, std::vector<uint8_t>* out) {
  if (setjmp(png_jmpbuf(st.png))) return false;
  const int w = bm->Width(), h = bm->Height();
  png_set_write_fn(st.png, out, WriteToVector, FlushNothing);
  // Always written as 8-bit, non-interlaced RGBA, whatever the source held.
  png_set_IHDR(st.png, st.info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(st.png, st.info);
  for (int y = 0; y < h; ++y) {
    const LICE_pixel* src = LICE_PixelAt(bm, 0, y);
    // Raster pixels are reordered into PNG's R, G, B, A byte order through the channel accessors.
    for (int x = 0; x < w; ++x) {
      st.row[4 * x + 0] = uint8_t(LICE_GETR(src[x]));
      st.row[4 * x + 1] = uint8_t(LICE_GETG(src[x]));
      st.row[4 * x + 2] = uint8_t(LICE_GETB(src[x]));
      st.row[4 * x + 3] = uint8_t(LICE_GETA(src[x]));
    }
    png_write_row(st.png, st.row);
  }
  png_write_end(st.png, nullptr);
  return true;
}

} // namespace

bool LICE_EncodePng(LICE_IBitmap* bm, std::vector<uint8_t>& out) {
  out.clear();
  if (!bm || bm->Width() <= 0 || bm->Height() <= 0 || !bm->PixelPointer()) return false;
  EncodeState st;
  st.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  if (!st.png) return false;
  st.info = png_create_info_struct(st.png);
  // One scratch row of width x 4 bytes, reused for every row.
  st.row = static_cast<uint8_t*>(std::malloc(size_t(bm->Width()) * 4));
  bool ok = st.info && st.row && EncodeInto(st, bm, &out);
  png_destroy_write_struct(&st.png, st.info ? &st.info : nullptr);
  std::free(st.row);
  // No partial PNG is left in out after a failure.
  if (!ok) out.clear();
  return ok;
}

bool LICE_WritePngFile(const char* path, LICE_IBitmap* bm) {
  if (!path) return false;
  std::vector<uint8_t> data;
  if (!LICE_EncodePng(bm, data)) return false;
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  bool ok = std::fwrite(data.data(), 1, data.size(), f) == data.size();
  // The fclose result is checked too, because buffered data may fail to reach the file only when
  // it is flushed.
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}
