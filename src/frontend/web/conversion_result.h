#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "frontend/web/picture_conversion.h"

// The outcome of a conversion in the page's picture program as one buffer, which the page copies
// into the cutter's program: a byte 0 and the palette file and screen image file, or a byte 1 and
// the UserError's message, each part its size (32 bits, little-endian) and then its bytes.

// The buffer of what `convert` returns, or of the UserError it throws.
std::vector<uint8_t> PackedConversion(const std::function<PicturePair()>& convert);

// The pair of a buffer of PackedConversion; throws its UserError again.
PicturePair UnpackedConversion(std::span<const uint8_t> packed);
