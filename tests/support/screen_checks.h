#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/font.h"
#include "platform/machine.h"

// Whether the text cell at `row`, `column` (both from 1) of a screen of 320 x 200 colour indexes
// shows `glyph` (its rows from the top, bit 7 the leftmost pixel) as the text services draw it:
// the glyph's pixels in `colour`, every other pixel of the cell colour 0. Names the first
// differing pixel.
inline testing::AssertionResult CellShowsGlyph(std::span<const uint8_t> screen, int row, int column,
                                               const std::array<uint8_t, 8>& glyph, int colour) {
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      const int px = (column - 1) * 8 + x;
      const int py = (row - 1) * 8 + y;
      const int expected = (glyph[y] & (0x80 >> x)) ? colour : 0;
      const int actual = screen[py * Vga::kWidth + px];
      if (actual != expected) {
        return testing::AssertionFailure()
               << "cell " << row << "," << column << " pixel (" << px << "," << py << ") is "
               << actual << ", expected " << expected;
      }
    }
  }
  return testing::AssertionSuccess();
}

// Whether the text cell at `row`, `column` shows `code` as the text services draw it.
inline testing::AssertionResult CellShows(const Machine& m, int row, int column, uint8_t code,
                                          uint8_t colour) {
  auto result = CellShowsGlyph(m.vga.memory, row, column, Glyph(code), colour);
  if (!result) result << " for code " << int{code};
  return result;
}

// Whether the two screens show the same 64000 pixels. Names the first differing pixel.
inline testing::AssertionResult SameScreen(const Machine& actual, const Machine& expected) {
  for (int offset = 0; offset < Vga::kScreenBytes; ++offset) {
    if (actual.vga.memory[offset] != expected.vga.memory[offset]) {
      return testing::AssertionFailure()
             << "first differing pixel (" << offset % Vga::kWidth << ", " << offset / Vga::kWidth
             << "): " << int{actual.vga.memory[offset]} << " instead of "
             << int{expected.vga.memory[offset]};
    }
  }
  return testing::AssertionSuccess();
}

// Whether `text` is shown from `row`, `column` on, one character a cell, on a screen of 320 x 200
// colour indexes (a machine's video memory, or a dump).
inline testing::AssertionResult ScreenShowsText(std::span<const uint8_t> screen, int row,
                                                int column, std::string_view text, uint8_t colour) {
  for (size_t i = 0; i < text.size(); ++i) {
    const auto code = static_cast<uint8_t>(text[i]);
    auto result = CellShowsGlyph(screen, row, column + static_cast<int>(i), Glyph(code), colour);
    if (!result) return result << " (character " << i << " of \"" << text << "\")";
  }
  return testing::AssertionSuccess();
}

inline testing::AssertionResult TextShows(const Machine& m, int row, int column,
                                          std::string_view text, uint8_t colour) {
  return ScreenShowsText(m.vga.memory, row, column, text, colour);
}
