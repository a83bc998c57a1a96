/*
 * Checks the pixel-level screen services: capturing and pasting blocks, reading pixels, drawing
 * lines and boxes, and setting palette registers. A block is a vector of 16-bit elements: the
 * width in bits, the height in rows, then the pixels two to an element. The block tests start from
 * a patterned screen, so that misplaced copies show, while the line tests start from a blank one.
 * Failing calls are also checked for leaving the buffer or screen as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "failure_code.h"
#include "fake_host.h"
#include "platform/error.h"
#include "services/screen.h"

namespace {

// Stepping right adds 7 to the colour and stepping down adds 7 * 320 + 1 = 2241, which is 193 in a
// byte, so neither neighbour can be equal.
struct BlockRig : FakeMachine {
  BlockRig() {
    // Comes before the pattern because setting the mode clears video memory.
    SetGraphicsMode(m);
    // Every pixel different from its neighbours, so that a shifted copy shows.
    for (int i = 0; i < Vga::kScreenBytes; ++i)
      m.vga.memory[i] = static_cast<uint8_t>(i * 7 + i / 320);
  }
  int Pixel(int x, int y) const { return ReadPixel(m, x, y); }
};

// Three pixels by two rows give a width word of 3 * 8 = 24 and six pixels in three elements. Rows
// follow each other without padding, so the last pixel of the first row shares an element with the
// first of the second.
TEST(CaptureBlock, LayoutIsHeaderThenRowsTwoPixelsToAnElement) {
  BlockRig rig;
  auto p = [&](int x, int y) { return rig.Pixel(x, y); };
  std::vector<int16_t> expected = {24, 2, static_cast<int16_t>(p(10, 20) + 256 * p(11, 20)),
                                   static_cast<int16_t>(p(12, 20) + 256 * p(10, 21)),
                                   static_cast<int16_t>(p(11, 21) + 256 * p(12, 21))};
  std::vector<int16_t> buffer(5);
  CaptureBlock(rig.m, 10, 20, 12, 21, buffer);
  EXPECT_EQ(buffer, expected);
  // Swapped corners name the same rectangle and must give the same block.
  std::vector<int16_t> reversed(5);
  CaptureBlock(rig.m, 12, 21, 10, 20, reversed);
  EXPECT_EQ(reversed, expected);
}

TEST(CaptureBlock, OddPixelCountKeepsTheHighByteOfTheLastElement) {
  BlockRig rig;
  // One pixel fills just the low byte of the third element. Its high byte 0x5A and the whole
  // fourth element must survive.
  std::vector<int16_t> buffer = {0, 0, 0x5A00, 0x1234};
  CaptureBlock(rig.m, 4, 4, 4, 4, buffer);
  EXPECT_EQ(buffer,
            (std::vector<int16_t>{8, 1, static_cast<int16_t>(0x5A00 | rig.Pixel(4, 4)), 0x1234}));
}

TEST(CaptureBlock, TooSmallBufferFailsAndIsLeftAsItWas) {
  BlockRig rig;
  // 30 by 20 pixels are 600 bytes, or 300 elements, plus two for the header: 302 are needed and
  // 301 must fail.
  std::vector<int16_t> buffer(301, 99);
  EXPECT_EQ(FailureCode([&] { CaptureBlock(rig.m, 0, 0, 29, 19, buffer); }), kIllegalFunctionCall);
  EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](int16_t v) { return v == 99; }));
  buffer.resize(302);
  CaptureBlock(rig.m, 0, 0, 29, 19, buffer);
  EXPECT_EQ(buffer[0], 240);
  EXPECT_EQ(buffer[1], 20);
}

TEST(CaptureBlock, RectangleLeavingTheScreenFails) {
  BlockRig rig;
  // Larger than a full screen needs (32002 elements), so the position is the sole reason to fail.
  // Each rectangle crosses one edge by one pixel.
  std::vector<int16_t> buffer(40000, 99);
  for (const auto& c : {std::array{-1, 0, 5, 5}, std::array{0, -1, 5, 5},
                        std::array{315, 0, 320, 5}, std::array{0, 195, 5, 200}}) {
    EXPECT_EQ(FailureCode([&] { CaptureBlock(rig.m, c[0], c[1], c[2], c[3], buffer); }),
              kIllegalFunctionCall)
        << c[0] << "," << c[1] << " " << c[2] << "," << c[3];
  }
  EXPECT_EQ(buffer[0], 99);
}

TEST(PasteBlock, CopiesEveryPixelOfTheBlockIncludingColourZero) {
  BlockRig rig;
  // The low byte is the left pixel. The zero in 0x0003 begins the second row and must replace the
  // pattern's colour there, since colour 0 is not transparent.
  std::vector<int16_t> block = {3 * 8, 2, 0x0201, 0x0003, 0x0605};  // pixels 1 2 3 / 0 5 6
  PasteBlock(rig.m, 100, 50, block);
  EXPECT_EQ(rig.Pixel(100, 50), 1);
  EXPECT_EQ(rig.Pixel(101, 50), 2);
  EXPECT_EQ(rig.Pixel(102, 50), 3);
  EXPECT_EQ(rig.Pixel(100, 51), 0);
  EXPECT_EQ(rig.Pixel(101, 51), 5);
  EXPECT_EQ(rig.Pixel(102, 51), 6);
}

TEST(PasteBlock, CaptureThenPasteGivesTheSameRectangle) {
  BlockRig rig;
  // 35 pixels round up to 18 elements, and the header makes 20.
  std::vector<int16_t> block(2 + (7 * 5 + 1) / 2);
  CaptureBlock(rig.m, 30, 40, 36, 44, block);
  PasteBlock(rig.m, 200, 150, block);
  // The two rectangles do not overlap, so the source can still be read from the screen after the
  // paste.
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 7; ++x) ASSERT_EQ(rig.Pixel(200 + x, 150 + y), rig.Pixel(30 + x, 40 + y));
  }
}

TEST(PasteBlock, WidthIsTheBitCountDividedBy8) {
  BlockRig rig;
  int right_neighbour = rig.Pixel(12, 10);
  // 20 bits give 20 / 8 = 2 whole pixels; the remaining 4 bits are dropped and do not widen the
  // block.
  std::vector<int16_t> block = {20, 1, 0x0909, 0x0909};
  PasteBlock(rig.m, 10, 10, block);
  EXPECT_EQ(rig.Pixel(10, 10), 9);
  EXPECT_EQ(rig.Pixel(11, 10), 9);
  EXPECT_EQ(rig.Pixel(12, 10), right_neighbour);
}

TEST(PasteBlock, BottomRightCornerMustLieOnTheScreen) {
  BlockRig rig;
  // Ten by ten pixels take 50 elements. Pasted at 310,190 the block ends exactly on the last
  // pixel, 319,199.
  std::vector<int16_t> block(2 + 50, 0x0404);
  block[0] = 80;
  block[1] = 10;
  PasteBlock(rig.m, 310, 190, block);
  EXPECT_EQ(rig.Pixel(310, 190), 4);
  EXPECT_EQ(rig.Pixel(319, 199), 4);
  // A new colour, because a paste one pixel away would mostly cover the earlier block and be hard
  // to notice in the same one.
  std::fill(block.begin() + 2, block.end(), 0x0808);
  auto before = rig.m.vga.memory;
  for (const auto& corner : {std::pair{311, 190}, std::pair{310, 191}}) {
    EXPECT_EQ(FailureCode([&] { PasteBlock(rig.m, corner.first, corner.second, block); }),
              kIllegalFunctionCall)
        << corner.first << "," << corner.second;
  }
  EXPECT_EQ(rig.m.vga.memory, before);
}

TEST(PasteBlock, UnusableBlocksFailAndDrawNothing) {
  struct Case {
    const char* what;
    int x, y;
    std::vector<int16_t> block;
  };
  // The negative sizes are placed at 100,100 so that the computed far corner is still on the
  // screen and the sign itself must be refused. At x = -2 a width of 4 likewise ends on the
  // screen, at x = 1. Four by two pixels need four elements, one more than that case has.
  const std::vector<Case> cases = {
      {"width 0", 5, 5, {0, 2, 0x0808}},
      {"width under 8 bits", 5, 5, {7, 2, 0x0808}},
      {"height 0", 5, 5, {16, 0, 0x0808}},
      {"negative width", 100, 100, {-8, 1, 0x0808}},
      {"negative height", 100, 100, {8, -1, 0x0808}},
      {"top-left off the screen", -2, 5, {32, 1, 0x0808, 0x0808}},
      {"fewer elements than pixels", 5, 5, {32, 2, 0x0808, 0x0808, 0x0808}},
      {"no header", 5, 5, {16}},
  };
  for (const Case& c : cases) {
    // A fresh screen for each case keeps a wrong drawing from affecting the next comparison.
    BlockRig rig;
    auto before = rig.m.vga.memory;
    EXPECT_EQ(FailureCode([&] { PasteBlock(rig.m, c.x, c.y, c.block); }), kIllegalFunctionCall)
        << c.what;
    EXPECT_EQ(rig.m.vga.memory, before) << c.what;
  }
}

TEST(ReadPixel, OffTheScreenIsMinusOne) {
  BlockRig rig;
  rig.m.vga.memory[199 * 320 + 319] = 201;
  EXPECT_EQ(ReadPixel(rig.m, 319, 199), 201);
  // As bare offsets, 320,0 would be the pixel 0,1 and -1,5 would be 319,4, so each coordinate has
  // to be checked by itself. The result -1 cannot be mistaken for a colour, which is 0 to 255.
  for (auto [x, y] : {std::pair{320, 0}, std::pair{0, 200}, std::pair{-1, 5}, std::pair{5, -1}}) {
    EXPECT_EQ(ReadPixel(rig.m, x, y), -1) << x << "," << y;
  }
}

// A call with its two corners in any order, and the pixels it should leave on a blank screen.
struct LineCase {
  const char* what;
  int x1, y1, x2, y2;
  Shape shape;
  int left, top, right, bottom;  // the pixels expected in colour 200: this box...
  bool outline;                  // ...or only its edges
};

TEST(DrawLine, DrawsTheClippedBoxOrItsEdges) {
  // A line is an outline whose box is one pixel thick. The wholly hidden box is expected as 1,1 to
  // 0,0, which contains no pixel.
  const std::vector<LineCase> cases = {
      {"vertical line", 0, 144, 0, 196, Shape::kOutline, 0, 144, 0, 196, false},
      {"horizontal line, corners swapped", 319, 143, 1, 143, Shape::kOutline, 1, 143, 319, 143,
       false},
      {"filled panel", 0, 144, 319, 195, Shape::kFilled, 0, 144, 319, 195, false},
      {"filled, partly off", 300, 190, 330, 210, Shape::kFilled, 300, 190, 319, 199, false},
      {"outline", 56, 145, 316, 194, Shape::kOutline, 56, 145, 316, 194, true},
      {"outline, corners swapped", 316, 194, 56, 145, Shape::kOutline, 56, 145, 316, 194, true},
      {"filled, wholly off", 400, -20, 500, -1, Shape::kFilled, 1, 1, 0, 0, false},
  };
  for (const LineCase& c : cases) {
    FakeHost host;
    Machine m{host};
    SetGraphicsMode(m);
    DrawLine(m, c.x1, c.y1, c.x2, c.y2, 200, c.shape);
    for (int y = 0; y < Vga::kHeight; ++y) {
      for (int x = 0; x < Vga::kWidth; ++x) {
        bool inside = x >= c.left && x <= c.right && y >= c.top && y <= c.bottom;
        bool edge = x == c.left || x == c.right || y == c.top || y == c.bottom;
        // Every pixel of the screen is compared, so drawing outside the expected box fails too.
        int expected = inside && (!c.outline || edge) ? 200 : 0;
        ASSERT_EQ(ReadPixel(m, x, y), expected) << c.what << " at " << x << "," << y;
      }
    }
  }
}

TEST(DrawLine, OutlineLeavesOutTheEdgesOffTheScreen) {
  FakeHost host;
  Machine m{host};
  SetGraphicsMode(m);
  DrawLine(m, -5, -5, 10, 10, 0x1C8, Shape::kOutline);  // colour: the low 8 bits
  int drawn = static_cast<int>(std::count(m.vga.memory.begin(), m.vga.memory.end(), 0xC8));
  // Two edges of 11 pixels share the corner 10,10, which makes 21.
  EXPECT_EQ(drawn, 21);  // x = 10 and y = 10, from 0 to 10
  EXPECT_EQ(ReadPixel(m, 10, 0), 0xC8);
  EXPECT_EQ(ReadPixel(m, 0, 10), 0xC8);
  // Lies inside the box but on none of its edges. Clipping the box before drawing its outline
  // would wrongly colour it.
  EXPECT_EQ(ReadPixel(m, 0, 0), 0);
}

TEST(SetPaletteEntry, SetsExactlyOneRegisterFromTheLowSixBits) {
  FakeHost host;
  Machine m{host};
  SetGraphicsMode(m);
  SetPaletteEntry(m, 5, 63, 0, 0);
  EXPECT_EQ(m.vga.Register(5), (std::array<uint8_t, 3>{63, 0, 0}));
  // The write index has moved on by one register and no component is pending.
  m.vga.OutPort(0x3C9, 1);
  // Port 0x3C9 takes red, green and blue in turn and then moves to the next register, so these
  // three bytes must land in register 6.
  m.vga.OutPort(0x3C9, 2);
  m.vga.OutPort(0x3C9, 3);
  EXPECT_EQ(m.vga.Register(6), (std::array<uint8_t, 3>{1, 2, 3}));
  // Index and values are written as their low bytes; the register keeps 6 bits of each.
  SetPaletteEntry(m, 256 + 7, 70, 0x1FF, 64);
  // 263 becomes 7 as a byte, 70 keeps 6 in its low six bits, 0x1FF becomes 0xFF and then 63, and
  // 64 becomes 0.
  EXPECT_EQ(m.vga.Register(7), (std::array<uint8_t, 3>{6, 63, 0}));
  EXPECT_EQ(m.vga.Register(5), (std::array<uint8_t, 3>{63, 0, 0}));
}

}  // namespace
