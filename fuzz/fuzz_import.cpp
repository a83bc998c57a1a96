// Decodes arbitrary bytes as a picture and imports it as the screen: a picture that cannot be
// decoded (one cut short among them) is refused with a message, anything else gives a screen
// that keeps an indexed picture's indices and leaves a true-colour one off the entries kept for
// the panel. Put onto its own palette, with or without dithering, an indexed picture keeps every
// pixel's colour.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "sprconv/decode.h"
#include "sprconv/import.h"
#include "sprconv/messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  // The first byte picks the name's extension, which formats without a signature need, and the
  // fit.
  static const char* const kNames[] = {"in.png", "in.pcx", "in.gif", "in.bmp", "in.tga"};
  const std::string name = kNames[data[0] % 5];
  ImportOptions options;
  options.fit = static_cast<Fit>(data[0] / 5 % 3);
  options.panel_colours = data[0] & 0x80;
  DecodedImage decoded;
  try {
    decoded = DecodePicture(std::span(data + 1, size - 1), name);
  } catch (const UserError&) {
    return 0;
  }
  const ScreenPicture picture = ImportPicture(decoded, options);
  if (const auto* indexed = std::get_if<IndexedImage>(&decoded)) {
    const bool as_it_is = indexed->width == 320 && indexed->height == 200 && !options.panel_colours;
    if (as_it_is &&
        !std::equal(indexed->pixels.begin(), indexed->pixels.end(), picture.pixels.begin())) {
      std::abort();
    }
    ImportOptions onto = options;
    onto.panel_colours = false;
    onto.dither = data[0] & 0x40;
    ColourTable own{};
    for (int i = 0; i < 256; ++i) {
      for (int c = 0; c < 3; ++c) own[i][c] = indexed->palette[i][c] >> 2;
    }
    onto.palette = own;
    const ScreenPicture kept = ImportPicture(decoded, onto);
    onto.palette.reset();
    onto.dither = false;
    const ScreenPicture plain = ImportPicture(decoded, onto);
    for (size_t i = 0; i < kept.pixels.size(); ++i) {
      if (kept.palette[kept.pixels[i]] != own[plain.pixels[i]]) std::abort();
    }
  } else {
    for (uint8_t index : picture.pixels) {
      if (IsKeptEntry(index) && index != 0) std::abort();
    }
  }
  return 0;
}
