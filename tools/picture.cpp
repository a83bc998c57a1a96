/*
 * Clips drawing to the screen edges and passes the picture's palette and pixels to the builders of
 * its three file formats.
 */
#include "picture.h"

#include "formats/picture_file_bytes.h"

void Picture::Plot(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= kWidth || y >= kHeight) return;
  // The cast keeps the low eight bits, so 256 would be stored as 0.
  At(x, y) = static_cast<uint8_t>(colour);
}

std::vector<uint8_t> PaletteFileBytes(const Picture& picture) {
  return {picture.palette.begin(), picture.palette.end()};
}

std::vector<uint8_t> ScreenImageBytes(const Picture& picture) {
  return ScreenImageFileBytes(picture.pixels);
}

std::vector<uint8_t> SciPictureBytes(const Picture& picture) {
  return SciPictureFileBytes(picture.palette, picture.pixels);
}
