#pragma once
// The editor's PNG images, embedded in the plug-in module and found by resource
// number. Read-only static data: callable from any thread, allocates nothing.
#include <cstddef>

struct EmbeddedImage {
  int number;                 // resource number
  const char* fileName;       // path under resources/img/grindwerk/
  const unsigned char* begin; // PNG bytes [begin, end)
  const unsigned char* end;
  int width, height; // pixels of the whole strip, as listed
  int frames;        // frames stacked vertically, at least 1
};

// Every embedded entry in list order (generated from images.list at build time).
// Two numbers may share the same bytes.
const EmbeddedImage* EmbeddedImages(size_t* count);

// The entry of a resource number, or null when it is not embedded.
const EmbeddedImage* FindEmbeddedImage(int number);

// Finds the PNG bytes of a resource number. False, with the outputs untouched,
// for a number that is not embedded. fileName may be null.
bool FindEmbeddedImage(int number, const unsigned char** bytes, size_t* size,
                       const char** fileName = nullptr);
