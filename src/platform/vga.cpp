/*
 * Models the adapter as plain memory plus a colour table filled through two ports. The default
 * palette is computed once from 16 basic colours, 16 greys and nine runs of 24 hues, and entering
 * graphics mode copies it into the registers. Port writes depend on their order: an index to
 * 0x3C8, then components to 0x3C9, with the position kept between calls. Two helpers turn colours
 * into file bytes or 8-bit picture values.
 */
#include "platform/vga.h"

namespace {

// The 24 hues of one run go blue, magenta, red, yellow, green, cyan and back towards blue; each
// of the six stretches moves one component through the run's five levels.
void AddHueRun(ColourTable& palette, int first, const std::array<uint8_t, 5>& level) {
  for (int hue = 0; hue < 24; ++hue) {
    int step = hue % 4;
    uint8_t rising = level[step];
    // The same five levels read backwards. With levels 0, 16, 31, 47, 63, hue 5 is step 1 of the
    // second stretch, so the falling component is level[3] and the colour {63, 0, 47}.
    uint8_t falling = level[4 - step];
    uint8_t low = level[0];
    uint8_t high = level[4];
    std::array<uint8_t, 3> rgb;
    switch (hue / 4) {
      case 0:
        rgb = {rising, low, high};
        break;
      case 1:
        rgb = {high, low, falling};
        break;
      case 2:
        rgb = {high, rising, low};
        break;
      case 3:
        rgb = {falling, high, low};
        break;
      case 4:
        rgb = {low, high, rising};
        break;
      default:
        rgb = {low, falling, high};
        break;
    }
    palette[first + hue] = rgb;
  }
}

ColourTable MakeDefaultPalette() {
  ColourTable palette{};
  const std::array<std::array<uint8_t, 3>, 16> basic = {{
      {0, 0, 0},
      {0, 0, 42},
      {0, 42, 0},
      {0, 42, 42},
      {42, 0, 0},
      {42, 0, 42},
      {42, 21, 0},
      {42, 42, 42},
      {21, 21, 21},
      {21, 21, 63},
      {21, 63, 21},
      {21, 63, 63},
      {63, 21, 21},
      {63, 21, 63},
      {63, 63, 21},
      {63, 63, 63},
  }};
  for (int i = 0; i < 16; ++i) palette[i] = basic[i];
  const std::array<uint8_t, 16> grey = {0,  5,  8,  11, 14, 17, 20, 24,
                                        28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) palette[16 + i] = {grey[i], grey[i], grey[i]};
  // Three brightness levels, each at high, medium and low saturation.
  const std::array<std::array<uint8_t, 5>, 9> runs = {{
      {0, 16, 31, 47, 63},
      {31, 39, 47, 55, 63},
      {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},
      {14, 17, 21, 24, 28},
      {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},
      {8, 10, 12, 14, 16},
      {11, 12, 13, 15, 16},
  }};
  // Nine runs of 24 hues fill 32 to 247.
  for (int run = 0; run < 9; ++run) AddHueRun(palette, 32 + 24 * run, runs[run]);
  return palette;  // 248 to 255 stay black
}

}  // namespace

std::vector<uint8_t> ColourBytes(std::span<const std::array<uint8_t, 3>> colours) {
  std::vector<uint8_t> bytes;
  bytes.reserve(colours.size() * 3);
  for (const auto& colour : colours) bytes.insert(bytes.end(), colour.begin(), colour.end());
  return bytes;
}

ColourTable ScaleColours(const ColourTable& registers) {
  ColourTable colours{};
  for (size_t i = 0; i < colours.size(); ++i) {
    for (size_t c = 0; c < 3; ++c) colours[i][c] = ScaleColour(registers[i][c]);
  }
  return colours;
}

const ColourTable& DefaultVgaPalette() {
  static const ColourTable palette = MakeDefaultPalette();
  return palette;
}

void Vga::OutPort(uint16_t port, uint8_t value) {
  if (port == 0x3C8) {
    write_index_ = value;
    // A new index also abandons a half-written colour, so the next component is red again.
    component_ = 0;
  } else if (port == 0x3C9) {
    registers_[write_index_][component_] = value & 0x3F;
    if (++component_ == 3) {
      component_ = 0;
      // The 8-bit index wraps from 255 to 0, so it stays inside the table.
      ++write_index_;
    }
  }
}

void Vga::SetGraphicsMode() {
  mode = Mode::kGraphics;
  memory.fill(0);
  registers_ = DefaultVgaPalette();
}

// The colour registers keep their values here; the next switch to graphics mode reloads them.
void Vga::SetTextMode() {
  mode = Mode::kText;
  memory.fill(0);
}
