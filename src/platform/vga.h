#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

// The 256 colour registers, red, green and blue each.
using ColourTable = std::array<std::array<uint8_t, 3>, 256>;

// Colours as files keep them: red, green and blue of each in turn, a byte each.
std::vector<uint8_t> ColourBytes(std::span<const std::array<uint8_t, 3>> colours);

// The VGA adapter in the state the cutter uses: the whole 64 KiB video segment at 0xA000 (the
// first 64000 bytes are the 320 x 200 screen) and the colour table behind ports 0x3C8/0x3C9.
class Vga {
 public:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 200;
  static constexpr int kScreenBytes = kWidth * kHeight;
  static constexpr int kSegmentBytes = 65536;

  enum class Mode { kText, kGraphics };

  std::array<uint8_t, kSegmentBytes> memory{};
  Mode mode = Mode::kText;

  // Port writes as the adapter takes them: 0x3C8 sets the write index, each third write to
  // 0x3C9 completes a register and moves to the next. The register keeps the low 6 bits.
  void OutPort(uint16_t port, uint8_t value);

  // Red, green, blue of one colour register, 0 to 63 each.
  const std::array<uint8_t, 3>& Register(int index) const { return registers_[index]; }
  const ColourTable& Registers() const { return registers_; }

  // Mode 13h: every pixel 0 and the standard default palette of the mode.
  void SetGraphicsMode();
  // Back to the text screen the program started from; the switch clears video memory.
  void SetTextMode();

 private:
  ColourTable registers_{};
  uint8_t write_index_ = 0;
  int component_ = 0;
};

// The standard default palette of mode 13h, 6-bit values.
const ColourTable& DefaultVgaPalette();

// A colour register's 6-bit value as the 8-bit value that a picture of the screen shows: the
// top bits repeated into the low ones, so that 0 stays 0 and 63 becomes 255.
constexpr uint8_t ScaleColour(uint8_t six_bit) {
  return static_cast<uint8_t>((six_bit << 2) | (six_bit >> 4));
}
// Every register of the table scaled so.
ColourTable ScaleColours(const ColourTable& registers);
