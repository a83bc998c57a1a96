#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A picture of palette indexes with its palette of 8-bit red, green, blue.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row after row from the top
  std::vector<std::array<uint8_t, 3>> palette;
};

// Writes an 8-bit indexed PNG holding exactly these indexes and palette entries.
bool WriteIndexedPng(const std::string& path, const IndexedImage& image);

// Reads an 8-bit indexed PNG as it is stored, without converting indexes or palette; anything
// else fails with a reason in `error`.
bool ReadIndexedPng(const std::string& path, IndexedImage& image, std::string& error);
