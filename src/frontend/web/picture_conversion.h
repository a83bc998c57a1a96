#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sprconv/images.h"
#include "sprconv/import.h"

// Pictures in today's formats that a user gives the page, brought in by sprconv import's rules.

// Who decodes a format in the page: our own C++ (PNG, GIF, PCX, with their indices and palettes
// exactly) or the browser (BMP, JPEG, WebP, as true colour).
enum class PageDecoder { kOwn, kBrowser };

// The decoder of the picture the bytes begin with; nothing for a format the page does not read.
std::optional<PageDecoder> PageDecoderOf(std::span<const uint8_t> bytes);

// A picture of the kOwn formats, decoded. Throws UserError naming the file, as sprconv does.
DecodedImage DecodeInPage(std::span<const uint8_t> bytes, const std::string& name);

// The palette file and screen image file that sprconv import writes for the picture.
struct PicturePair {
  std::vector<uint8_t> palette;
  std::vector<uint8_t> screen_image;
};
PicturePair ConvertPicture(const DecodedImage& decoded, const ImportOptions& options);
