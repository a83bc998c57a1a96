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

// A colour register's 6-bit value as the 8-bit value of a PNG palette: the top bits repeated
// into the low ones, so that 0 stays 0 and 63 becomes 255.
constexpr uint8_t ScaleColour(uint8_t six_bit) {
  return static_cast<uint8_t>((six_bit << 2) | (six_bit >> 4));
}

// Writes an 8-bit indexed PNG holding exactly these indexes and palette entries.
bool WriteIndexedPng(const std::string& path, const IndexedImage& image);

// Reads an 8-bit indexed PNG as it is stored, without converting indexes or palette; anything
// else fails with a reason in `error`.
bool ReadIndexedPng(const std::string& path, IndexedImage& image, std::string& error);
