/*
 * Encodes a buffer of 32-bit 0xAARRGGBB words as an 8-bit RGBA PNG file with libpng. WritePng
 * opens the file and creates the libpng structures; WriteRows makes all libpng calls that can fail
 * under a setjmp, because the error handler jumps back there instead of returning, and repacks
 * each row into one reused byte buffer. Destroying the write struct and closing the file happen in
 * WritePng after WriteRows returns either way, and any failure becomes one HostError naming the
 * path.
 */
#include "host/PngWriter.h"

#include "host/HostError.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

namespace thudhost {

namespace {

// libpng's error handler must not return; this jumps back to the setjmp in WriteRows with value 1.
void OnPngError(png_structp png, png_const_charp) {
  png_longjmp(png, 1);
}
// Warnings are dropped; only errors fail the write.
void OnPngWarning(png_structp, png_const_charp) {}

// Everything touched after setjmp lives here, so a longjmp leaves nothing with
// a destructor behind.
struct WriteState {
  png_structp png = nullptr;
  png_infop info = nullptr;
  std::FILE* file = nullptr;
  const uint32_t* pixels = nullptr;
  int width = 0, height = 0;
  png_bytep row = nullptr;
};

bool WriteRows(WriteState& st) {
  // setjmp returns nonzero only when OnPngError jumped back, which reports the write as failed.
  if (setjmp(png_jmpbuf(st.png))) return false;
  png_init_io(st.png, st.file);
  png_set_IHDR(st.png, st.info, png_uint_32(st.width), png_uint_32(st.height), 8,
               PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(st.png, st.info);
  for (int y = 0; y < st.height; ++y) {
    // Rows are top-down, width words apart, so row y starts y * width words in.
    const uint32_t* src = st.pixels + size_t(y) * size_t(st.width);
    for (int x = 0; x < st.width; ++x) {
      // The word 0x80FF4020 becomes bytes FF 40 20 80: red, green, blue, then alpha.
      st.row[4 * x + 0] = png_byte(src[x] >> 16); // R
      st.row[4 * x + 1] = png_byte(src[x] >> 8);  // G
      st.row[4 * x + 2] = png_byte(src[x]);       // B
      st.row[4 * x + 3] = png_byte(src[x] >> 24); // A
    }
    png_write_row(st.png, st.row);
  }
  png_write_end(st.png, nullptr);
  return true;
}

} // namespace

void WritePng(const std::string& path, const uint32_t* pixels, int width, int height) {
  if (!pixels || width <= 0 || height <= 0) throw HostError("no picture to write to " + path);
  // Four bytes per pixel, allocated before setjmp so a jump never leaves this frame.
  std::vector<png_byte> row(size_t(width) * 4);
  WriteState st;
  st.pixels = pixels;
  st.width = width;
  st.height = height;
  st.row = row.data();
  st.file = std::fopen(path.c_str(), "wb");
  if (!st.file) throw HostError("cannot write '" + path + "'");
  st.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnPngError, OnPngWarning);
  st.info = st.png ? png_create_info_struct(st.png) : nullptr;
  // WriteRows runs only when both structures were created; a null from either counts as failure.
  bool ok = st.png && st.info && WriteRows(st);
  // The info struct is passed only when it exists.
  if (st.png) png_destroy_write_struct(&st.png, st.info ? &st.info : nullptr);
  // The file is closed even after a failed write, and a failing close also fails the write.
  ok = (std::fclose(st.file) == 0) && ok;
  if (!ok) throw HostError("cannot write '" + path + "'");
}

} // namespace thudhost
