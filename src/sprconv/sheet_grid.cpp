#include "sprconv/sheet_grid.h"

#include <algorithm>
#include <cstdint>

#include "platform/vga.h"

std::vector<Rect> GridCells(int width, int height, int origin_x, int origin_y, int gap_x,
                            int gap_y) {
  // In 64 bits, as a corner plus a size or a step can pass the largest int.
  std::vector<Rect> cells;
  for (int64_t y = origin_y; y >= 0 && y + height <= Vga::kHeight; y += int64_t{height} + gap_y) {
    for (int64_t x = origin_x; x >= 0 && x + width <= Vga::kWidth; x += int64_t{width} + gap_x)
      cells.push_back({static_cast<int>(x), static_cast<int>(y), width, height});
  }
  return cells;
}

std::string CutNumber(size_t index, size_t count) {
  const size_t digits = std::max<size_t>(3, std::to_string(count).size());
  const std::string text = std::to_string(index + 1);
  return std::string(digits > text.size() ? digits - text.size() : 0, '0') + text;
}
