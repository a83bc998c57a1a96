/*
 * Checks the emulated VGA: colour registers written through ports, the default palette, and what a
 * mode switch resets. The port tests write a register index to 0x3C8, then components to 0x3C9,
 * and read the outcome back with Register.
 */
#include "platform/vga.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Rgb = std::array<uint8_t, 3>;

TEST(VgaPorts, EveryThirdComponentMovesToTheNextRegister) {
  Vga vga;
  vga.OutPort(0x3C8, 254);
  // Nine components fill three registers in turn: 254, 255 and then 0.
  for (uint8_t value : {1, 2, 3, 4, 5, 6, 7, 8, 9}) vga.OutPort(0x3C9, value);
  EXPECT_EQ(vga.Register(254), (Rgb{1, 2, 3}));
  EXPECT_EQ(vga.Register(255), (Rgb{4, 5, 6}));
  EXPECT_EQ(vga.Register(0), (Rgb{7, 8, 9}));  // the index wraps
}

TEST(VgaPorts, NewWriteIndexDropsAHalfWrittenRegister) {
  Vga vga;
  vga.OutPort(0x3C8, 10);
  vga.OutPort(0x3C9, 50);
  // The new index must also restart the component count; otherwise 11 would be taken for a second
  // component, following the 50.
  vga.OutPort(0x3C8, 20);
  for (uint8_t value : {11, 12, 13}) vga.OutPort(0x3C9, value);
  EXPECT_EQ(vga.Register(20), (Rgb{11, 12, 13}));
  EXPECT_EQ(vga.Register(10)[0], 50);  // a component already written stays
}

TEST(VgaPorts, RegistersKeepTheLowSixBits) {
  Vga vga;
  vga.OutPort(0x3C8, 1);
  // 64 has only bit 6 set and becomes 0, while 127 and 255 both keep 63.
  for (uint8_t value : {64, 127, 0xFF}) vga.OutPort(0x3C9, value);
  EXPECT_EQ(vga.Register(1), (Rgb{0, 63, 63}));
}

TEST(DefaultVgaPalette, HasTheStandardColours) {
  struct Case {
    int index;
    Rgb rgb;
  };
  // Components are six bits wide, so full intensity is 63, not 255.
  const Case cases[] = {
      {0, {0, 0, 0}},      {1, {0, 0, 42}},     {6, {42, 21, 0}},   {7, {42, 42, 42}},
      {8, {21, 21, 21}},   {14, {63, 63, 21}},  {15, {63, 63, 63}}, {16, {0, 0, 0}},
      {23, {24, 24, 24}},  {31, {63, 63, 63}},  {32, {0, 0, 63}},   {36, {63, 0, 63}},
      {40, {63, 0, 0}},    {44, {63, 63, 0}},   {48, {0, 63, 0}},   {52, {0, 63, 63}},
      {55, {0, 16, 63}},   {56, {31, 31, 63}},  {80, {45, 45, 63}}, {104, {0, 0, 28}},
      {128, {14, 14, 28}}, {152, {20, 20, 28}}, {176, {0, 0, 16}},  {200, {8, 8, 16}},
      {224, {11, 11, 16}}, {247, {11, 12, 16}}, {248, {0, 0, 0}},   {255, {0, 0, 0}},
      {41, {63, 16, 0}},   {92, {63, 63, 45}},
  };
  for (const Case& c : cases) EXPECT_EQ(DefaultVgaPalette()[c.index], c.rgb) << c.index;
}

TEST(VgaModes, EachSwitchClearsTheWholeSegment) {
  Vga vga;
  vga.memory.fill(7);
  vga.SetGraphicsMode();
  EXPECT_EQ(vga.mode, Vga::Mode::kGraphics);
  EXPECT_TRUE(std::all_of(vga.memory.begin(), vga.memory.end(), [](uint8_t p) { return p == 0; }));
  EXPECT_EQ(vga.Registers(), DefaultVgaPalette());
  // Filled again because the first switch has zeroed the memory, and a text switch that cleared
  // nothing would go unnoticed.
  vga.memory.fill(7);
  vga.SetTextMode();
  EXPECT_EQ(vga.mode, Vga::Mode::kText);
  EXPECT_TRUE(std::all_of(vga.memory.begin(), vga.memory.end(), [](uint8_t p) { return p == 0; }));
}

}  // namespace
