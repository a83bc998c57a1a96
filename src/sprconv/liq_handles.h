#pragma once

#include <libimagequant.h>

#include <memory>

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
