#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "sprconv/images.h"

// PNG, GIF and PCX decoded in plain C++ alone, for where libpng and giflib have no build: the
// same pictures as DecodePicture gives. Throws UserError naming the file as DecodePicture does,
// and for a picture in any other format.
DecodedImage DecodeOwnFormats(std::span<const uint8_t> bytes, const std::string& name);
