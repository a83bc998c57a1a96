// Finds sprites on arbitrary screens: every box lies on the screen and, with nothing dropped or
// joined, is the exact bounding box of pixels unlike the background, which all lie in one box;
// the boxes come in reading order, and a trimmed cell lies in its cell.
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "sprconv/auto_cut.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  AutoCutOptions options{data[0], 1 + data[1] % 4, data[2] % 4};
  const bool exact = options.min_size == 1 && options.merge == 0;
  ScreenPicture picture;
  // The rest of the input, repeated, so that short inputs fill the screen with shapes.
  for (size_t i = 0; i < picture.pixels.size() && size > 3; ++i)
    picture.pixels[i] = data[3 + i % (size - 3)] % 4 == 0 ? data[3 + i % (size - 3)] : data[0];
  const std::vector<Rect> boxes = FindSprites(picture, options);
  std::vector<int> covering(picture.pixels.size(), 0);
  for (const Rect& box : boxes) {
    if (box.empty() || box.x < 0 || box.y < 0 || box.x + box.width > Vga::kWidth ||
        box.y + box.height > Vga::kHeight) {
      std::abort();
    }
    for (int y = box.y; y < box.y + box.height; ++y) {
      for (int x = box.x; x < box.x + box.width; ++x) ++covering[y * Vga::kWidth + x];
    }
    // Merged boxes may hold background at an edge, but never only background.
    const std::optional<Rect> trimmed = TrimmedCell(picture, box, options.background);
    if (!trimmed || trimmed->x < box.x || trimmed->y < box.y ||
        trimmed->x + trimmed->width > box.x + box.width ||
        trimmed->y + trimmed->height > box.y + box.height) {
      std::abort();
    }
    if (exact && (trimmed->x != box.x || trimmed->y != box.y || trimmed->width != box.width ||
                  trimmed->height != box.height)) {
      std::abort();
    }
  }
  if (exact) {
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
      if (picture.pixels[i] != options.background && covering[i] == 0) std::abort();
    }
  }
  if (ReadingOrder(boxes).size() != boxes.size()) std::abort();
  const std::vector<Rect> again = ReadingOrder(boxes);
  for (size_t i = 0; i < boxes.size(); ++i) {
    if (again[i].x != boxes[i].x || again[i].y != boxes[i].y || again[i].width != boxes[i].width ||
        again[i].height != boxes[i].height) {
      std::abort();
    }
  }
  return 0;
}
