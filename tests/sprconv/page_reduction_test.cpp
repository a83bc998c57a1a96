// The page's own true-colour reduction against the native one on the same pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "sprconv/colour_reduction.h"
#include "sprconv/decode.h"
#include "sprconv/fitting.h"
#include "sprconv/median_cut.h"

namespace {

// Averages over the three colour channels of each pixel and leaves alpha out. A single pixel that
// is off by 3 in one channel gives 9 / 3 = 3. The image needs at least one pixel, since the sum is
// divided by their number.
double MeanSquaredError(const RgbaImage& image, const ReducedImage& reduced) {
  double total = 0;
  for (size_t i = 0; i < reduced.indices.size(); ++i) {
    for (int c = 0; c < 3; ++c) {
      const double difference = image.rgba[i * 4 + c] - reduced.palette[reduced.indices[i]][c];
      total += difference * difference;
    }
  }
  return total / (3.0 * reduced.indices.size());
}

// A screen of smooth shading with a little noise: many colours, none of them frequent.
RgbaImage Shading() {
  RgbaImage image{320, 200, {}};
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      // The noise comes from a fixed formula, 0 to 8, so every run sees the same picture. Green
      // reaches at most 199 + 8 = 207 and doesn't wrap, while blue starts again at 256.
      const int noise = (x * 7919 + y * 104729) % 9;
      image.rgba.insert(image.rgba.end(),
                        {static_cast<uint8_t>(x * 255 / 319), static_cast<uint8_t>(y + noise),
                         static_cast<uint8_t>((x + y) % 256), 255});
    }
  }
  return image;
}

// The window of a real picture that a crop import keeps.
RgbaImage RealScreen() {
  const std::filesystem::path path =
      std::filesystem::path(SPRCUT_REALDATA_DIR) / "frozenbubble_back_start.png";
  std::ifstream file(path, std::ios::binary);
  // An image of width 0 tells the test that the file isn't there, and the test then leaves it out.
  if (!file) return {};
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
  const auto image = std::get<RgbaImage>(DecodePicture(bytes, path.string()));
  const Rect screen{0, 0, 320, 200};
  return OverBlack({320, 200, CropPixels(image.rgba, image.width, 4, screen)});
}

TEST(PageReduction, ComesWithinAQuarterOfTheNativeReductionsErrorOnTheColourTablesLattice) {
  std::vector<RgbaImage> pictures = {Shading()};
  if (const RgbaImage real = RealScreen(); real.width > 0) pictures.push_back(real);
  for (const RgbaImage& picture : pictures) {
    // Both reductions get the same dither setting, so like is compared with like.
    for (const bool dither : {false, true}) {
      const ReducedImage page = MedianCutColours(picture, 251, dither);
      const ReducedImage native = ReduceColours(picture, 251, dither);
      ASSERT_LE(page.palette.size(), 251U);
      for (const auto& colour : page.palette) {
        // A value is on the lattice when its upper six bits alone give it back: 130 >> 2 is 32,
        // which scales up to 130 again.
        for (const uint8_t value : colour) EXPECT_EQ(value, ScaleColour(value >> 2));
      }
      const double ratio = MeanSquaredError(picture, page) / MeanSquaredError(picture, native);
      // With a native error of 8 the page's may be up to 10.
      EXPECT_LE(ratio, 1.25);
    }
  }
}

// A picture of fewer colours than asked for keeps each of them exactly.
TEST(PageReduction, KeepsAFewColoursOnTheLatticeExactly) {
  RgbaImage image{4, 2, {}};
  // Each shade is a 6-bit value v scaled up as (v << 2) | (v >> 4): 16 gives 65, 32 gives 130 and
  // 62 gives 251.
  const uint8_t shades[] = {0, 4, 8, 251, 255, 65, 130, 195};
  for (const uint8_t shade : shades) image.rgba.insert(image.rgba.end(), {shade, 255, 0, 255});
  const ReducedImage reduced = MedianCutColours(image, 251, false);
  // The colour is looked up through the pixel's index, so the palette may hold the shades in any
  // order.
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(reduced.palette[reduced.indices[i]][0], shades[i]);
}

}  // namespace
