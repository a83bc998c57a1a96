#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "sprconv/images.h"

// A true-colour picture as indices into a palette of at most the colours asked for.
struct ReducedImage {
  std::vector<uint8_t> indices;                 // row after row, as the picture's pixels
  std::vector<std::array<uint8_t, 3>> palette;  // 8-bit values, each a 6-bit value scaled up
};

// Reduces an opaque picture to at most `colours` colours (1 to 256), each a colour that the
// 6-bit colour table holds exactly, so the table keeps what the reduction chose. Dithering
// spreads the error of each pixel over its neighbours.
ReducedImage ReduceColours(const RgbaImage& image, int colours, bool dither);

// The entry of `palette` (6-bit values) nearest to an 8-bit colour, among those `usable` allows.
int NearestColour(const std::array<uint8_t, 3>& colour, const ColourTable& palette,
                  const std::array<bool, 256>& usable);
