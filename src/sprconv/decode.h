#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sprconv/images.h"

// Large enough for any sheet of sprites, small enough that a file claiming huge dimensions is
// refused before memory is taken for it.
constexpr int64_t kLargestPicturePixels = int64_t{64} << 20;

// Decodes the bytes of the picture file `name` in one of the raster formats of DecodableFormats,
// known by its signature. An indexed picture (8-bit PNG, PCX, GIF, BMP and the like) keeps its
// indices and palette exactly; anything else comes as true colour. A TGA file, which has no
// signature, is known by the name's extension. Throws UserError naming the file and the reason
// for bytes it cannot decode (a picture that ends before its data do among them), and for a
// picture of more than kLargestPicturePixels pixels.
DecodedImage DecodePicture(std::span<const uint8_t> bytes, const std::string& name);

// Whether the bytes are a picture that DecodePicture reads, to name a picture given where another
// kind of file belongs. The page's cutter has no decoders and knows a picture by its signature.
bool IsPicture(std::span<const uint8_t> bytes, const std::string& name);

// The formats DecodePicture reads, for the help text.
std::vector<std::string> DecodableFormats();
