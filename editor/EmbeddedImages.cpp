// Lookup of the embedded editor images by resource number.
#include "editor/EmbeddedImages.h"

bool FindEmbeddedImage(int number, const unsigned char** bytes, size_t* size,
                       const char** fileName) {
  size_t count = 0;
  const EmbeddedImage* table = EmbeddedImages(&count);
  for (size_t i = 0; i < count; ++i) {
    const EmbeddedImage& e = table[i];
    if (e.number != number) continue;
    *bytes = e.begin;
    *size = size_t(e.end - e.begin);
    if (fileName) *fileName = e.fileName;
    return true;
  }
  return false;
}
