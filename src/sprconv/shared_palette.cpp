/*
 * Chooses one palette for several pictures with libimagequant. The kept entries are set first and
 * given to a histogram as fixed colours; the pictures then add their pixels to that same
 * histogram, and a single quantization serves them all. The results that stand for kept colours
 * are removed, and the rest go into the free entries.
 */
#include "sprconv/shared_palette.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "sprconv/import.h"
#include "sprconv/liq_handles.h"

// Ties the 7 written out in the header to the import's own count; a change to one alone stops the
// build.
static_assert(kSharedColours == 256 - kKeptEntries);

namespace {

using Colour = std::array<uint8_t, 3>;

int Distance(const Colour& a, const Colour& b) {
  int distance = 0;
  // The bytes are promoted to int, so differences may be negative, and the largest sum, 3 * 255 *
  // 255 = 195075, fits.
  for (int c = 0; c < 3; ++c) distance += (a[c] - b[c]) * (a[c] - b[c]);
  return distance;
}

}  // namespace

ColourTable SharedPalette(const std::vector<RgbaImage>& pictures, int colours) {
  ColourTable palette{};
  SetKeptColours(palette, std::nullopt);
  // The limit has to include the kept colours: 16 wanted colours ask for 16 + 7 = 23.
  const LiqAttr attr = ReductionSettings(colours + kKeptEntries);
  LiqHistogram histogram(liq_histogram_create(attr.get()));
  if (!histogram) throw std::runtime_error("the colour reduction cannot be set up");
  // The kept colours count among the colours chosen, so the others are chosen around them.
  std::vector<Colour> kept;
  for (int i = 0; i < 256; ++i) {
    if (!IsKeptEntry(i)) continue;
    // The table holds 6-bit values, while the library and the pictures use 8 bits.
    const Colour colour = {ScaleColour(palette[i][0]), ScaleColour(palette[i][1]),
                           ScaleColour(palette[i][2])};
    kept.push_back(colour);
    liq_histogram_add_fixed_color(histogram.get(), {colour[0], colour[1], colour[2], 255}, 0);
  }
  for (const RgbaImage& picture : pictures) {
    LiqImage image(
        liq_image_create_rgba(attr.get(), picture.rgba.data(), picture.width, picture.height, 0));
    if (!image || liq_histogram_add_image(histogram.get(), attr.get(), image.get()) != LIQ_OK) {
      throw std::runtime_error("the colour reduction failed");
    }
  }
  liq_result* raw_result = nullptr;
  if (liq_histogram_quantize(histogram.get(), attr.get(), &raw_result) != LIQ_OK) {
    throw std::runtime_error("the colour reduction failed");
  }
  LiqResult result(raw_result);
  const liq_palette* chosen = liq_get_palette(result.get());
  std::vector<Colour> found;
  for (unsigned i = 0; i < chosen->count; ++i) {
    found.push_back({chosen->entries[i].r, chosen->entries[i].g, chosen->entries[i].b});
  }
  // Each kept colour comes back as the entry nearest it, which its own entry already shows.
  for (const Colour& colour : kept) {
    // The library may return fewer colours than asked for, and erasing from an empty list would be
    // undefined.
    if (found.empty()) break;
    found.erase(std::min_element(found.begin(), found.end(), [&](const Colour& a, const Colour& b) {
      return Distance(a, colour) < Distance(b, colour);
    }));
  }
  int next = 0;
  for (const Colour& colour : found) {
    while (IsKeptEntry(next)) ++next;
    // Skipping kept entries can carry next past the table's end; colours still left then are
    // dropped.
    if (next > 255) break;
    palette[next++] = SixBits(colour);
  }
  return palette;
}
