#pragma once
// PNG images to and from raster bitmaps.
#include "editor/LiceBitmap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// Decodes a PNG held in memory into a new bitmap (bytes B, G, R, A; images
// without alpha come out opaque). Null for a short input, a bad signature or
// any decoding error. The caller owns the result.
LICE_MemBitmap* LICE_DecodePngBytes(const void* bytes, size_t length);
// Width and height from a PNG's header without decoding it. False for a
// short input, a bad signature, a missing header chunk or a size the decoder
// would refuse.
bool LICE_ReadPngSize(const void* bytes, size_t length, int* width, int* height);
// Reads a PNG file; null when it cannot be read or decoded.
LICE_MemBitmap* LICE_LoadPngFile(const char* path);

// Encodes the bitmap as an 8-bit RGBA PNG. False for an empty bitmap or an
// encoding error.
bool LICE_EncodePng(LICE_IBitmap* bm, std::vector<uint8_t>& out);
bool LICE_WritePngFile(const char* path, LICE_IBitmap* bm);
