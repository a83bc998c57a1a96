/*
 * Writes a palette picture as a PNG through libpng's simplified API, which is resolved at run time
 * with dlopen and dlsym. The outcome of the first load is kept for the rest of the run, a failure
 * included, so the message about a missing library appears once and later calls return false at
 * once.
 */
#include "frontend/headless/png.h"

#include <dlfcn.h>
#include <png.h>

#include <cstdio>
#include <optional>

#include "platform/vga.h"

namespace {

// The shared library of the header compiled against.
static_assert(PNG_LIBPNG_VER_MAJOR == 1 && PNG_LIBPNG_VER_MINOR == 6 && PNG_LIBPNG_VER_SONUM == 16);
constexpr const char* kLibpng = "libpng16.so.16";

struct PngWriter {
  decltype(&png_image_write_to_file) write_to_file;
  decltype(&png_image_free) free;
};

std::optional<PngWriter> LoadPngWriter() {
  void* library = dlopen(kLibpng, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    std::fprintf(stderr, "sprcut: cannot load the PNG writer: %s\n", dlerror());
    return std::nullopt;
  }
  const PngWriter writer{
      reinterpret_cast<decltype(&png_image_write_to_file)>(
          dlsym(library, "png_image_write_to_file")),
      reinterpret_cast<decltype(&png_image_free)>(dlsym(library, "png_image_free")),
  };
  if (writer.write_to_file == nullptr || writer.free == nullptr) {
    std::fprintf(stderr, "sprcut: %s lacks the PNG writer\n", kLibpng);
    return std::nullopt;
  }
  return writer;
}

}  // namespace

bool WriteIndexedPng(const std::string& path, const IndexedPng& image) {
  static const std::optional<PngWriter> writer = LoadPngWriter();
  if (!writer) return false;
  const std::vector<uint8_t> colour_map = ColourBytes(image.palette);
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = image.width;
  png.height = image.height;
  png.format = PNG_FORMAT_RGB_COLORMAP;
  png.colormap_entries = static_cast<png_uint_32>(image.palette.size());
  // One index is one byte and the rows follow each other without gaps, so the row stride equals
  // the width. The 0 asks for no conversion to 8 bits.
  const bool written = writer->write_to_file(&png, path.c_str(), 0, image.pixels.data(),
                                             image.width, colour_map.data()) != 0;
  // Called after a failed write too.
  writer->free(&png);
  return written;
}
