/*
 * Loads a palette PNG through libpng into an image of colour indexes and palette entries.
 * ReadIndexedPng owns the file handle and the libpng structures, and ReadOpenPng sets the limits,
 * decodes and copies the result out. A libpng error jumps back into ReadOpenPng, which returns
 * false, so failed reads also go through the release code at the end of ReadIndexedPng.
 */
#include "png_reader.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>

#include "png_limits.h"

namespace {

// libpng reports errors by longjmp, so this function keeps no object that needs destroying.
bool ReadOpenPng(png_structp png, png_infop info, FILE* file, IndexedPng& image,
                 std::string& error) {
  // Errors in the libpng calls below come back here with a nonzero value, so this has to stand
  // before them.
  if (setjmp(png_jmpbuf(png))) {
    error = "not a readable PNG";
    return false;
  }
  png_init_io(png, file);
  LimitPngReader(png, 4096);
  // Without transforms an 8-bit indexed row holds one byte a pixel, which is why `width` bytes are
  // copied from each row below.
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE ||
      png_get_bit_depth(png, info) != 8) {
    error = "not an 8-bit indexed PNG";
    return false;
  }
  png_colorp colours = nullptr;
  int colour_count = 0;
  png_get_PLTE(png, info, &colours, &colour_count);
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  image.palette.resize(colour_count);
  for (int i = 0; i < colour_count; ++i) {
    image.palette[i] = {colours[i].red, colours[i].green, colours[i].blue};
  }
  png_bytepp rows = png_get_rows(png, info);
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    std::copy(rows[y], rows[y] + image.width, image.pixels.begin() + y * image.width);
  }
  return true;
}

}  // namespace

bool ReadIndexedPng(const std::string& path, IndexedPng& image, std::string& error) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = "cannot open it";
    return false;
  }
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  bool read = false;
  if (info == nullptr) {
    error = "out of memory";
  } else {
    read = ReadOpenPng(png, info, file, image, error);
  }
  // Accepts null pointers, so the out-of-memory path can end here too.
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return read;
}
