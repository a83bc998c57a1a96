#pragma once

#include <libimagequant.h>

#include <memory>
#include <stdexcept>

// The colour reduction library's objects, each freed by its own function.

struct LiqAttrDestroy {
  void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
};
struct LiqImageDestroy {
  void operator()(liq_image* image) const { liq_image_destroy(image); }
};
struct LiqHistogramDestroy {
  void operator()(liq_histogram* histogram) const { liq_histogram_destroy(histogram); }
};
struct LiqResultDestroy {
  void operator()(liq_result* result) const { liq_result_destroy(result); }
};

using LiqAttr = std::unique_ptr<liq_attr, LiqAttrDestroy>;
using LiqImage = std::unique_ptr<liq_image, LiqImageDestroy>;
using LiqHistogram = std::unique_ptr<liq_histogram, LiqHistogramDestroy>;
using LiqResult = std::unique_ptr<liq_result, LiqResultDestroy>;

// The reduction shares its work between threads through the OpenMP runtime linked in with it.
// For pictures of a screen's size, starting and spinning a thread for each core costs several
// times the work itself, so it runs on one.
extern "C" void omp_set_num_threads(int count);

// The settings of a reduction to at most `colours` colours, each on the lattice of the colour
// registers, run on one thread. Throws std::runtime_error where the library refuses them.
inline LiqAttr ReductionSettings(int colours) {
  constexpr int kDroppedBits = 2;  // the registers keep 6 of a component's 8 bits
  omp_set_num_threads(1);
  LiqAttr attr(liq_attr_create());
  if (!attr || liq_set_max_colors(attr.get(), colours) != LIQ_OK ||
      liq_set_min_posterization(attr.get(), kDroppedBits) != LIQ_OK) {
    throw std::runtime_error("the colour reduction cannot be set up");
  }
  return attr;
}
