// find_sprites_time PAIR RUNS
// Times what cut --auto does between reading the picture and writing its files: the best of RUNS
// runs of finding the sprites on the pair's screen, in microseconds, and the boxes found, one
// WxH+X+Y a line as ImageMagick lists its components.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "sprconv/auto_cut.h"
#include "sprconv/files.h"
#include "sprconv/screen_files.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: find_sprites_time PAIR RUNS\n");
    return 2;
  }
  Inputs inputs;
  const ScreenPicture picture = ScreenPictureOf(argv[1], inputs);
  const AutoCutOptions options{picture.At(0, 0)};
  std::vector<Rect> boxes;
  long long best_us = -1;
  for (int run = 0; run < std::atoi(argv[2]); ++run) {
    const auto start = std::chrono::steady_clock::now();
    boxes = FindSprites(picture, options);
    const long long took = std::chrono::duration_cast<std::chrono::microseconds>(
                               std::chrono::steady_clock::now() - start)
                               .count();
    if (best_us < 0 || took < best_us) best_us = took;
  }
  std::printf("%lld\n", best_us);
  for (const Rect& box : boxes) std::printf("%dx%d+%d+%d\n", box.width, box.height, box.x, box.y);
  return 0;
}
