#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "sprconv/images.h"

// PNG decoded in plain C++ for the page, by the rules sprconv's decoder follows: palette and grey
// pictures keep their indices (grey as a ramp of 256 greys, fewer bits stretched to 8, 16 bits
// cut to their high byte) unless the palette has translucent entries or more than one
// transparent one, or a grey picture has transparency; the rest comes as true colour. Throws
// UserError naming the file for bytes it cannot decode and for a picture sprconv refuses.
DecodedImage ReadPng(std::span<const uint8_t> bytes, const std::string& name);
