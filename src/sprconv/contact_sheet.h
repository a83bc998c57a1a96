#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/vga.h"

// One cut as the sheet shows it: its pixels and the number its file name carries.
struct SheetEntry {
  std::string label;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

struct Sheet {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
};

// All the cuts in rows of tiles, each above its label, on the palette's darkest colour with the
// labels in its brightest, so that a sheet of any picture can be read. A label of more than 12
// characters is drawn as its first 11 and '~'.
Sheet ContactSheet(const std::vector<SheetEntry>& entries, const ColourTable& palette);
