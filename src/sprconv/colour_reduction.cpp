#include "sprconv/colour_reduction.h"

#include <libimagequant.h>

#include <memory>
#include <stdexcept>

// The reduction shares its work between threads through the OpenMP runtime linked in with it.
// For the 64000 pixels of a screen, starting and spinning a thread for each core costs several
// times the work itself, so it runs on one.
extern "C" void omp_set_num_threads(int count);

namespace {

// The colour table keeps 6 of a component's 8 bits.
constexpr int kDroppedBits = 2;

struct AttrDestroy {
  void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
};
struct ImageDestroy {
  void operator()(liq_image* image) const { liq_image_destroy(image); }
};
struct ResultDestroy {
  void operator()(liq_result* result) const { liq_result_destroy(result); }
};

}  // namespace

ReducedImage ReduceColours(const RgbaImage& image, int colours, bool dither) {
  omp_set_num_threads(1);
  std::unique_ptr<liq_attr, AttrDestroy> attr(liq_attr_create());
  if (!attr || liq_set_max_colors(attr.get(), colours) != LIQ_OK ||
      liq_set_min_posterization(attr.get(), kDroppedBits) != LIQ_OK) {
    throw std::runtime_error("the colour reduction cannot be set up");
  }
  std::unique_ptr<liq_image, ImageDestroy> input(
      liq_image_create_rgba(attr.get(), image.rgba.data(), image.width, image.height, 0));
  liq_result* raw_result = nullptr;
  if (!input || liq_image_quantize(input.get(), attr.get(), &raw_result) != LIQ_OK) {
    throw std::runtime_error("the colour reduction failed");
  }
  std::unique_ptr<liq_result, ResultDestroy> result(raw_result);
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
  return reduced;
}
