#pragma once

#include <array>
#include <cstdint>
#include <vector>

// One glyph of the 8x8 font: 8 rows from the top, bit 7 the leftmost pixel.
struct FontGlyph {
  uint8_t code;
  std::array<uint8_t, 8> rows;
};

// The glyphs of assets/font8x8.txt, as compiled in.
const std::vector<FontGlyph>& FontGlyphs();

// The rows of a code page 437 character; a code the font lacks draws as a blank.
const std::array<uint8_t, 8>& Glyph(uint8_t code);
