/*
 * Works out where a picture lands on the screen and makes the pixels that go there. PlaceOnScreen
 * gives a rectangle that may stick out past the screen's edges, VisiblePart turns it into
 * coordinates within the placed picture, and CropPixels cuts that part out. When the placed size
 * differs from the picture's own, the picture must be scaled before it is cropped, because the
 * visible part is counted in scaled pixels.
 */
#include "sprconv/fitting.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace {

constexpr int kScreenWidth = Vga::kWidth;
constexpr int kScreenHeight = Vga::kHeight;

// The source pixels that one target pixel covers along one axis, and how much of each.
struct Coverage {
  int first = 0;
  std::vector<double> weights;  // summing to 1
};

// From 3 source pixels to 2 target ones the step is 1.5: the first target takes pixels 0 and 1
// with weights 2/3 and 1/3, the second takes pixels 1 and 2 with 1/3 and 2/3.
std::vector<Coverage> CoverageAlong(int source, int target) {
  std::vector<Coverage> coverage(target);
  const double step = static_cast<double>(source) / target;
  for (int t = 0; t < target; ++t) {
    const double begin = t * step, end = (t + 1) * step;
    Coverage& c = coverage[t];
    c.first = static_cast<int>(std::floor(begin));
    // The test against source stops the loop at the picture's edge even if rounding puts the last
    // end slightly past it.
    for (int s = c.first; s < source && s < end; ++s) {
      const double covered = std::min<double>(s + 1, end) - std::max<double>(s, begin);
      c.weights.push_back(covered / step);
    }
  }
  return coverage;
}

}  // namespace

Rect PlaceOnScreen(int width, int height, Fit fit, int x, int y) {
  if (width == kScreenWidth && height == kScreenHeight) return {0, 0, width, height};
  switch (fit) {
    case Fit::kCrop:
      return {-x, -y, width, height};
    case Fit::kPad:
      return {x, y, width, height};
    case Fit::kScale:
      break;
  }
  // The side that fills the screen first decides the scale.
  int scaled_width = kScreenWidth, scaled_height = kScreenHeight;
  // 640 x 480 compares 128000 with 153600, so the height fills the screen, the width becomes 267
  // and the left margin 26. The minimum of 1 keeps a very thin picture from rounding away to
  // nothing.
  if (static_cast<int64_t>(width) * kScreenHeight > static_cast<int64_t>(height) * kScreenWidth) {
    scaled_height = std::max(
        1, static_cast<int>(std::lround(static_cast<double>(height) * kScreenWidth / width)));
  } else {
    scaled_width = std::max(
        1, static_cast<int>(std::lround(static_cast<double>(width) * kScreenHeight / height)));
  }
  return {(kScreenWidth - scaled_width) / 2, (kScreenHeight - scaled_height) / 2, scaled_width,
          scaled_height};
}

Rect VisiblePart(const Rect& placed) {
  // A 640 x 480 picture placed at (-100, -50) shows its columns 100 to 419 and rows 50 to 249. The
  // sums are 64-bit so that an extreme offset cannot overflow.
  const int64_t left = std::max<int64_t>(0, -int64_t{placed.x});
  const int64_t top = std::max<int64_t>(0, -int64_t{placed.y});
  const int64_t right = std::min<int64_t>(placed.width, int64_t{kScreenWidth} - placed.x);
  const int64_t bottom = std::min<int64_t>(placed.height, int64_t{kScreenHeight} - placed.y);
  if (right <= left || bottom <= top) return {};
  return {static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
          static_cast<int>(bottom - top)};
}

std::vector<uint8_t> CropPixels(std::span<const uint8_t> pixels, int width, int channels,
                                const Rect& part) {
  // The part must lie within the picture, which is not checked here; an empty part gives no bytes.
  std::vector<uint8_t> cropped;
  cropped.reserve(static_cast<size_t>(part.width) * part.height * channels);
  for (int y = part.y; y < part.y + part.height; ++y) {
    const auto row = pixels.begin() + (static_cast<ptrdiff_t>(y) * width + part.x) * channels;
    cropped.insert(cropped.end(), row, row + static_cast<ptrdiff_t>(part.width) * channels);
  }
  return cropped;
}

IndexedImage ScaledNearest(const IndexedImage& image, int width, int height) {
  IndexedImage scaled;
  scaled.width = width;
  scaled.height = height;
  scaled.palette = image.palette;
  scaled.pixels.resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // This is the row centre (y + 1/2) * image.height / height, with both sides doubled to stay in
    // integers. From 5 rows to 2 it picks rows 1 and 3.
    const int source_y = static_cast<int>((2 * int64_t{y} + 1) * image.height / (2 * height));
    for (int x = 0; x < width; ++x) {
      const int source_x = static_cast<int>((2 * int64_t{x} + 1) * image.width / (2 * width));
      scaled.pixels[static_cast<size_t>(y) * width + x] =
          image.pixels[static_cast<size_t>(source_y) * image.width + source_x];
    }
  }
  return scaled;
}

RgbaImage ScaledByArea(const RgbaImage& image, int width, int height) {
  const std::vector<Coverage> columns = CoverageAlong(image.width, width);
  const std::vector<Coverage> rows = CoverageAlong(image.height, height);
  // Across first, into a picture of the new width and the old height, then down.
  std::vector<double> across(static_cast<size_t>(width) * image.height * 3);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Coverage& c = columns[x];
      for (size_t i = 0; i < c.weights.size(); ++i) {
        const uint8_t* pixel =
            &image.rgba[(static_cast<size_t>(y) * image.width + c.first + i) * 4];
        for (int k = 0; k < 3; ++k)
          across[(static_cast<size_t>(y) * width + x) * 3 + k] += pixel[k] * c.weights[i];
      }
    }
  }
  RgbaImage scaled;
  scaled.width = width;
  scaled.height = height;
  scaled.rgba.resize(static_cast<size_t>(width) * height * 4);
  for (int y = 0; y < height; ++y) {
    const Coverage& c = rows[y];
    for (int x = 0; x < width; ++x) {
      double sum[3] = {};
      for (size_t i = 0; i < c.weights.size(); ++i) {
        for (int k = 0; k < 3; ++k)
          sum[k] += across[((c.first + i) * width + x) * 3 + k] * c.weights[i];
      }
      uint8_t* pixel = &scaled.rgba[(static_cast<size_t>(y) * width + x) * 4];
      // The weights sum to 1 only within floating-point error, so the rounded average is clamped
      // to a byte.
      for (int k = 0; k < 3; ++k)
        pixel[k] = static_cast<uint8_t>(std::clamp(std::lround(sum[k]), 0L, 255L));
      pixel[3] = 255;
    }
  }
  return scaled;
}

RgbaImage OverBlack(RgbaImage image) {
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    const int alpha = image.rgba[i + 3];
    // Adding 127 rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100. At alpha
    // 255 the colour stays as it was, so a second pass changes nothing.
    for (int k = 0; k < 3; ++k)
      image.rgba[i + k] = static_cast<uint8_t>((image.rgba[i + k] * alpha + 127) / 255);
    image.rgba[i + 3] = 255;
  }
  return image;
}
