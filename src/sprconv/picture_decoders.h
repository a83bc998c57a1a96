#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "sprconv/images.h"

// One decoder a format, each given the file's bytes and throwing UserError naming the file for
// bytes it cannot decode, for a picture that ends before its data do, and for one of more than
// kLargestPicturePixels pixels (decode.h).

// Palette and grey pictures keep their indices (grey as a ramp of 256 greys) unless the palette
// has translucent entries or more than one transparent one; the rest comes as true colour.
DecodedImage DecodePng(std::span<const uint8_t> bytes, const std::string& name);

// The first frame, in its own size, with its own palette or else the file's.
IndexedImage DecodeGif(std::span<const uint8_t> bytes, const std::string& name);

// 8-bit pictures with the 256 colours after their data, 1-bit pictures of one to four planes with
// the header's 16 colours, and 24-bit pictures of three planes.
DecodedImage DecodePcx(std::span<const uint8_t> bytes, const std::string& name);

// The other formats of DecodableFormats, through the picture library in a module of its own,
// loaded on the first call.
DecodedImage DecodeWithPictureLibrary(std::span<const uint8_t> bytes, const std::string& name,
                                      bool as_tga);

// The refusals every decoder shares.
[[noreturn]] void ThrowUnreadable(const std::string& name, const std::string& reason);
[[noreturn]] void ThrowTooLarge(const std::string& name);
// Throws for a picture with no pixels or more than kLargestPicturePixels.
void CheckPictureSize(int64_t width, int64_t height, const std::string& name);
