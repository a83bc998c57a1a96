#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What an 8-bit indexed PNG holds: palette indexes, and palette entries of 8-bit red, green, blue.
struct IndexedPng {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row after row from the top
  std::vector<std::array<uint8_t, 3>> palette;
};

// Writes an 8-bit indexed PNG holding exactly these indexes and palette entries. libpng is
// loaded at the first call, so that a run that writes no picture does not load it; false when
// it cannot be loaded (said on standard error) or the file cannot be written.
bool WriteIndexedPng(const std::string& path, const IndexedPng& image);
