/*
 * Turns a decoded picture into a 320 x 200 screen of indices and 6-bit colours. Indexed and
 * true-colour pictures both are placed first, scaled only if the placed size differs, cut to the
 * visible part, given their colours and then copied onto a screen that starts as index 0. With a
 * palette in the options the pixels are mapped onto it; without one, an indexed picture works
 * around the kept entries, while a true-colour one is reduced to the entries outside them. The
 * last two functions examine a finished screen.
 */
#include "sprconv/import.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "formats/panel_colours.h"
#include "formats/panel_places.h"
#include "sprconv/colour_reduction.h"
#include "sprconv/palette_mapping.h"

namespace {

constexpr int kWhiteEntry = 15;

// A given palette is read at the entry's own index, the standard colours from 0: entry 140, the
// third of 138 to 142, comes from (*panel_from)[140] or kStandard[2].
void SetPanelColours(ColourTable& palette, const std::optional<ColourTable>& panel_from) {
  for (int i = 0; i < panel_colour::kCount; ++i) {
    const int index = panel_colour::kFirst + i;
    palette[index] = panel_from ? (*panel_from)[index] : panel_colour::kStandard[i];
  }
}

// Copies the visible part's indices (part.width x part.height) onto the screen at `at`.
void PutOnScreen(ScreenPicture& picture, const std::vector<uint8_t>& indices, const Rect& part,
                 int at_x, int at_y) {
  for (int y = 0; y < part.height; ++y) {
    // Nothing is clipped here, so the part must fit the screen at (at_x, at_y). With at_x 5 and
    // at_y 20, row 10 of the part starts at 30 * 320 + 5 = 9605.
    std::copy_n(indices.begin() + static_cast<ptrdiff_t>(y) * part.width, part.width,
                picture.pixels.begin() + (at_y + y) * Vga::kWidth + at_x);
  }
}

// The decoded picture is never copied whole: a crop keeps only its window of it.
ScreenPicture ImportIndexed(const IndexedImage& decoded, const ImportOptions& options) {
  const Rect placed =
      PlaceOnScreen(decoded.width, decoded.height, options.fit, options.x, options.y);
  std::optional<IndexedImage> scaled;
  if (placed.width != decoded.width || placed.height != decoded.height) {
    // Indices are picked, not averaged: the mean of two indices would name an unrelated colour.
    scaled = ScaledNearest(decoded, placed.width, placed.height);
  }
  const IndexedImage& image = scaled ? *scaled : decoded;
  ScreenPicture picture;
  std::transform(image.palette.begin(), image.palette.end(), picture.palette.begin(), SixBits);
  const Rect part = VisiblePart(placed);
  std::vector<uint8_t> indices = CropPixels(image.pixels, image.width, 1, part);
  if (options.palette) {
    picture.palette = *options.palette;
    // The pixels go in with their 8-bit palette, not the 6-bit copy, so the matching starts from
    // the full colours.
    indices = MapOntoPalette(IndexedImage{part.width, part.height, indices, image.palette},
                             *options.palette, options.dither);
  } else if (options.panel_colours || options.panel_from) {
    // Each pixel in a panel colour takes the nearest of the other colours.
    std::array<bool, 256> usable;
    // Panel entries are barred as targets, or a pixel could be moved to an entry that is about to
    // change colour.
    for (int i = 0; i < 256; ++i) usable[i] = !panel_colour::Includes(i);
    std::array<uint8_t, 256> moved;
    for (int i = 0; i < 256; ++i) {
      moved[i] =
          panel_colour::Includes(i)
              ? static_cast<uint8_t>(NearestColour(image.palette[i], picture.palette, usable))
              : static_cast<uint8_t>(i);
    }
    for (uint8_t& index : indices) index = moved[index];
    // Set after `moved` is worked out, because the search above compares with the picture's own
    // colours.
    SetPanelColours(picture.palette, options.panel_from);
  } else {
    // Entries the pixels leave free, or use in the very colour kept there, get the kept colours,
    // so that the panel shows; no pixel changes.
    std::array<bool, 256> used{};
    // `indices` holds the visible part alone, so an entry used only outside the crop counts as
    // free.
    for (const uint8_t index : indices) used[index] = true;
    ColourTable kept{};
    // The standard panel colours are right here: a given `panel_from` would have taken the branch
    // above.
    SetKeptColours(kept, std::nullopt);
    for (int i = 0; i < 256; ++i) {
      if (IsKeptEntry(i) && (!used[i] || picture.palette[i] == kept[i])) {
        picture.palette[i] = kept[i];
      }
    }
  }
  // `part` is in the placed picture's coordinates, so its offset is added back: a picture placed
  // at x = -40 has its visible part start at 40, which lands in column 0.
  PutOnScreen(picture, indices, part, placed.x + part.x, placed.y + part.y);
  return picture;
}

ScreenPicture ImportTrueColour(const RgbaImage& decoded, const ImportOptions& options) {
  const Rect placed =
      PlaceOnScreen(decoded.width, decoded.height, options.fit, options.x, options.y);
  std::optional<RgbaImage> scaled;
  if (placed.width != decoded.width || placed.height != decoded.height) {
    // ScaledByArea expects opaque pixels, so transparency is laid over black before the averaging.
    scaled = ScaledByArea(OverBlack(decoded), placed.width, placed.height);
  }
  const RgbaImage& image = scaled ? *scaled : decoded;
  const Rect part = VisiblePart(placed);

  // The indices the picture's colours may take: not those kept, 0 among them, which is the
  // black of any screen the picture does not cover.
  std::vector<uint8_t> slots;
  // Leaves 256 - 7 = 249 entries, in rising order.
  for (int i = 0; i < 256; ++i) {
    if (!IsKeptEntry(i)) slots.push_back(static_cast<uint8_t>(i));
  }
  ScreenPicture picture;
  if (options.palette) {
    picture.palette = *options.palette;
  } else {
    SetKeptColours(picture.palette, options.panel_from);
  }
  // Nothing of the picture is on the screen, so the black screen is returned with its palette
  // already set, and no colours are reduced.
  if (part.empty()) return picture;

  // An unscaled picture gets its black background here, for the visible window only; a scaled one
  // is opaque already and is not changed by it.
  const RgbaImage visible =
      OverBlack({part.width, part.height, CropPixels(image.rgba, image.width, 4, part)});
  if (options.palette) {
    PutOnScreen(picture, MapOntoPalette(visible, *options.palette, options.dither), part,
                placed.x + part.x, placed.y + part.y);
    return picture;
  }
  const ReducedImage reduced =
      ReduceColours(visible, static_cast<int>(slots.size()), options.dither);
  // The reduced colours are numbered from 0 and skip the kept entries through `slots`: colour 0
  // goes to entry 1, colour 13 to entry 14 and colour 14 to entry 16. The pixels below must go
  // through the same table.
  for (size_t i = 0; i < reduced.palette.size(); ++i)
    picture.palette[slots[i]] = SixBits(reduced.palette[i]);
  std::vector<uint8_t> indices(reduced.indices.size());
  std::transform(reduced.indices.begin(), reduced.indices.end(), indices.begin(),
                 [&slots](uint8_t i) { return slots[i]; });
  PutOnScreen(picture, indices, part, placed.x + part.x, placed.y + part.y);
  return picture;
}

}  // namespace

