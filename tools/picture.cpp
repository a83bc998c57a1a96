#include "picture.h"

#include "formats/picture_layouts.h"

void Picture::Plot(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  At(x, y) = static_cast<uint8_t>(colour);
}

std::vector<uint8_t> PaletteFileBytes(const Picture& picture) {
  return {picture.palette.begin(), picture.palette.end()};
}

std::vector<uint8_t> ScreenImageBytes(const Picture& picture) {
  std::vector<uint8_t> bytes(kScreenImageHeader.begin(), kScreenImageHeader.end());
  bytes.insert(bytes.end(), picture.pixels.begin(), picture.pixels.end());
  return bytes;
}

std::vector<uint8_t> SciPictureBytes(const Picture& picture) {
  // The header is never read; it carries the picture's size for other readers.
  std::vector<uint8_t> bytes = {'S', 'C', 'I', 0, 0x40, 0x01, 0xC8, 0x00, 0, 0};
  bytes.insert(bytes.end(), picture.palette.begin(), picture.palette.end());
  bytes.insert(bytes.end(), picture.pixels.begin(), picture.pixels.end());
  return bytes;
}
