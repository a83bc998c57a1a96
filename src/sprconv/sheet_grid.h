#pragma once

#include <string>
#include <vector>

#include "sprconv/fitting.h"

// The cells of a grid of `width` x `height` pixels from the corner (origin_x, origin_y), `gap_x`
// and `gap_y` pixels apart, that lie whole on the 320 x 200 screen, row by row.
std::vector<Rect> GridCells(int width, int height, int origin_x, int origin_y, int gap_x,
                            int gap_y);

// The number of cut `index` (from 0) of `count`, as the names of numbered cuts carry it: from 1,
// with leading zeros to at least three digits.
std::string CutNumber(size_t index, size_t count);
