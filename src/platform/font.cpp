/*
 * Spreads the glyph list into a 256-entry table on the first call, so any uint8_t code is a valid
 * index.
 */
#include "platform/font.h"

const std::array<uint8_t, 8>& Glyph(uint8_t code) {
  static const std::array<std::array<uint8_t, 8>, 256> table = [] {
    std::array<std::array<uint8_t, 8>, 256> rows{};
    for (const FontGlyph& glyph : FontGlyphs()) rows[glyph.code] = glyph.rows;
    return rows;
  }();
  return table[code];
}
