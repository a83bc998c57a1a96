#pragma once

#include <optional>
#include <vector>

#include "sprconv/fitting.h"
#include "sprconv/images.h"

// Finding sprites on a sheet by what is on it, not by a grid.

struct AutoCutOptions {
  int background = 0;
  int min_size = 1;  // regions of fewer pixels are dropped
  int merge = 0;     // regions whose boxes have fewer pixels than this between them join
};

// The bounding boxes of the regions of pixels that differ from the background, 8-connected so
// that pixels touching only at a corner stay together, after joining and dropping as `options`
// say, in reading order (see ReadingOrder).
std::vector<Rect> FindSprites(const ScreenPicture& picture, const AutoCutOptions& options);

// Boxes in reading order: a row is the highest box left (the leftmost of equals, then the
// shortest and the narrowest) and every box
// whose top lies above that box's bottom; rows from the top, boxes left to right within a row.
std::vector<Rect> ReadingOrder(std::vector<Rect> boxes);

// The box of the pixels of `cell` that are not `index`; nothing for a cell of only `index`.
std::optional<Rect> TrimmedCell(const ScreenPicture& picture, const Rect& cell, int index);
