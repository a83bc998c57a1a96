/* nearest_remap PALETTE.PAL < IN.ppm > OUT.ppm
 * The brute-force oracle of a mapping onto a palette: each pixel of a binary PPM becomes the
 * entry of the 768-byte palette (6-bit values, shown scaled up as the screen shows them) at the
 * least squared distance, searched over all 256 entries. */
#include <stdio.h>
#include <stdlib.h>

static int scaled(int six_bit) { return (six_bit << 2) | (six_bit >> 4); }

int main(int argc, char** argv) {
  unsigned char palette[768];
  FILE* file = argc == 2 ? fopen(argv[1], "rb") : NULL;
  if (!file || fread(palette, 1, 768, file) != 768) {
    fprintf(stderr, "usage: nearest_remap PALETTE.PAL < IN.ppm > OUT.ppm\n");
    return 2;
  }
  fclose(file);
  int width = 0, height = 0, most = 0;
  if (scanf("P6 %d %d %d", &width, &height, &most) != 3 || most != 255 || getchar() == EOF) {
    fprintf(stderr, "nearest_remap: not a binary PPM of 8-bit values\n");
    return 1;
  }
  printf("P6\n%d %d\n255\n", width, height);
  for (long i = 0; i < (long)width * height; ++i) {
    int pixel[3];
    for (int c = 0; c < 3; ++c) pixel[c] = getchar();
    int best = 0;
    long best_distance = -1;
    for (int entry = 0; entry < 256; ++entry) {
      long distance = 0;
      for (int c = 0; c < 3; ++c) {
        const long d = pixel[c] - scaled(palette[entry * 3 + c] & 63);
        distance += d * d;
      }
      if (best_distance < 0 || distance < best_distance) {
        best = entry;
        best_distance = distance;
      }
    }
    for (int c = 0; c < 3; ++c) putchar(scaled(palette[best * 3 + c] & 63));
  }
  return 0;
}
