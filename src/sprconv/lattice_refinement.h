#pragma once

#include "sprconv/colour_reduction.h"
#include "sprconv/images.h"

// Refines a reduction of an opaque picture on the colour table's lattice: each colour moves to
// the 6-bit value whose scaled shade lies nearest the mean of its pixels, then each pixel takes
// its nearest colour, for at most `rounds` rounds or until no pixel moves. Neither step can make
// the picture's squared error larger, so it never loses against the reduction it starts from.
// The palette comes out as 6-bit values scaled up as the screen shows them.
void RefineOnLattice(const RgbaImage& image, ReducedImage& reduced, int rounds);
