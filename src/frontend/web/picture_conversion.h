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
// exactly: DecodeOwnFormats) or the browser (BMP, JPEG, WebP, as true colour).
enum class PageDecoder { kOwn, kBrowser };

// The decoder of the picture the bytes begin with; nothing for a format the page does not read.
std::optional<PageDecoder> PageDecoderOf(std::span<const uint8_t> bytes);

// The palette file and screen image file that sprconv import writes for the picture.
struct PicturePair {
  std::vector<uint8_t> palette;
  std::vector<uint8_t> screen_image;
};
PicturePair ConvertPicture(const DecodedImage& decoded, const ImportOptions& options);

// The pair of a picture `name` given as its file's bytes, where no browser decodes: PNG, GIF and
// PCX by DecodeOwnFormats, the browser's formats refused. Throws UserError naming the file.
PicturePair ConvertInProcess(const std::string& name, std::span<const uint8_t> bytes,
                             const ImportOptions& options);
