#include "sprconv/median_cut.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "platform/vga.h"
#include "sprconv/lattice_refinement.h"

namespace {

struct Colour {
  uint32_t key = 0;  // red, green and blue in the low 24 bits, as the picture's bytes give them
  uint32_t count = 0;

  int Channel(int c) const { return static_cast<int>((key >> (16 - 8 * c)) & 0xFF); }
};

uint32_t KeyOf(const uint8_t* rgb) {
  return (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
}

// The picture's distinct colours with their pixel counts, in the order of their keys.
std::vector<Colour> Histogram(const RgbaImage& image) {
  std::vector<uint32_t> keys(image.rgba.size() / 4);
  for (size_t i = 0; i < keys.size(); ++i) keys[i] = KeyOf(&image.rgba[i * 4]);
  std::sort(keys.begin(), keys.end());
  std::vector<Colour> colours;
  for (const uint32_t key : keys) {
    if (colours.empty() || colours.back().key != key) colours.push_back({key, 0});
    ++colours.back().count;
  }
  return colours;
}

// Counts and sums that give a set of colours' squared error about its mean.
struct Moments {
  double count = 0;
  std::array<double, 3> sum{};
  double squares = 0;

  void Add(const Colour& colour) {
    count += colour.count;
    for (int c = 0; c < 3; ++c) {
      const double value = colour.Channel(c);
      sum[c] += value * colour.count;
      squares += value * value * colour.count;
    }
  }
  Moments Minus(const Moments& part) const {
    Moments rest = *this;
    rest.count -= part.count;
    for (int c = 0; c < 3; ++c) rest.sum[c] -= part.sum[c];
    rest.squares -= part.squares;
    return rest;
  }
  double Error() const {
    if (count == 0) return 0;
    double error = squares;
    for (const double s : sum) error -= s * s / count;
    return error;
  }
};

// A run of the colour list and the best place to cut it in two.
struct Box {
  size_t begin = 0;
  size_t end = 0;
  Moments moments;
  double gain = 0;  // how much the best cut lowers the error
  int axis = 0;
  size_t cut = 0;  // the cut's position once the run is sorted along `axis`
};

void SortAlong(std::vector<Colour>& colours, const Box& box, int axis) {
  std::sort(colours.begin() + static_cast<ptrdiff_t>(box.begin),
            colours.begin() + static_cast<ptrdiff_t>(box.end),
            [axis](const Colour& a, const Colour& b) {
              return a.Channel(axis) != b.Channel(axis) ? a.Channel(axis) < b.Channel(axis)
                                                        : a.key < b.key;
            });
}

// Finds the cut, along any of the three axes, between two different values of that axis, that
// leaves the two halves with the least error.
void FindCut(std::vector<Colour>& colours, Box& box) {
  box.gain = 0;
  const double error = box.moments.Error();
  for (int axis = 0; axis < 3; ++axis) {
    SortAlong(colours, box, axis);
    Moments first;
    for (size_t i = box.begin; i + 1 < box.end; ++i) {
      first.Add(colours[i]);
      if (colours[i].Channel(axis) == colours[i + 1].Channel(axis)) continue;
      const double gain = error - first.Error() - box.moments.Minus(first).Error();
      if (gain > box.gain) {
        box.gain = gain;
        box.axis = axis;
        box.cut = i + 1;
      }
    }
  }
}

Box MakeBox(std::vector<Colour>& colours, size_t begin, size_t end) {
  Box box;
  box.begin = begin;
  box.end = end;
  for (size_t i = begin; i < end; ++i) box.moments.Add(colours[i]);
  FindCut(colours, box);
  return box;
}

std::vector<Box> SplitIntoBoxes(std::vector<Colour>& colours, int count) {
  std::vector<Box> boxes = {MakeBox(colours, 0, colours.size())};
  while (static_cast<int>(boxes.size()) < count) {
    const auto best = std::max_element(boxes.begin(), boxes.end(),
                                       [](const Box& a, const Box& b) { return a.gain < b.gain; });
    if (best->gain <= 0) break;
    const Box box = *best;
    SortAlong(colours, box, box.axis);
    *best = MakeBox(colours, box.begin, box.cut);
    boxes.push_back(MakeBox(colours, box.cut, box.end));
  }
  return boxes;
}

// The 6-bit value whose shade on the screen lies nearest `value`.
uint8_t NearestOnLattice(double value) {
  uint8_t nearest = 0;
  for (int six = 1; six < 64; ++six) {
    if (std::abs(ScaleColour(static_cast<uint8_t>(six)) - value) <
        std::abs(ScaleColour(nearest) - value)) {
      nearest = static_cast<uint8_t>(six);
    }
  }
  return nearest;
}

// As for libimagequant's reduction: enough for the error to settle on a screen's picture.
constexpr int kRefinementRounds = 5;

// Floyd-Steinberg: each pixel takes the colour nearest to it plus the error its neighbours
// passed on, and passes its own error on to the pixels right and below. Passing on only part of
// it keeps the noise down where the palette is dense.
constexpr double kDitherStrength = 0.75;
std::vector<uint8_t> Dithered(const RgbaImage& image, const ColourTable& palette,
                              const std::array<bool, 256>& usable) {
  const size_t width = image.width;
  std::vector<uint8_t> indices(image.rgba.size() / 4);
  std::vector<std::array<double, 3>> row(width + 2), next(width + 2);
  for (int y = 0; y < image.height; ++y) {
    std::fill(next.begin(), next.end(), std::array<double, 3>{});
    for (size_t x = 0; x < width; ++x) {
      const size_t at = y * width + x;
      std::array<uint8_t, 3> wanted;
      std::array<double, 3> target;
      for (int c = 0; c < 3; ++c) {
        target[c] = image.rgba[at * 4 + c] + row[x + 1][c];
        wanted[c] = static_cast<uint8_t>(std::clamp(std::lround(target[c]), 0L, 255L));
      }
      const int index = NearestColour(wanted, palette, usable);
      indices[at] = static_cast<uint8_t>(index);
      for (int c = 0; c < 3; ++c) {
        const double error = (target[c] - ScaleColour(palette[index][c])) * kDitherStrength;
        row[x + 2][c] += error * 7 / 16;
        next[x][c] += error * 3 / 16;
        next[x + 1][c] += error * 5 / 16;
        next[x + 2][c] += error / 16;
      }
    }
    std::swap(row, next);
  }
  return indices;
}

}  // namespace

ReducedImage MedianCutColours(const RgbaImage& image, int colours, bool dither) {
  std::vector<Colour> histogram = Histogram(image);
  const std::vector<Box> boxes = SplitIntoBoxes(histogram, colours);

  ColourTable palette{};
  std::array<bool, 256> usable{};
  ReducedImage reduced;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Moments& moments = boxes[i].moments;
    for (int c = 0; c < 3; ++c) palette[i][c] = NearestOnLattice(moments.sum[c] / moments.count);
    usable[i] = true;
    reduced.palette.push_back(
        {ScaleColour(palette[i][0]), ScaleColour(palette[i][1]), ScaleColour(palette[i][2])});
  }
  if (dither) {
    reduced.indices = Dithered(image, palette, usable);
    return reduced;
  }
  // Each distinct colour is looked up once; the pixels find theirs by key.
  std::sort(histogram.begin(), histogram.end(),
            [](const Colour& a, const Colour& b) { return a.key < b.key; });
  std::vector<uint8_t> nearest(histogram.size());
  for (size_t i = 0; i < histogram.size(); ++i) {
    const Colour& colour = histogram[i];
    nearest[i] = static_cast<uint8_t>(NearestColour(
        {static_cast<uint8_t>(colour.Channel(0)), static_cast<uint8_t>(colour.Channel(1)),
         static_cast<uint8_t>(colour.Channel(2))},
        palette, usable));
  }
  reduced.indices.resize(image.rgba.size() / 4);
  for (size_t i = 0; i < reduced.indices.size(); ++i) {
    const uint32_t key = KeyOf(&image.rgba[i * 4]);
    const auto found = std::lower_bound(histogram.begin(), histogram.end(), key,
                                        [](const Colour& c, uint32_t k) { return c.key < k; });
    reduced.indices[i] = nearest[found - histogram.begin()];
  }
  RefineOnLattice(image, reduced, kRefinementRounds);
  return reduced;
}
