/* png_cut_floor SHEET.PNG CELL OUT_PREFIX FLUSH: the least a program can do to cut an indexed PNG
 * sheet into CELL x CELL tiles with libpng: two files a tile, OUT_PREFIXnnn.PNG and
 * OUT_PREFIXnnnB.PNG (as many as a cut that writes a sprite and its picture), each written whole
 * under its own name. FLUSH says what reaches the disk before it ends: "none"; "syncfs", one
 * flush of the whole disk and then of the folder; "fsync", each file and then the folder. The
 * cut of sprconv is measured against it. */
#define _GNU_SOURCE
#include <fcntl.h>
#include <png.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum flush { kNone, kSyncfs, kFsync };

static int write_tile(const char* path, png_image* tile, const unsigned char* pixels, int stride,
                      const void* colormap, enum flush flush) {
  FILE* file = fopen(path, "wb");
  if (file == NULL) return 1;
  int failed = !png_image_write_to_stdio(tile, file, 0, pixels, stride, colormap);
  failed |= fflush(file) != 0;
  if (flush == kFsync) failed |= fsync(fileno(file)) != 0;
  return fclose(file) != 0 || failed;
}

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const int cell = atoi(argv[2]);
  const char* prefix = argv[3];
  enum flush flush = strcmp(argv[4], "syncfs") == 0  ? kSyncfs
                     : strcmp(argv[4], "fsync") == 0 ? kFsync
                                                     : kNone;
  png_image sheet;
  memset(&sheet, 0, sizeof sheet);
  sheet.version = PNG_IMAGE_VERSION;
  if (cell <= 0 || !png_image_begin_read_from_file(&sheet, argv[1])) return 1;
  sheet.format = PNG_FORMAT_RGB_COLORMAP;
  unsigned char* pixels = malloc(PNG_IMAGE_SIZE(sheet));
  unsigned char* colormap = malloc(PNG_IMAGE_COLORMAP_SIZE(sheet));
  if (!png_image_finish_read(&sheet, NULL, pixels, 0, colormap)) return 1;

  char path[4096];
  int count = 0;
  int disk = -1;
  for (unsigned y = 0; y + cell <= sheet.height; y += cell) {
    for (unsigned x = 0; x + cell <= sheet.width; x += cell) {
      png_image tile;
      memset(&tile, 0, sizeof tile);
      tile.version = PNG_IMAGE_VERSION;
      tile.width = cell;
      tile.height = cell;
      tile.format = sheet.format;
      tile.colormap_entries = sheet.colormap_entries;
      const unsigned char* corner = pixels + (size_t)y * sheet.width + x;
      ++count;
      for (int copy = 0; copy < 2; ++copy) {
        snprintf(path, sizeof path, "%s%03d%s.PNG", prefix, count, copy ? "B" : "");
        if (write_tile(path, &tile, corner, (int)sheet.width, colormap, flush)) return 1;
        if (disk < 0 && flush == kSyncfs) disk = open(path, O_RDONLY | O_CLOEXEC);
      }
    }
  }
  if (flush == kSyncfs && (disk < 0 || syncfs(disk) != 0)) return 1;
  if (flush != kNone) {
    char* slash = strrchr(prefix, '/');
    char folder[4096] = ".";
    if (slash != NULL) snprintf(folder, sizeof folder, "%.*s", (int)(slash - prefix), prefix);
    const int fd = open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0 || fsync(fd) != 0) return 1;
    close(fd);
  }
  return 0;
}
