/*
 * Answers ReduceColours with the median cut, passing its arguments on unchanged.
 */
#include "sprconv/colour_reduction.h"

#include "sprconv/median_cut.h"

ReducedImage ReduceColours(const RgbaImage& image, int colours, bool dither) {
  return MedianCutColours(image, colours, dither);
}
