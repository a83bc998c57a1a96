/*
 * Checks the text side of the screen services: number formatting, printing, line ends and
 * scrolling, cursor limits, colour, clearing and mode setting. Text cells are 8 by 8 pixels,
 * counted from 1, in 25 rows of 40 columns. Cursor and colour live in the machine and carry over
 * from one call to the next, so most tests place the cursor, print, then read back both pixels and
 * position. A mode set gives the starting point: blank screen, cursor at 1,1 and colour 15.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "failure_code.h"
#include "fake_host.h"
#include "platform/error.h"
#include "screen_checks.h"
#include "services/screen.h"

namespace {

struct TextRig : FakeMachine {
  TextRig() { SetGraphicsMode(m); }
  // Every pixel row of the screen filled with its own number, so that moves show.
  void FillRowsWithTheirNumber() {
    // The 200 row numbers fit in a byte, so a pixel's colour tells which row it came from.
    for (int y = 0; y < Vga::kHeight; ++y) {
      std::fill_n(m.vga.memory.begin() + y * Vga::kWidth, Vga::kWidth, static_cast<uint8_t>(y));
    }
  }
};

TEST(NumberText, SignDigitsAndTrailingBlank) {
  struct Case {
    int16_t value;
    const char* text;
  };
  // A blank stands in for the sign of numbers that are not negative. The lowest value is included
  // because it has no positive counterpart in 16 bits.
  for (const Case& c : {Case{5, " 5 "}, Case{0, " 0 "}, Case{-12, "-12 "}, Case{32767, " 32767 "},
                        Case{-32768, "-32768 "}}) {
    EXPECT_EQ(NumberText(c.value), c.text) << c.value;
  }
}

TEST(PrintNumber, DrawsItsTextAndMovesTheCursor) {
  TextRig rig;
  SetTextColour(rig.m, 14);
  Locate(rig.m, 20, 35);
  PrintNumber(rig.m, -12, false);
  EXPECT_TRUE(TextShows(rig.m, 20, 35, "-12 ", 14));
  // The sign, two digits and trailing blank take four columns: 35 + 4 = 39.
  EXPECT_EQ(TextColumn(rig.m), 39);
  EXPECT_EQ(TextRow(rig.m), 20);
}

TEST(PrintText, CellsAreOpaque) {
  TextRig rig;
  // A background of 77 would show through if only the strokes of a character were drawn.
  std::fill_n(rig.m.vga.memory.begin(), Vga::kScreenBytes, uint8_t{77});
  SetTextColour(rig.m, 9);
  Locate(rig.m, 3, 4);
  PrintText(rig.m, "A ", false);
  EXPECT_TRUE(TextShows(rig.m, 3, 4, "A ", 9));
  // Columns 4 and 5 cover x from 24 to 39, so x = 40 is the first pixel after the text.
  EXPECT_EQ(ReadPixel(rig.m, 8 * 5, 16), 77);  // the next cell is untouched
}

TEST(PrintText, TextThatDoesNotFitStartsOnTheNextRow) {
  TextRig rig;
  Locate(rig.m, 20, 35);
  // Ten characters from column 35 would end in column 44, past 40, so the text moves as a whole
  // and is not split.
  PrintText(rig.m, "0123456789", false);
  EXPECT_TRUE(TextShows(rig.m, 21, 1, "0123456789", 15));
  EXPECT_TRUE(CellShows(rig.m, 20, 35, ' ', 15));  // nothing was drawn on row 20
  EXPECT_EQ(TextRow(rig.m), 21);
  EXPECT_EQ(TextColumn(rig.m), 11);
}

TEST(PrintText, TextThatJustFitsLeavesTheCursorAfterTheLastColumn) {
  TextRig rig;
  Locate(rig.m, 20, 35);
  // Six characters fill columns 35 to 40 exactly. The cursor already reports the start of the next
  // row, and the next character is drawn there.
  PrintText(rig.m, "abcdef", false);
  EXPECT_TRUE(TextShows(rig.m, 20, 35, "abcdef", 15));
  EXPECT_EQ(TextRow(rig.m), 21);
  EXPECT_EQ(TextColumn(rig.m), 1);
  PrintText(rig.m, "g", false);
  EXPECT_TRUE(CellShows(rig.m, 21, 1, 'g', 15));
  EXPECT_EQ(TextColumn(rig.m), 2);
}

TEST(PrintText, LongTextWrapsAtTheRowEnd) {
  TextRig rig;
  // Longer than a whole row, so it has to be split: 40 characters on the first row and 5 on the
  // second.
  PrintText(rig.m, std::string(45, 'x'), false);
  EXPECT_TRUE(TextShows(rig.m, 1, 1, std::string(40, 'x'), 15));
  EXPECT_TRUE(TextShows(rig.m, 2, 1, "xxxxx", 15));
  EXPECT_EQ(TextColumn(rig.m), 6);
}

TEST(PrintText, TextThatFillsTheRowOrStartsInColumn1IsDrawnWhereTheCursorIs) {
  TextRig rig;
  Locate(rig.m, 5, 2);
  PrintText(rig.m, std::string(39, 'a'), false);  // fits exactly: no line end first
  EXPECT_TRUE(CellShows(rig.m, 5, 2, 'a', 15));
  Locate(rig.m, 1, 1);
  // No row could hold this text, and from column 1 a new row would gain nothing, so it starts in
  // place and wraps.
  PrintText(rig.m, std::string(256, 'b'), false);  // from column 1 it starts where it is
  EXPECT_TRUE(CellShows(rig.m, 1, 1, 'b', 15));
}

TEST(PrintText, CursorAfterTheLastColumnReportsTheNextPlace) {
  struct Case {
    int row, expected_row;
  };
  // The reported row stops at 24, even when the character was printed on row 25.
  for (const Case& c : {Case{1, 2}, Case{23, 24}, Case{24, 24}, Case{25, 24}}) {
    TextRig rig;
    Locate(rig.m, c.row, 40);
    PrintText(rig.m, "z", false);
    EXPECT_EQ(TextRow(rig.m), c.expected_row) << c.row;
    EXPECT_EQ(TextColumn(rig.m), 1) << c.row;
  }
}

TEST(LineEnd, BelowRow24MovesDownWithoutScrolling) {
  TextRig rig;
  rig.FillRowsWithTheirNumber();
  auto before = rig.m.vga.memory;
  Locate(rig.m, 23, 7);
  // Empty text with the last argument true performs just the line end.
  PrintText(rig.m, "", true);
  EXPECT_EQ(TextRow(rig.m), 24);
  EXPECT_EQ(TextColumn(rig.m), 1);
  EXPECT_EQ(rig.m.vga.memory, before);
}

TEST(LineEnd, OnRow24Or25ScrollsRows1To24Only) {
  for (int row : {24, 25}) {
    TextRig rig;
    rig.FillRowsWithTheirNumber();
    Locate(rig.m, row, 7);
    PrintText(rig.m, "", true);
    EXPECT_EQ(TextRow(rig.m), 24);
    EXPECT_EQ(TextColumn(rig.m), 1);
    for (int y = 0; y < Vga::kHeight; ++y) {
      // Rows 1 to 24 are pixel rows 0 to 191. Rows 0 to 183 take the contents from 8 below, 184 to
      // 191 become blank, and 192 to 199, text row 25, stay.
      int expected = y < 184 ? y + 8 : y < 192 ? 0 : y;
      ASSERT_EQ(ReadPixel(rig.m, 0, y), expected) << "row " << row << ", pixel row " << y;
      ASSERT_EQ(ReadPixel(rig.m, 319, y), expected) << "row " << row << ", pixel row " << y;
    }
  }
}

TEST(LineEnd, CharacterAfterRow25IsDrawnOnRow24AfterTheScroll) {
  TextRig rig;
  Locate(rig.m, 25, 40);
  PrintText(rig.m, "p", false);
  // The line end left over from column 40 is carried out before this character is drawn.
  PrintText(rig.m, "q", false);
  EXPECT_TRUE(CellShows(rig.m, 25, 40, 'p', 15));  // row 25 lies outside the scroll area
  EXPECT_TRUE(CellShows(rig.m, 24, 1, 'q', 15));
  EXPECT_EQ(TextColumn(rig.m), 2);
}

TEST(Locate, RangesOfRowAndColumn) {
  struct Case {
    int row, column;
    bool ok;
  };
  for (const Case& c : {Case{26, 1, false}, Case{0, 1, false}, Case{1, 0, false},
                        Case{1, 41, false}, Case{25, 40, true}, Case{1, 1, true}}) {
    TextRig rig;
    // A known position shows that a refused call changes neither the row nor the column.
    Locate(rig.m, 3, 3);
    if (c.ok) {
      Locate(rig.m, c.row, c.column);
      EXPECT_EQ(TextRow(rig.m), c.row);
      EXPECT_EQ(TextColumn(rig.m), c.column);
    } else {
      EXPECT_EQ(FailureCode([&] { Locate(rig.m, c.row, c.column); }), kIllegalFunctionCall);
      EXPECT_EQ(TextRow(rig.m), 3) << c.row << "," << c.column;
      EXPECT_EQ(TextColumn(rig.m), 3) << c.row << "," << c.column;
    }
  }
}

TEST(SetTextColour, AcceptsOnlyAColourIndex) {
  TextRig rig;
  SetTextColour(rig.m, 255);
  EXPECT_EQ(rig.m.text.colour, 255);
  // The values just outside 0 to 255 must fail and leave the colour set before.
  for (int bad : {256, -1}) {
    EXPECT_EQ(FailureCode([&] { SetTextColour(rig.m, bad); }), kIllegalFunctionCall);
    EXPECT_EQ(rig.m.text.colour, 255);
  }
}

TEST(ClearScreen, ClearsThePixelsAndHomesTheCursorButKeepsColours) {
  TextRig rig;
  // Palette and text colour are given unusual values first, so that a reset of either would be
  // noticed.
  SetPaletteEntry(rig.m, 3, 1, 2, 3);
  SetTextColour(rig.m, 4);
  std::fill_n(rig.m.vga.memory.begin(), Vga::kScreenBytes, uint8_t{5});
  Locate(rig.m, 9, 9);
  ClearScreen(rig.m);
  EXPECT_TRUE(std::all_of(rig.m.vga.memory.begin(), rig.m.vga.memory.begin() + Vga::kScreenBytes,
                          [](uint8_t p) { return p == 0; }));
  EXPECT_EQ(TextRow(rig.m), 1);
  EXPECT_EQ(TextColumn(rig.m), 1);
  EXPECT_EQ(rig.m.text.colour, 4);
  EXPECT_EQ(rig.m.vga.Register(3), (std::array<uint8_t, 3>{1, 2, 3}));
}

TEST(SetGraphicsMode, StartsTheDisplayState) {
  FakeHost host;
  Machine m{host};
  m.vga.memory.fill(9);
  // Column 41 is past what Locate accepts, so the mode set has to replace even a cursor waiting
  // after the last column.
  m.text = {7, 41, 3};
  SetGraphicsMode(m);
  EXPECT_EQ(m.vga.mode, Vga::Mode::kGraphics);
  // Covers all of video memory, while the ClearScreen test looks at the visible bytes.
  EXPECT_TRUE(
      std::all_of(m.vga.memory.begin(), m.vga.memory.end(), [](uint8_t p) { return p == 0; }));
  EXPECT_EQ(m.vga.Registers(), DefaultVgaPalette());
  EXPECT_EQ(TextRow(m), 1);
  EXPECT_EQ(TextColumn(m), 1);
  EXPECT_EQ(m.text.colour, 15);
}

}  // namespace
