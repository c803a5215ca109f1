// Lookup of the embedded editor images by resource number.
#include "editor/EmbeddedImages.h"

const EmbeddedImage* FindEmbeddedImage(int number) {
  size_t count = 0;
  const EmbeddedImage* table = EmbeddedImages(&count);
  // A linear scan returning the first entry with this number, so a repeated number finds its first
  // listing.
  for (size_t i = 0; i < count; ++i)
    if (table[i].number == number) return &table[i];
  return nullptr;
}

bool FindEmbeddedImage(int number, const unsigned char** bytes, size_t* size,
                       const char** fileName) {
  const EmbeddedImage* e = FindEmbeddedImage(number);
  // On a miss the outputs stay untouched; on a hit size is the byte distance from begin to end.
  if (!e) return false;
  *bytes = e->begin;
  *size = size_t(e->end - e->begin);
  if (fileName) *fileName = e->fileName;
  return true;
}
