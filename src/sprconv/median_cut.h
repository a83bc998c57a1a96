#pragma once

#include "sprconv/colour_reduction.h"
#include "sprconv/images.h"

// A reduction of our own, for where libimagequant is not built, with the contract of
// ReduceColours: the picture's colours are split, box by box, where a split lowers the squared
// error most; each box's mean is put on the colour table's 6-bit lattice. Pixels take their
// nearest colour, the palette then refined on the lattice (RefineOnLattice), or with dithering
// spread their error over their neighbours (Floyd-Steinberg).
ReducedImage MedianCutColours(const RgbaImage& image, int colours, bool dither);
