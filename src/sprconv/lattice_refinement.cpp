/*
 * Improves a finished colour reduction by alternating two steps, as k-means does: move each
 * palette entry to the mean of its pixels, then give each colour its nearest entry. The picture is
 * first boiled down to its distinct colours with pixel counts, so a round costs work per colour,
 * not per pixel. Palette and indices in `reduced` are both input and output, and are written back
 * after the last round.
 */
#include "sprconv/lattice_refinement.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <unordered_map>

#include "platform/vga.h"

namespace {

using Colour = std::array<uint8_t, 3>;

// The picture's distinct colours, how many pixels show each, and which one each pixel shows.
struct Histogram {
  std::vector<Colour> colours;
  std::vector<int64_t> counts;
  std::vector<uint32_t> of_pixel;
};

Histogram HistogramOf(const RgbaImage& image) {
  Histogram histogram;
  std::unordered_map<uint32_t, uint32_t> found;
  histogram.of_pixel.reserve(image.rgba.size() / 4);
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    const uint32_t key = image.rgba[i] << 16 | image.rgba[i + 1] << 8 | image.rgba[i + 2];
    // The new number is the list's size before the push, so `found`, `colours` and `counts` stay
    // in step.
    auto [entry, added] = found.try_emplace(key, static_cast<uint32_t>(histogram.colours.size()));
    if (added) {
      histogram.colours.push_back({image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]});
      histogram.counts.push_back(0);
    }
    ++histogram.counts[entry->second];
    histogram.of_pixel.push_back(entry->second);
  }
  return histogram;
}

// The 6-bit value whose scaled shade lies nearest `sum / count`.
uint8_t NearestOnLattice(int64_t sum, int64_t count) {
  uint8_t best = 0;
  int64_t best_error = std::numeric_limits<int64_t>::max();
  for (int v = 0; v < 64; ++v) {
    // Comparing the sum with count times shade avoids a division: for sum 30 over 3 pixels, shade
    // 8 has error 6, twice the mean's distance. On a tie the lower value stays.
    const int64_t error = std::abs(sum - count * ScaleColour(static_cast<uint8_t>(v)));
    if (error < best_error) {
      best = static_cast<uint8_t>(v);
      best_error = error;
    }
  }
  return best;
}

int Distance(const Colour& a, const Colour& b) {
  int distance = 0;
  for (int c = 0; c < 3; ++c) distance += (a[c] - b[c]) * (a[c] - b[c]);
  return distance;
}

// The entry of `shades` nearest `colour`, `own` where none is nearer, so that ties never undo
// a round.
int Nearest(const Colour& colour, const std::vector<Colour>& shades, int own) {
  int nearest = own;
  int nearest_distance = Distance(colour, shades[own]);
  for (size_t i = 0; i < shades.size() && nearest_distance > 0; ++i) {
    // Red alone often rules an entry out.
    const int red = (colour[0] - shades[i][0]) * (colour[0] - shades[i][0]);
    // The full distance is at least the red part, so such an entry cannot be nearer.
    if (red >= nearest_distance) continue;
    const int distance = Distance(colour, shades[i]);
    if (distance < nearest_distance) {
      nearest = static_cast<int>(i);
      nearest_distance = distance;
    }
  }
  return nearest;
}

}  // namespace

void RefineOnLattice(const RgbaImage& image, ReducedImage& reduced, int rounds) {
  const Histogram histogram = HistogramOf(image);
  std::vector<int> entry_of(histogram.colours.size());
  for (size_t i = 0; i < histogram.of_pixel.size(); ++i) {
    // From here on all pixels of a colour share one entry; where the indices differ, the last
    // pixel decides. Each index must lie within the palette.
    entry_of[histogram.of_pixel[i]] = reduced.indices[i];
  }
  std::vector<Colour> shades(reduced.palette.size());
  for (size_t e = 0; e < shades.size(); ++e) {
    for (int c = 0; c < 3; ++c) {
      // Puts the starting palette on the lattice too, so that entries without pixels also come out
      // as shades the screen can show.
      shades[e][c] = ScaleColour(static_cast<uint8_t>(reduced.palette[e][c] >> 2));
    }
  }
  for (int round = 0; round < rounds; ++round) {
    std::vector<std::array<int64_t, 3>> sums(shades.size());
    std::vector<int64_t> counts(shades.size());
    for (size_t i = 0; i < histogram.colours.size(); ++i) {
      for (int c = 0; c < 3; ++c)
        sums[entry_of[i]][c] += histogram.counts[i] * histogram.colours[i][c];
      counts[entry_of[i]] += histogram.counts[i];
    }
    for (size_t e = 0; e < shades.size(); ++e) {
      // An unused entry keeps its shade; with a count of 0 every error would be 0 and it would
      // turn into value 0.
      if (counts[e] == 0) continue;
      for (int c = 0; c < 3; ++c)
        shades[e][c] = ScaleColour(NearestOnLattice(sums[e][c], counts[e]));
    }
    bool moved = false;
    for (size_t i = 0; i < histogram.colours.size(); ++i) {
      const int nearest = Nearest(histogram.colours[i], shades, entry_of[i]);
      moved = moved || nearest != entry_of[i];
      entry_of[i] = nearest;
    }
    // With no colour moved, the next round would find the same means and change nothing.
    if (!moved) break;
  }
  for (size_t e = 0; e < shades.size(); ++e) reduced.palette[e] = shades[e];
  for (size_t i = 0; i < histogram.of_pixel.size(); ++i) {
    reduced.indices[i] = static_cast<uint8_t>(entry_of[histogram.of_pixel[i]]);
  }
}
