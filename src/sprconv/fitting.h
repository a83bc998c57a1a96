#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "sprconv/images.h"

// How a picture of another size becomes a 320 x 200 screen.
enum class Fit {
  kCrop,   // the screen shows the picture's window at (x, y)
  kScale,  // the whole picture, scaled to fit with its aspect kept, centred
  kPad,    // the picture as it is, with its top-left corner at (x, y) of the screen
};

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool empty() const { return width <= 0 || height <= 0; }
};

// Where a width x height picture lands on the screen: its screen position and its size there.
// A 320 x 200 picture is taken as it is, whatever the fit.
Rect PlaceOnScreen(int width, int height, Fit fit, int x, int y);

// The part of `placed` that lies on the screen, in the placed picture's own coordinates.
Rect VisiblePart(const Rect& placed);

// The bytes of `part` of a picture `width` pixels wide, `channels` bytes a pixel.
std::vector<uint8_t> CropPixels(std::span<const uint8_t> pixels, int width, int channels,
                                const Rect& part);

// Each pixel of the scaled picture takes the source pixel under its centre.
IndexedImage ScaledNearest(const IndexedImage& image, int width, int height);

// Each pixel of the scaled picture is the average of the source area it covers, parts of pixels
// weighed by how much of them it covers. For opaque pictures (see OverBlack).
RgbaImage ScaledByArea(const RgbaImage& image, int width, int height);

// The picture laid over black: every pixel opaque, as the screen shows it.
RgbaImage OverBlack(RgbaImage image);
