/*
 * Joins headers, palettes and pixels into whole files, and takes colours or pixel data back out of
 * such bytes. The builders copy whatever sizes they are given; of the readers, the palette one
 * fills up short input while the screen image one refuses it.
 */
#include "formats/picture_file_bytes.h"

#include <algorithm>

#include "formats/picture_layouts.h"
#include "platform/error.h"

std::vector<uint8_t> ScreenImageFileBytes(std::span<const uint8_t> pixels) {
  std::vector<uint8_t> bytes(kScreenImageHeader.size() + pixels.size());
  std::copy(pixels.begin(), pixels.end(),
            std::copy(kScreenImageHeader.begin(), kScreenImageHeader.end(), bytes.begin()));
  return bytes;
}

std::vector<uint8_t> SciPictureFileBytes(std::span<const uint8_t> palette,
                                         std::span<const uint8_t> pixels) {
  std::vector<uint8_t> bytes(kSciHeader.size() + palette.size() + pixels.size());
  auto next = std::copy(kSciHeader.begin(), kSciHeader.end(), bytes.begin());
  // The inner copy runs first and returns where the palette ends, which is where the pixels start.
  std::copy(pixels.begin(), pixels.end(), std::copy(palette.begin(), palette.end(), next));
  return bytes;
}

ColourTable PaletteFileColours(std::span<const uint8_t> bytes) {
  ColourTable colours{};
  const size_t taken = std::min(bytes.size(), kPaletteBytes);
  // Byte 5 is the blue of register 1 (5 / 3 = 1, 5 % 3 = 2); 0xFF becomes 63.
  for (size_t i = 0; i < taken; ++i) colours[i / 3][i % 3] = bytes[i] & 0x3F;
  return colours;
}

size_t ScreenImageDataLength(std::span<const uint8_t> header) {
  if (header.size() < kScreenImageHeaderBytes || header[0] != kScreenImageFlag) {
    throw Failure(kBadFileMode);
  }
  return ScreenImageLength(header.first<kScreenImageHeaderBytes>());
}

std::span<const uint8_t> ScreenImageData(std::span<const uint8_t> bytes) {
  const size_t length = ScreenImageDataLength(bytes);
  // The call above has refused anything shorter than a header, so this subtraction cannot wrap.
  if (bytes.size() - kScreenImageHeaderBytes < length) throw Failure(kBadFileMode);
  return bytes.subspan(kScreenImageHeaderBytes, length);
}
