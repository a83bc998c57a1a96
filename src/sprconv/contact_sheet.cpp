/*
 * Lays the cuts out as equal tiles on one indexed picture. A first pass over the entries finds the
 * tile that fits the widest and the tallest of them, and the columns, rows and sheet size follow
 * from it. A second pass copies each cut's pixels and draws its label beneath, bit by bit from the
 * font. Cuts keep their indices, so the sheet has to be shown with the palette that gave its
 * background and ink.
 */
#include "sprconv/contact_sheet.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/font.h"

namespace {

constexpr int kMargin = 4;
constexpr int kGlyphSize = 8;
// Sheets wider than this get more rows instead.
constexpr int kWidestSheet = 1024;
// A label is drawn to this many characters, an 8.3 name's, so that long names from a list
// cannot make every tile, and the sheet, wide beyond measure.
constexpr size_t kLongestLabel = 12;

// The label as drawn: a longer one ends in '~' at the bound.
std::string DrawnLabel(const std::string& label) {
  if (label.size() <= kLongestLabel) return label;
  return label.substr(0, kLongestLabel - 1) + "~";
}

int Brightness(const std::array<uint8_t, 3>& colour) { return colour[0] + colour[1] + colour[2]; }

// Among equally bright entries minmax_element takes the first as the darkest and the last as the
// brightest.
uint8_t IndexBy(const ColourTable& palette, bool brightest) {
  const auto found = std::minmax_element(
      palette.begin(), palette.end(),
      [](const auto& a, const auto& b) { return Brightness(a) < Brightness(b); });
  return static_cast<uint8_t>((brightest ? found.second : found.first) - palette.begin());
}

}  // namespace

Sheet ContactSheet(const std::vector<SheetEntry>& entries, const ColourTable& palette) {
  int tile_width = 0, tile_height = 0;
  for (const SheetEntry& entry : entries) {
    const int label_width = static_cast<int>(std::min(entry.label.size(), kLongestLabel));
    tile_width = std::max({tile_width, entry.width, label_width * kGlyphSize});
    tile_height = std::max(tile_height, entry.height);
  }
  tile_width += 2 * kMargin;
  // The three margins lie above the cut, between cut and label, and below the label: a cut 16 high
  // gives a tile of 16 + 12 + 8 = 36.
  tile_height += 3 * kMargin + kGlyphSize;
  const int count = static_cast<int>(entries.size());
  // A tile 24 wide gives 1024 / 24 = 42 columns, or as many as there are cuts if fewer. A tile
  // wider than the bound still gets one column, and the inner max keeps the clamp's range valid
  // when there are no entries.
  const int columns = std::clamp(kWidestSheet / tile_width, 1, std::max(count, 1));
  const int rows = (count + columns - 1) / columns;

  Sheet sheet;
  sheet.width = columns * tile_width;
  sheet.height = std::max(rows, 1) * tile_height;
  sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, IndexBy(palette, false));
  const uint8_t ink = IndexBy(palette, true);
  for (int i = 0; i < count; ++i) {
    const SheetEntry& entry = entries[i];
    const int left = (i % columns) * tile_width + kMargin;
    const int top = (i / columns) * tile_height + kMargin;
    for (int y = 0; y < entry.height; ++y) {
      std::copy_n(entry.pixels.begin() + static_cast<ptrdiff_t>(y) * entry.width, entry.width,
                  sheet.pixels.begin() + static_cast<ptrdiff_t>(top + y) * sheet.width + left);
    }
    // `top` already includes the upper margin. In the first tile, 36 high, this is 4 + 36 - 8 - 8
    // = 24, so the label takes rows 24 to 31 and leaves the last four free.
    const int label_top = top + tile_height - 2 * kMargin - kGlyphSize;
    const std::string label = DrawnLabel(entry.label);
    for (size_t c = 0; c < label.size(); ++c) {
      const auto& glyph = Glyph(static_cast<uint8_t>(label[c]));
      for (int y = 0; y < kGlyphSize; ++y) {
        for (int x = 0; x < kGlyphSize; ++x) {
          // The highest bit of a glyph's row is its leftmost pixel; clear bits leave the
          // background as it is.
          if ((glyph[y] & (0x80 >> x)) == 0) continue;
          const int sheet_x = left + static_cast<int>(c) * kGlyphSize + x;
          sheet.pixels[static_cast<size_t>(label_top + y) * sheet.width + sheet_x] = ink;
        }
      }
    }
  }
  return sheet;
}
