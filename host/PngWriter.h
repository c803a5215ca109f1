#pragma once
// Writes 32-bit pixels (words 0xAARRGGBB, rows top-down) as an 8-bit RGBA PNG
// file with libpng.
#include <cstdint>
#include <string>

namespace thudhost {

// Throws HostError when the file cannot be written.
void WritePng(const std::string& path, const uint32_t* pixels, int width, int height);

} // namespace thudhost
