/*
 * Finds the usable palette entry with the least squared distance to an 8-bit colour, the 6-bit
 * entries being scaled up first.
 */
#include <limits>

#include "sprconv/colour_reduction.h"

int NearestColour(const std::array<uint8_t, 3>& colour, const ColourTable& palette,
                  const std::array<bool, 256>& usable) {
  int nearest = -1;
  int nearest_distance = std::numeric_limits<int>::max();
  for (int i = 0; i < 256; ++i) {
    if (!usable[i]) continue;
    int distance = 0;
    for (int c = 0; c < 3; ++c) {
      const int difference = colour[c] - ScaleColour(palette[i][c]);
      distance += difference * difference;
    }
    // Strictly less, so the lowest index wins a tie; with no usable entry the result stays -1.
    if (distance < nearest_distance) {
      nearest = i;
      nearest_distance = distance;
    }
  }
  return nearest;
}
