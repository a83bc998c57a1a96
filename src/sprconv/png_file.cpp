/*
 * Encodes indexed pixels and a 6-bit palette as a PNG in memory through libpng. IndexedPngBytes
 * owns the buffers and the libpng structures, while Encode makes the calls that can fail and
 * reports failure as false. The caller then frees the structures and throws.
 */
#include "sprconv/png_file.h"

#include <png.h>

#include <array>
#include <cstddef>
#include <stdexcept>

namespace {

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
  auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  bytes->insert(bytes->end(), data, data + length);
}

void NoFlush(png_structp /*png*/) {}

// libpng reports errors by longjmp, so this function keeps no object that needs destroying.
bool Encode(png_structp png, png_infop info, int width, int height, const uint8_t* pixels,
            const png_color* colours, const png_byte* alphas, int alpha_count,
            std::vector<uint8_t>& bytes) {
  // A libpng error in any call below jumps back here and returns false.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_write_fn(png, &bytes, AppendToVector, NoFlush);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, 256);
  if (alpha_count > 0) png_set_tRNS(png, info, alphas, alpha_count, nullptr);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    // The pixels must hold width x height bytes; the size is not checked.
    png_write_row(png, pixels + static_cast<ptrdiff_t>(y) * width);
  }
  png_write_end(png, nullptr);
  return true;
}

}  // namespace

std::vector<uint8_t> IndexedPngBytes(int width, int height, std::span<const uint8_t> pixels,
                                     const ColourTable& palette, std::optional<int> transparent) {
  std::array<png_color, 256> colours{};
  for (int i = 0; i < 256; ++i) {
    colours[i] = {ScaleColour(palette[i][0]), ScaleColour(palette[i][1]),
                  ScaleColour(palette[i][2])};
  }
  // Entries after the transparent one stay opaque without being listed.
  std::array<png_byte, 256> alphas;
  alphas.fill(255);
  // For index 5 the list has six entries, five of 255 and then a 0. The index must lie within 0 to
  // 255.
  const int alpha_count = transparent ? *transparent + 1 : 0;
  if (transparent) alphas[*transparent] = 0;

  std::vector<uint8_t> bytes;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  const bool encoded = info != nullptr && Encode(png, info, width, height, pixels.data(),
                                                 colours.data(), alphas.data(), alpha_count, bytes);
  // Runs after success and failure alike, before the throw, so nothing leaks; libpng accepts null
  // pointers here.
  png_destroy_write_struct(&png, &info);
  if (!encoded) throw std::runtime_error("the PNG encoder failed");
  return bytes;
}
