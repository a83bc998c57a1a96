/*
 * Builds two picture file formats in memory, each a fixed header followed by the caller's bytes.
 */
#include "formats/picture_file_bytes.h"

#include <algorithm>

#include "formats/picture_layouts.h"

std::vector<uint8_t> ScreenImageFileBytes(std::span<const uint8_t> pixels) {
  std::vector<uint8_t> bytes(kScreenImageHeader.size() + pixels.size());
  // The header's length word is fixed at 0xFA00, 64000, so LoadScreenImage fails on a file built
  // from fewer pixels.
  std::copy(pixels.begin(), pixels.end(),
            std::copy(kScreenImageHeader.begin(), kScreenImageHeader.end(), bytes.begin()));
  return bytes;
}

std::vector<uint8_t> SciPictureFileBytes(std::span<const uint8_t> palette,
                                         std::span<const uint8_t> pixels) {
  std::vector<uint8_t> bytes(kSciHeader.size() + palette.size() + pixels.size());
  auto next = std::copy(kSciHeader.begin(), kSciHeader.end(), bytes.begin());
  std::copy(pixels.begin(), pixels.end(), std::copy(palette.begin(), palette.end(), next));
  return bytes;
}
