#pragma once

#include <optional>
#include <vector>

#include "platform/vga.h"
#include "sprconv/fitting.h"
#include "sprconv/images.h"

struct ImportOptions {
  Fit fit = Fit::kCrop;
  int x = 0;
  int y = 0;
  bool dither = false;
  // For an indexed picture: give the panel its colours and move the picture off them.
  bool panel_colours = false;
  // The palette (6-bit) whose entries 138 to 142 the panel gets instead of the standard ones.
  std::optional<ColourTable> panel_from;
  // The palette (6-bit) the picture is put onto as it is, each pixel in the nearest colour.
  std::optional<ColourTable> palette;
};

// The entries a true-colour import keeps for the cutter: 0 black and 15 white, in which the
// panel prints its numbers, and the panel's five.
constexpr int kKeptEntries = 7;
bool IsKeptEntry(int index);
// Sets those entries, the panel's from `panel_from` where given.
void SetKeptColours(ColourTable& palette, const std::optional<ColourTable>& panel_from);

// A decoded picture as the screen the cutter shows. An indexed one keeps its indices and its
// palette shifted to 6 bits, but for the kept entries its pixels do not use, which get the kept
// colours; a true-colour one is reduced to the 249 colours outside the kept
// entries. Where the picture does not cover the screen, the screen
// is colour 0 (black, for a true-colour picture).
ScreenPicture ImportPicture(const DecodedImage& decoded, const ImportOptions& options);

// The entries the panel draws in, 15 and 138 to 142, that hold colours other than those kept.
std::vector<int> PanelEntriesInOtherColours(const ScreenPicture& picture);

// Whether the picture shows anything but colour 0 below panel_place::kLowestFrameRow, which the
// cutter's frame cannot reach.
bool HasContentBelowFrame(const ScreenPicture& picture);
