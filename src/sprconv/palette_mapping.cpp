/*
 * Gives each pixel an index into a fixed palette. An exact match at 6 bits is tried first through
 * HoldingEntry, and NearestColour is asked when there is none. MapNearest and MapDithered do this
 * for true colour; an indexed picture is mapped entry by entry, or turned into true colour first
 * when dithering.
 */
#include "sprconv/palette_mapping.h"

#include <algorithm>
#include <map>

#include "sprconv/colour_reduction.h"

namespace {

using Colour = std::array<uint8_t, 3>;

// Drops the low two bits of the picture's colour: 200 to 203 all match an entry of 50.
bool Holds(const ColourTable& palette, int index, const Colour& colour) {
  for (int c = 0; c < 3; ++c) {
    if (palette[index][c] != colour[c] >> 2) return false;
  }
  return true;
}

// The entry that holds `colour`, `preferred` first; -1 if none does.
int HoldingEntry(const ColourTable& palette, const Colour& colour, int preferred) {
  if (preferred >= 0 && Holds(palette, preferred, colour)) return preferred;
  for (int i = 0; i < 256; ++i) {
    if (Holds(palette, i, colour)) return i;
  }
  return -1;
}

// With all entries usable, NearestColour cannot return -1, so the result fits a byte.
int EntryFor(const ColourTable& palette, const Colour& colour, int preferred) {
  static constexpr std::array<bool, 256> kAll = [] {
    std::array<bool, 256> all{};
    all.fill(true);
    return all;
  }();
  const int held = HoldingEntry(palette, colour, preferred);
  return held >= 0 ? held : NearestColour(colour, palette, kAll);
}

std::vector<uint8_t> MapNearest(const RgbaImage& image, const ColourTable& palette) {
  std::map<Colour, uint8_t> found;
  std::vector<uint8_t> indices;
  indices.reserve(image.rgba.size() / 4);
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    const Colour colour = {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
    // Each distinct colour is searched for once; later pixels of that colour take the stored
    // index. Alpha is ignored.
    auto [entry, added] = found.try_emplace(colour, 0);
    if (added) entry->second = static_cast<uint8_t>(EntryFor(palette, colour, -1));
    indices.push_back(entry->second);
  }
  return indices;
}

// Works left to right and top to bottom. The slot of pixel x is x + 1, so the margins take the
// error that falls off either side without a bounds test.
std::vector<uint8_t> MapDithered(const RgbaImage& image, const ColourTable& palette) {
  const int width = image.width;
  // Errors in sixteenths, for this row and the next, one pixel of margin on each side.
  std::vector<std::array<int, 3>> row(width + 2), below(width + 2);
  std::vector<uint8_t> indices(static_cast<size_t>(width) * image.height);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t at = static_cast<size_t>(y) * width + x;
      const Colour own = {image.rgba[at * 4], image.rgba[at * 4 + 1], image.rgba[at * 4 + 2]};
      const int held = HoldingEntry(palette, own, -1);
      // A held colour is kept exact: the error gathered for this pixel is dropped, neither applied
      // nor passed on.
      if (held >= 0) {
        indices[at] = static_cast<uint8_t>(held);
        continue;
      }
      Colour wanted;
      for (int c = 0; c < 3; ++c) {
        wanted[c] = static_cast<uint8_t>(std::clamp(own[c] + row[x + 1][c] / 16, 0, 255));
      }
      const int chosen = EntryFor(palette, wanted, -1);
      indices[at] = static_cast<uint8_t>(chosen);
      for (int c = 0; c < 3; ++c) {
        // Measured from the clamped value, so what the clamp cut off is not spread. The weights 7,
        // 3, 5 and 1 add up to 16: an error of 16 adds 112 to the right-hand pixel, which is 7
        // after the division.
        const int error = wanted[c] - ScaleColour(palette[chosen][c]);
        row[x + 2][c] += error * 7;
        below[x][c] += error * 3;
        below[x + 1][c] += error * 5;
        below[x + 2][c] += error;
      }
    }
    // The errors for the next row move up; the old row, now in `below`, must be cleared or they
    // would count again.
    std::swap(row, below);
    std::fill(below.begin(), below.end(), std::array<int, 3>{});
  }
  return indices;
}

}  // namespace

std::vector<uint8_t> MapOntoPalette(const RgbaImage& image, const ColourTable& palette,
                                    bool dither) {
  return dither ? MapDithered(image, palette) : MapNearest(image, palette);
}

std::vector<uint8_t> MapOntoPalette(const IndexedImage& image, const ColourTable& palette,
                                    bool dither) {
  if (dither) return MapDithered(TrueColourOf(image), palette);
  std::array<uint8_t, 256> entries;
  for (int i = 0; i < 256; ++i) {
    // The entry's own index is preferred, which matters with duplicates: if entries 3 and 9 hold
    // the same colour, index 9 stays 9 and does not become 3.
    entries[i] = static_cast<uint8_t>(EntryFor(palette, image.palette[i], i));
  }
  std::vector<uint8_t> indices(image.pixels.size());
  std::transform(image.pixels.begin(), image.pixels.end(), indices.begin(),
                 [&entries](uint8_t index) { return entries[index]; });
  return indices;
}

RgbaImage TrueColourOf(const IndexedImage& image) {
  RgbaImage colours{image.width, image.height, {}};
  colours.rgba.reserve(image.pixels.size() * 4);
  for (const uint8_t index : image.pixels) {
    colours.rgba.insert(colours.rgba.end(), image.palette[index].begin(),
                        image.palette[index].end());
    colours.rgba.push_back(255);
  }
  return colours;
}
