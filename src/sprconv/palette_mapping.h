#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/vga.h"
#include "sprconv/images.h"

// Pictures put onto a palette given: each colour the palette holds (at its 6 bits) keeps that
// entry, any other takes the nearest.

// The indices of an opaque picture's pixels. With `dither`, the error of each pixel whose
// colour the palette does not hold is spread over the pixels right and below (Floyd and
// Steinberg's weights).
std::vector<uint8_t> MapOntoPalette(const RgbaImage& image, const ColourTable& palette,
                                    bool dither);

// The same for an indexed picture; without `dither` each pixel whose own index holds its colour
// keeps that index.
std::vector<uint8_t> MapOntoPalette(const IndexedImage& image, const ColourTable& palette,
                                    bool dither);

// An indexed picture in its colours, opaque.
RgbaImage TrueColourOf(const IndexedImage& image);
