#include "sprconv/colour_reduction.h"

#include <stdexcept>

#include "sprconv/lattice_refinement.h"
#include "sprconv/liq_handles.h"

namespace {

// Enough for the error to settle on a screen's picture; each round costs a few milliseconds.
constexpr int kRefinementRounds = 5;

}  // namespace

ReducedImage ReduceColours(const RgbaImage& image, int colours, bool dither) {
  const LiqAttr attr = ReductionSettings(colours);
  LiqImage input(
      liq_image_create_rgba(attr.get(), image.rgba.data(), image.width, image.height, 0));
  liq_result* raw_result = nullptr;
  if (!input || liq_image_quantize(input.get(), attr.get(), &raw_result) != LIQ_OK) {
    throw std::runtime_error("the colour reduction failed");
  }
  LiqResult result(raw_result);
  liq_set_dithering_level(result.get(), dither ? 1.0F : 0.0F);

  ReducedImage reduced;
  reduced.indices.resize(static_cast<size_t>(image.width) * image.height);
  if (liq_write_remapped_image(result.get(), input.get(), reduced.indices.data(),
                               reduced.indices.size()) != LIQ_OK) {
    throw std::runtime_error("the colour reduction failed");
  }
  const liq_palette* palette = liq_get_palette(result.get());
  for (unsigned i = 0; i < palette->count; ++i) {
    reduced.palette.push_back(
        {palette->entries[i].r, palette->entries[i].g, palette->entries[i].b});
  }
  // A dithered picture's pixels do not take their nearest colours, which the refinement needs.
  if (!dither) RefineOnLattice(image, reduced, kRefinementRounds);
  return reduced;
}
