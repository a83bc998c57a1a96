// PNG through libpng, with its messages kept for ours and its memory bounded, so that a file
// that claims huge chunks or sizes costs no more than what it holds.
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <utility>
#include <vector>

#include "sprconv/decode.h"
#include "sprconv/picture_decoders.h"

namespace {

// The largest chunk libpng may take into memory (a text, a colour profile): far more than real
// ones hold, far less than the lengths a broken file can claim.
constexpr png_alloc_size_t kLargestChunk = png_alloc_size_t{8} << 20;
// The most text and other ancillary chunks libpng keeps.
constexpr png_uint_32 kMostChunks = 1000;

struct PngSource {
  std::span<const uint8_t> bytes;
  size_t at = 0;
  std::string failure;
};

// A short read is an error: libpng would otherwise take stale bytes for the ones past the end,
// and a chunk that claims more than the file holds would send it skipping through chunks that
// are not there.
void ReadFromBytes(png_structp png, png_bytep area, size_t size) {
  auto& source = *static_cast<PngSource*>(png_get_io_ptr(png));
  if (size > source.bytes.size() - source.at) png_error(png, "the file ends early");
  std::memcpy(area, source.bytes.data() + source.at, size);
  source.at += size;
}

// Called by libpng for a file it cannot read; returns as libpng's own handler would, without
// printing.
void KeepFailure(png_structp png, png_const_charp message) {
  static_cast<PngSource*>(png_get_error_ptr(png))->failure = message;
  png_longjmp(png, 1);
}

void IgnoreWarning(png_structp, png_const_charp) {}

// Whether the picture comes as indices: a palette with at most one transparent entry and no
// translucent one (the transparency is then dropped), or grey without transparency.
bool KeepsIndices(png_structp png, png_infop info) {
  const int colour_type = png_get_color_type(png, info);
  const bool has_transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (colour_type == PNG_COLOR_TYPE_GRAY) return !has_transparency;
  if (colour_type != PNG_COLOR_TYPE_PALETTE) return false;
  if (!has_transparency) return true;
  png_bytep alphas = nullptr;
  int alpha_count = 0;
  png_get_tRNS(png, info, &alphas, &alpha_count, nullptr);
  int transparent = 0;
  for (int i = 0; i < alpha_count; ++i) {
    if (alphas[i] == 0) {
      ++transparent;
    } else if (alphas[i] != 255) {
      return false;
    }
  }
  return transparent <= 1;
}

struct PngPixels {
  int width = 0;
  int height = 0;
  bool indexed = false;
  std::vector<uint8_t> bytes;  // one index or four bytes of colour a pixel
};

// libpng reports errors by longjmp, so this function creates no object that needs destroying.
// The rows of a picture that is not interlaced are taken in as they are read, so that a file
// that claims a large picture and ends early costs only what it held.
bool ReadPixels(png_structp png, png_infop info, const std::string& name, PngPixels& pixels) {
  if (setjmp(png_jmpbuf(png))) return false;
  png_read_info(png, info);
  pixels.width = static_cast<int>(png_get_image_width(png, info));
  pixels.height = static_cast<int>(png_get_image_height(png, info));
  CheckPictureSize(pixels.width, pixels.height, name);
  pixels.indexed = KeepsIndices(png, info);
  png_set_strip_16(png);
  png_set_packing(png);
  // Greys of fewer bits are stretched to 8 (0 to 255); libpng would expand a palette too.
  if (png_get_color_type(png, info) == PNG_COLOR_TYPE_GRAY) png_set_expand_gray_1_2_4_to_8(png);
  if (!pixels.indexed) {
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
  const int passes = png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const size_t row_bytes = png_get_rowbytes(png, info);
  pixels.bytes.reserve(row_bytes * pixels.height);
  if (passes > 1) pixels.bytes.resize(row_bytes * pixels.height);
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < pixels.height; ++y) {
      if (passes == 1) pixels.bytes.resize(row_bytes * (y + 1));
      png_read_row(png, pixels.bytes.data() + row_bytes * y, nullptr);
    }
  }
  return true;
}

IndexedImage IndexedFrom(png_structp png, png_infop info, PngPixels pixels) {
  IndexedImage image;
  image.width = pixels.width;
  image.height = pixels.height;
  image.pixels = std::move(pixels.bytes);
  png_colorp colours = nullptr;
  int colour_count = 0;
  if (png_get_PLTE(png, info, &colours, &colour_count) != 0) {
    for (int i = 0; i < colour_count && i < 256; ++i)
      image.palette[i] = {colours[i].red, colours[i].green, colours[i].blue};
  } else {
    for (int i = 0; i < 256; ++i) {
      const auto grey = static_cast<uint8_t>(i);
      image.palette[i] = {grey, grey, grey};
    }
  }
  return image;
}

struct PngReader {
  png_structp png = nullptr;
  png_infop info = nullptr;
  ~PngReader() { png_destroy_read_struct(&png, &info, nullptr); }
};

}  // namespace

DecodedImage DecodePng(std::span<const uint8_t> bytes, const std::string& name) {
  PngSource source{bytes, 0, {}};
  PngReader reader;
  reader.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, KeepFailure, IgnoreWarning);
  if (reader.png != nullptr) reader.info = png_create_info_struct(reader.png);
  if (reader.info == nullptr) ThrowUnreadable(name, "out of memory");
  png_set_read_fn(reader.png, &source, ReadFromBytes);
  png_set_user_limits(reader.png, kLargestPicturePixels, kLargestPicturePixels);
  png_set_chunk_malloc_max(reader.png, kLargestChunk);
  png_set_chunk_cache_max(reader.png, kMostChunks);
  // Nothing but the pixels, their palette and its transparency is used, and libpng takes some
  // chunks into memory at the length they claim before reading them: the others are skipped.
  png_set_keep_unknown_chunks(reader.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
  PngPixels pixels;
  if (!ReadPixels(reader.png, reader.info, name, pixels)) ThrowUnreadable(name, source.failure);
  if (pixels.indexed) return IndexedFrom(reader.png, reader.info, std::move(pixels));
  return RgbaImage{pixels.width, pixels.height, std::move(pixels.bytes)};
}
