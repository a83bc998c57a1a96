#pragma once

#include <array>
#include <cstdint>
#include <variant>
#include <vector>

#include "platform/vga.h"

// A picture of colour indices and its palette of 8-bit red, green and blue, as today's indexed
// formats keep it. Entries the file does not define are black.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row after row from the top
  std::array<std::array<uint8_t, 3>, 256> palette{};
};

// A true-colour picture: red, green, blue and alpha, one byte each, row after row from the top.
struct RgbaImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

using DecodedImage = std::variant<IndexedImage, RgbaImage>;

// An 8-bit colour as a colour register keeps it: its top 6 bits.
inline std::array<uint8_t, 3> SixBits(const std::array<uint8_t, 3>& colour) {
  return {static_cast<uint8_t>(colour[0] >> 2), static_cast<uint8_t>(colour[1] >> 2),
          static_cast<uint8_t>(colour[2] >> 2)};
}

// A full-screen picture as the cutter shows it: 320 x 200 indices and 6-bit colour registers.
struct ScreenPicture {
  ColourTable palette{};
  std::array<uint8_t, Vga::kScreenBytes> pixels{};

  uint8_t At(int x, int y) const { return pixels[y * Vga::kWidth + x]; }
};
