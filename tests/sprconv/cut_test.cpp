/*
 * Checks sprconv's cut with boxes given by a grid or a list, from its reading of several picture
 * formats to the sprites, PNG copies and contact sheet it writes. One test drives the interactive
 * cutter by a key script and expects byte-equal files; the others work out the expected text,
 * pixels or tile positions themselves. Each test writes its input into a temporary folder, runs
 * the program there and looks at status, file names and contents. The last two tests cover
 * refusals, where the folder has to stay as it was.
 */
#include <gtest/gtest.h>

#include <string>

#include "fixtures.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

class Cut : public testing::Test {
 protected:
  fs::path Path(const std::string& name) { return folder.path() / name; }
  TempFolder folder;
};

// The cutter's edges shrink the frame's 50 x 40 inside at (14, 11). Left 10 and top 5 move the
// corner to (24, 16); the width is 50 - 10 - 24 = 16 and the height 40 - 5 - 19 = 16. The list
// below has to name exactly these numbers.
TEST_F(Cut, ACellIsTheFileTheCuttersSaveWritesForTheSameRectangle) {
  const IndexedPng picture = PatternPicture(320, 200);
  Write(Path("in.png"), IndexedPngBytes(picture));
  fs::create_directory(Path("PICS"));
  // Cutter and command line both start from this one imported picture, so a difference in the
  // sprites can only come from the cutting.
  ASSERT_EQ(Sprconv({"import", "in.png", "PICS/MINE"}, folder.path()).status, 0);
  // The frame moved to (6, 4) has its inside at (14, 11); the edges right -24, bottom 19, left
  // 10, top 5 leave the 16 x 16 rectangle at (24, 16). A second save takes the whole inside.
  const int status =
      RunCutterScript(folder.path(),
                      "key comma\ntype mine.pal\nkey enter\ntype mine.dat\nkey enter\n"
                      "key right right right down down\n"
                      "key S\ntype cell.spr\nkey enter\ntype -24\nkey enter\n"
                      "type 19\nkey enter\ntype 10\nkey enter\ntype 5\nkey enter\n"
                      "key S\ntype whole.spr\nkey enter enter enter enter enter\n");
  ASSERT_EQ(status, 3);
  // The list mixes forms on purpose: a line ending in CR LF and others in LF, a comment line, a
  // name without extension that becomes CELL.SPR, and one that already has it.
  Write(Path("cuts.txt"),
        std::string("CELL 24 16 16 16\r\n# the frame's whole inside\nWHOLE.SPR 14 11 50 40\n"));
  fs::create_directory(Path("OUT"));
  const Outcome run =
      Sprconv({"cut", "PICS/MINE.PAL", "--list", "cuts.txt", "--out", "OUT"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Read(Path("OUT/CELL.SPR")), Read(Path("SPRITES/CELL.SPR")));
  EXPECT_EQ(Read(Path("OUT/WHOLE.SPR")), Read(Path("SPRITES/WHOLE.SPR")));
  // Two empty files would also be equal, so the comparison above needs this to mean something.
  EXPECT_FALSE(Read(Path("OUT/CELL.SPR")).empty());
}

// The text of a 2 x 1 sprite file as the save writes it, its block padded to the last index 126.
std::string TwoPixelSprite(int left, int right) {
  // Two pixels share a signed 16-bit element, the left one in the low byte. (200, 17) gives 200 +
  // 4352 = 4552; (1, 200) gives 51201, which is past 32767 and so is written as 51201 - 65536 =
  // -14335.
  const int element = left + 256 * right - (right >= 128 ? 65536 : 0);
  // The 16 is the width in bits, 2 pixels of 8, and the 1 is the height. A number that is not
  // negative has a blank where the minus sign would stand.
  std::string text =
      " 126 \r\n 16  1 " + std::string(element < 0 ? "" : " ") + std::to_string(element) + " ";
  // Last index 126 means 127 elements: width, height, one element of pixels and these 124 zeros.
  for (int i = 0; i < 124; ++i) text += " 0 ";
  return text;
}

TEST_F(Cut, AGridNamesItsCellsInOrderAndLeavesOutEmptyOnes) {
  // 2 x 1 cells from (4, 3) with a gap of 1, over a picture whose cells hold their own number.
  IndexedPng picture = PatternPicture(320, 200);
  // Index 0 everywhere makes a cell empty for --skip-empty 0 unless it is filled below.
  std::fill(picture.pixels.begin(), picture.pixels.end(), 0);
  // The steps are cell size plus gap: 2 + 1 across and 1 + 1 down.
  auto cell = [&](int column, int row, int left, int right) {
    const int x = 4 + column * 3, y = 3 + row * 2;
    picture.pixels[y * 320 + x] = static_cast<uint8_t>(left);
    picture.pixels[y * 320 + x + 1] = static_cast<uint8_t>(right);
  };
  cell(0, 0, 200, 17);
  cell(2, 0, 1, 200);  // the cell between stays empty
  // Cell 105 would start at 319 and need column 320, one past the edge.
  cell(104, 0, 9, 9);  // the last that fits a row: x = 316
  cell(0, 1, 5, 6);
  Write(Path("in.gif"), GifBytes(picture));
  // --count counts the files cut and not the cells passed over: the four filled cells are spread
  // over more than a hundred, and all four are still reached.
  const Outcome run = Sprconv({"cut", "in.gif", "--grid", "2x1", "--origin", "4,3", "--gap", "1,1",
                               "--skip-empty", "0", "--count", "4", "--out", "SHIP", "--png"},
                              folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // The numbers run on without holes for the skipped cells.
  EXPECT_EQ(Names(folder.path()),
            (std::vector<std::string>{"SHIP001.PNG", "SHIP001.SPR", "SHIP002.PNG", "SHIP002.SPR",
                                      "SHIP003.PNG", "SHIP003.SPR", "SHIP004.PNG", "SHIP004.SPR",
                                      "in.gif"}));
  // Row by row: the cell that starts the second row comes last, although it is the leftmost along
  // with the first.
  const std::vector<std::pair<int, int>> expected = {{200, 17}, {1, 200}, {9, 9}, {5, 6}};
  for (size_t i = 0; i < expected.size(); ++i) {
    const std::string name = "SHIP00" + std::to_string(i + 1);
    const Bytes text = Read(Path(name + ".SPR"));
    EXPECT_EQ(std::string(text.begin(), text.end()),
              TwoPixelSprite(expected[i].first, expected[i].second))
        << name;
    IndexedPng png;
    std::string error;
    ASSERT_TRUE(ReadIndexedPng(Path(name + ".PNG"), png, error)) << error;
    EXPECT_EQ(png.pixels, (Bytes{static_cast<uint8_t>(expected[i].first),
                                 static_cast<uint8_t>(expected[i].second)}));
    // The colour table's 6 bits, scaled back up as the screenshots do.
    auto shown = [](uint8_t v) { return static_cast<uint8_t>((v & 0xFC) | (v >> 6)); };
    // The two lost low bits are refilled from the top two: 255 gives 252 | 3 = 255 and 171 gives
    // 168 | 2 = 170. Entry 200 is looked at because two of the cells use it.
    const Rgb& colour = picture.palette[200];
    EXPECT_EQ(png.palette[200], (Rgb{shown(colour[0]), shown(colour[1]), shown(colour[2])}));
  }
}

// The second cell would start at 16 + 2147483640 = 2147483656, past 2147483647. If that sum
// wrapped round to a negative number, the grid could go on; one single file shows that it ends in
// both directions.
TEST_F(Cut, AGapPastTheLargestWholeNumberEndsTheRowAndTheColumn) {
  Write(Path("in.pcx"), PcxBytes(PatternPicture(320, 200)));
  const Outcome run = Sprconv(
      {"cut", "in.pcx", "--grid", "16x16", "--gap", "2147483640,2147483640", "--out", "ONE"},
      folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Names(folder.path()), (std::vector<std::string>{"ONE001.SPR", "in.pcx"}));
}

TEST_F(Cut, ASheetShowsEveryCutAndItsNumber) {
  const fs::path sheet_file = RealFile("tecnoballz_all_sprites.png");
  // The real picture is optional, so a machine without it skips the test and does not fail it.
  if (sheet_file.empty()) GTEST_SKIP() << "no real picture files at " << SPRCUT_REALDATA_DIR;
  const Outcome run = Sprconv({"cut", sheet_file.string(), "--grid", "16x16", "--skip-empty", "0",
                               "--out", "T", "--sheet", "sheet.png"},
                              folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  IndexedPng sheet, source;
  std::string error;
  ASSERT_TRUE(ReadIndexedPng(Path("sheet.png"), sheet, error)) << error;
  ASSERT_TRUE(ReadIndexedPng(sheet_file, source, error)) << error;
  // The first tile: the first cut at (4, 4), as the picture's top-left 16 x 16 holds it.
  const size_t cuts = Names(folder.path()).size() - 1;
  EXPECT_GT(cuts, 100u);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // This relies on the picture's top-left cell not being empty, since --skip-empty would
      // otherwise put a later cell in the first tile.
      ASSERT_EQ(sheet.pixels[(4 + y) * sheet.width + 4 + x], source.pixels[y * 320 + x])
          << x << "," << y;
    }
  }
}

// The pixels of `picture` in the rectangle, row by row.
Bytes Crop(const IndexedPng& picture, int x, int y, int width, int height) {
  // The rectangle must lie inside the picture, as nothing here checks it. Rows are stepped by the
  // picture's own width, so it serves the 320-wide source and the wider sheet alike.
  Bytes pixels;
  for (int row = y; row < y + height; ++row) {
    const auto start = picture.pixels.begin() + row * picture.width + x;
    pixels.insert(pixels.end(), start, start + width);
  }
  return pixels;
}

// The origin and gap differ between x and y, so swapped directions would show. Across, the step is
// 100 + 5: cells start at 1, 106 and 211, and 316 leaves no room for another 100.
TEST_F(Cut, AGridStepsByEachDirectionsOwnGapAndStopsAtTheCount) {
  const IndexedPng picture = PatternPicture(320, 200);
  Write(Path("in.pcx"), PcxBytes(picture));
  const Outcome run = Sprconv({"cut", "in.pcx", "--grid", "100x10", "--origin", "1,2", "--gap",
                               "5,2", "--count", "4", "--png", "--out", "C"},
                              folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(Names(folder.path()),
            (std::vector<std::string>{"C001.PNG", "C001.SPR", "C002.PNG", "C002.SPR", "C003.PNG",
                                      "C003.SPR", "C004.PNG", "C004.SPR", "in.pcx"}));
  // Three cells fit a row; the fourth begins the next, 10 + 2 rows down.
  const std::vector<std::pair<int, int>> corners = {{1, 2}, {106, 2}, {211, 2}, {1, 14}};
  for (size_t i = 0; i < corners.size(); ++i) {
    IndexedPng png;
    std::string error;
    ASSERT_TRUE(ReadIndexedPng(Path("C00" + std::to_string(i + 1) + ".PNG"), png, error)) << error;
    // A PNG copy keeps the palette indices, so it can be compared with the source pixel for pixel.
    EXPECT_EQ(png.pixels, Crop(picture, corners[i].first, corners[i].second, 100, 10)) << i;
  }
}

TEST_F(Cut, ASheetOfTwoRowsHoldsEachCutInItsTile) {
  const IndexedPng picture = PatternPicture(320, 200);
  Write(Path("in.pcx"), PcxBytes(picture));
  // Ten cuts are one more than a sheet row holds, which forces the second row.
  const Outcome run = Sprconv(
      {"cut", "in.pcx", "--grid", "100x10", "--count", "10", "--out", "T", "--sheet", "sheet.png"},
      folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  IndexedPng sheet;
  std::string error;
  ASSERT_TRUE(ReadIndexedPng(Path("sheet.png"), sheet, error)) << error;
  // Tiles of 100 + 2 x 4 by 10 + 3 x 4 + 8 (the label), nine to a row of at most 1024.
  const int tile_width = 108, tile_height = 30;
  // 1024 / 108 leaves room for nine whole tiles.
  ASSERT_EQ(sheet.width, 9 * tile_width);
  ASSERT_EQ(sheet.height, 2 * tile_height);
  for (int i = 0; i < 10; ++i) {
    // Tiles run nine to a row but grid cells three to a row. The tenth cut, i = 9, is at (4, 34)
    // on the sheet and came from (0, 30) in the picture.
    const int left = i % 9 * tile_width + 4, top = i / 9 * tile_height + 4;
    EXPECT_EQ(Crop(sheet, left, top, 100, 10), Crop(picture, i % 3 * 100, i / 3 * 10, 100, 10))
        << "cut " << i + 1;
  }
}

TEST_F(Cut, ASheetDrawsALongNameToTwelveCharacters) {
  Write(Path("in.pcx"), PcxBytes(PatternPicture(320, 200)));
  // The names differ only in their last character, beyond what the label shows, so the two files
  // stay distinct while their labels are cut to the same length.
  const std::string long_name(150, 'N');
  Write(Path("cuts.txt"), long_name + "1 0 0 4 4\n" + long_name + "2 4 0 4 4\n");
  fs::create_directory(Path("OUT"));
  const Outcome run =
      Sprconv({"cut", "in.pcx", "--list", "cuts.txt", "--out", "OUT", "--sheet", "sheet.png"},
              folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  IndexedPng sheet;
  std::string error;
  ASSERT_TRUE(ReadIndexedPng(Path("sheet.png"), sheet, error)) << error;
  // The label and not the 4-pixel cut sets the tile's width: 12 characters of 8 pixels plus 4 on
  // either side make 104, and two tiles 208.
  EXPECT_EQ(sheet.width, 2 * (12 * 8 + 2 * 4));
  EXPECT_EQ(sheet.height, 4 + 3 * 4 + 8);
}

TEST_F(Cut, RefusesBeforeWritingAnything) {
  Write(Path("in.pcx"), PcxBytes(PatternPicture(320, 200)));
  // The second cell of the SHIP grid collides, not the first. A check made only as each file is
  // written would leave SHIP001.SPR behind.
  Write(Path("SHIP002.SPR"), std::string("kept"));
  struct Case {
    std::vector<std::string> arguments;
    const char* message;
  };
  // The wrong entry often follows a good one, so stopping halfway would leave A.SPR. B at 315
  // needs 325 columns of 320; 2147483600 + 100 passes 2147483647. "a.spr" and "./A" count as the
  // same file as "A", so case, extension and a leading "./" do not make a new name.
  const std::vector<Case> cases = {
      {{"--list", "outside.txt", "--out", "."}, "does not lie inside"},
      // Corners so far out that the corner plus the size passes the largest whole number.
      {{"--list", "far_right.txt", "--out", "."}, "does not lie inside"},
      {{"--list", "far_down.txt", "--out", "."}, "does not lie inside"},
      {{"--grid", "16x16", "--origin", "2147483640,0", "--out", "FAR"}, "no cell"},
      {{"--grid", "16x16", "--origin", "0,2147483640", "--out", "FAR"}, "no cell"},
      {{"--list", "twice.txt", "--out", "."}, "named twice"},
      {{"--list", "dotted.txt", "--out", "."}, "named twice"},
      {{"--list", "long.txt", "--out", "."}, "cannot write it"},
      {{"--list", "bad.txt", "--out", "."}, "line 2"},
      {{"--grid", "16x16", "--out", "SHIP"}, "SHIP002.SPR: exists already"},
      {{"--grid", "16x16", "--out", "A+B"}, "a name DOS does not accept"},
      {{"--grid", "330x10", "--out", "BIG"}, "no cell"},
      {{"--grid", "16", "--out", "X"}, "--grid 16"},
  };
  Write(Path("outside.txt"), std::string("A 0 0 10 10\nB 315 0 10 10\n"));
  Write(Path("far_right.txt"), std::string("A 2147483600 0 100 10\n"));
  Write(Path("far_down.txt"), std::string("A 0 2147483600 10 100\n"));
  Write(Path("twice.txt"), std::string("A 0 0 10 10\na.spr 20 0 10 10\n"));
  Write(Path("dotted.txt"), std::string("A 0 0 10 10\n./A 20 0 10 10\n"));
  Write(Path("long.txt"), std::string(300, 'L') + " 0 0 10 10\n");
  Write(Path("bad.txt"), std::string("A 0 0 10 10\nB 0 0 ten 10\n"));
  // Taken after all the list files are written, so that they belong to the expected names.
  const std::vector<std::string> before = Names(folder.path());
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"cut", "in.pcx"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const Outcome run = Sprconv(arguments, folder.path());
    EXPECT_EQ(run.status, 1) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(Names(folder.path()), before) << c.message;
  }
  // The names alone would not show that the existing file had been overwritten.
  EXPECT_EQ(Read(Path("SHIP002.SPR")), Bytes({'k', 'e', 'p', 't'}));
}

// --force permits replacing files, so the refusal has to come from the name itself.
TEST_F(Cut, AListedNameIsAFileInsideTheOutputFolderEvenWithForce) {
  Write(Path("in.pcx"), PcxBytes(PatternPicture(320, 200)));
  // OUT lies two levels down, so "../../outside" leads from it to the folder made next.
  fs::create_directories(Path("user/OUT"));
  fs::create_directory(Path("outside"));
  Write(Path("outside/notes.txt"), std::string("mine"));
  // The names try both kinds of slash, a file that exists, one that does not, and the bare parent
  // folder.
  for (const char* line : {"../../outside/notes.txt 0 0 4 4", "..\\..\\outside\\notes.txt 0 0 4 4",
                           "../../outside/ESCAPED 8 8 8 8", ".. 0 0 4 4"}) {
    // A good line comes first, so the empty OUT below shows that the whole list is checked before
    // the first cut is written.
    Write(Path("cuts.txt"), std::string("FIRST 0 0 4 4\n") + line + "\n");
    const Outcome run = Sprconv(
        {"cut", "in.pcx", "--list", "cuts.txt", "--out", "user/OUT", "--force"}, folder.path());
    EXPECT_EQ(run.status, 1) << line;
    EXPECT_NE(run.err.find("a file name inside --out"), std::string::npos) << run.err;
    EXPECT_EQ(Names(Path("outside")), std::vector<std::string>{"notes.txt"}) << line;
    EXPECT_EQ(Names(Path("user")), std::vector<std::string>{"OUT"}) << line;
    EXPECT_TRUE(Names(Path("user/OUT")).empty()) << line;
  }
  EXPECT_EQ(Read(Path("outside/notes.txt")), Bytes({'m', 'i', 'n', 'e'}));
}

}  // namespace
