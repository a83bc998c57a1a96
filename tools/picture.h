#pragma once

#include <array>
#include <cstdint>
#include <vector>

// A full-screen 256-colour picture as the programs store it: 6-bit colour registers and the
// 320 x 200 pixels row by row from the top.
struct Picture {
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 200;

  std::array<uint8_t, 768> palette{};
  std::array<uint8_t, kWidth * kHeight> pixels{};

  uint8_t& At(int x, int y) { return pixels[y * kWidth + x]; }
  // Draws one pixel; pixels off the screen are left out, so shapes may cross the edges.
  void Plot(int x, int y, int colour);
};

// The 768-byte palette file.
std::vector<uint8_t> PaletteFileBytes(const Picture& picture);
// The 64007-byte screen image file, with the header the converter writes.
std::vector<uint8_t> ScreenImageBytes(const Picture& picture);
// The 64778-byte SCI picture: a 10-byte header, the palette, the pixels.
std::vector<uint8_t> SciPictureBytes(const Picture& picture);