bool IsKeptEntry(int index) {
  return index == 0 || index == kWhiteEntry || panel_colour::Includes(index);
}

void SetKeptColours(ColourTable& palette, const std::optional<ColourTable>& panel_from) {
  palette[0] = {0, 0, 0};
  // 63 is the largest value of a 6-bit colour register, so this is full white.
  palette[kWhiteEntry] = {63, 63, 63};
  SetPanelColours(palette, panel_from);
}

ScreenPicture ImportPicture(const DecodedImage& decoded, const ImportOptions& options) {
  if (const auto* indexed = std::get_if<IndexedImage>(&decoded))
    return ImportIndexed(*indexed, options);
  return ImportTrueColour(std::get<RgbaImage>(decoded), options);
}

// Compares with the standard panel colours, so a panel coloured from another palette is listed
// where it differs from them. Entry 0 is left out by starting at 1.
std::vector<int> PanelEntriesInOtherColours(const ScreenPicture& picture) {
  ColourTable kept{};
  SetKeptColours(kept, std::nullopt);
  std::vector<int> entries;
  for (int i = 1; i < 256; ++i) {
    if (IsKeptEntry(i) && picture.palette[i] != kept[i]) entries.push_back(i);
  }
  return entries;
}

bool HasContentBelowFrame(const ScreenPicture& picture) {
  // Starts at the first pixel of the row after the lowest frame row. The index is tested, not the
  // colour, so a black pixel in an entry other than 0 counts as content.
  return std::any_of(picture.pixels.begin() + (panel_place::kLowestFrameRow + 1) * Vga::kWidth,
                     picture.pixels.end(), [](uint8_t index) { return index != 0; });
}
