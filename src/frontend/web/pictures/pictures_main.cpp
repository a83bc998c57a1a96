// The page's picture program: the conversion of the pictures a user adds, which the page loads
// on the first one, so that the cutter's program starts without the decoders and the colour
// reduction. The page copies the inputs into this program's memory and the outcome out of it.
#include <emscripten.h>

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "formats/picture_file_bytes.h"
#include "frontend/web/conversion_result.h"
#include "frontend/web/picture_conversion.h"
#include "sprconv/picture_decoders.h"

namespace {

ImportOptions OptionsOf(int fit, int dither, const uint8_t* palette, int palette_size) {
  ImportOptions options;
  options.fit = static_cast<Fit>(fit);
  options.dither = dither != 0;
  if (palette_size > 0) {
    options.palette = PaletteFileColours(std::span(palette, static_cast<size_t>(palette_size)));
  }
  return options;
}

// The outcome, kept until the next call.
const uint8_t* Handed(std::vector<uint8_t> packed, int* size) {
  static std::vector<uint8_t> outcome;
  outcome = std::move(packed);
  *size = static_cast<int>(outcome.size());
  return outcome.data();
}

}  // namespace

extern "C" {

// The PackedConversion of a PNG, GIF or PCX file of `size` bytes named `name`, with the fit (0
// crop, 1 scale, 2 pad), dithering and the palette file's bytes it goes onto (none: palette_size
// 0); *result_size gets the outcome's size.
EMSCRIPTEN_KEEPALIVE const uint8_t* SprcutConvertFile(const char* name, const uint8_t* bytes,
                                                      int size, int fit, int dither,
                                                      const uint8_t* palette, int palette_size,
                                                      int* result_size) {
  const ImportOptions options = OptionsOf(fit, dither, palette, palette_size);
  return Handed(PackedConversion([&] {
                  return ConvertInProcess(name, std::span(bytes, static_cast<size_t>(size)),
                                          options);
                }),
                result_size);
}

// The same for a picture the browser decoded: width x height pixels of red, green, blue and
// alpha bytes.
EMSCRIPTEN_KEEPALIVE const uint8_t* SprcutConvertDecoded(const char* name, const uint8_t* rgba,
                                                         int width, int height, int fit, int dither,
                                                         const uint8_t* palette, int palette_size,
                                                         int* result_size) {
  const ImportOptions options = OptionsOf(fit, dither, palette, palette_size);
  return Handed(PackedConversion([&] {
                  CheckPictureSize(width, height, name);
                  const RgbaImage image{
                      width, height, {rgba, rgba + static_cast<size_t>(width) * height * 4}};
                  return ConvertPicture(image, options);
                }),
                result_size);
}

}  // extern "C"
