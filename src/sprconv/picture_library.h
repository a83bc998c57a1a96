#pragma once

// What crosses between sprconv and the module of the picture library, in C terms alone: each
// side has its own C++ runtime.

#include <stddef.h>
#include <stdint.h>

extern "C" {

struct LibraryPicture {
  int width;
  int height;
  int indexed;              // the pixels are indices into `palette`, else red, green, blue, alpha
  uint8_t palette[256][3];  // entries the file does not define are black
  uint8_t* pixels;          // from malloc, row after row from the top, for the caller to free
  int too_large;            // set where the library asked for more memory than the largest picture
  char reason[256];         // why the picture could not be decoded, where `pixels` is null
};

// Decodes `bytes` by the first format whose signature they carry, or as TGA where `as_tga`.
// Returns nonzero with `picture` filled, else 0 with its reason or too_large set.
int SprconvDecodePicture(const uint8_t* bytes, size_t size, int as_tga, LibraryPicture* picture);
}

// The module's file, in lib/sprcut beside the program's folder.
constexpr const char* kPictureLibraryModule = "sprconv_pictures.so";
// The Debian package that brings the picture library.
constexpr const char* kPictureLibraryPackage = "libsdl2-image-2.0-0";
