/*
 * Runs the sprconv command line on small made-up sheets and checks what cutting without hand-given
 * boxes produces: regions found by --auto, and grid cells shrunk by --trim. A test paints single
 * pixels on a plain 320 x 200 picture, writes it as sheet.png in its own folder, runs the program
 * there, and compares exit status, error text, list, JSON and sprite bytes. Lists are compared as
 * whole strings, so order, numbering and line ends count. Two tests also cut the same boxes again
 * through --list and expect identical files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixtures.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// GoogleTest builds a new fixture for each test, so files do not carry over between tests. The
// picture stays a member because the JSON test needs its palette after the sheet is written.
class CutAuto : public testing::Test {
 protected:
  fs::path Path(const std::string& name) { return folder.path() / name; }
  std::string Text(const std::string& name) {
    const Bytes bytes = Read(Path(name));
    return {bytes.begin(), bytes.end()};
  }
  // A screen of `background` with the pixels given set to 9, as an indexed PNG.
  void WritePicture(int background, const std::vector<std::pair<int, int>>& pixels) {
    // Only the palette and the size of the pattern survive, as the fill replaces its pixels. The
    // 320 below is the row stride and has to match the width asked for here.
    picture = PatternPicture(320, 200);
    std::fill(picture.pixels.begin(), picture.pixels.end(), background);
    for (const auto& [x, y] : pixels) picture.pixels[y * 320 + x] = 9;
    Write(Path("sheet.png"), IndexedPngBytes(picture));
  }
  TempFolder folder;
  IndexedPng picture;
};

// A diagonal touching only at corners; a box whose top lies above the first box's bottom, in
// its row though lower; a speck; two bars two pixels apart.
const std::vector<std::pair<int, int>> kSheet = {{10, 10}, {11, 11}, {12, 12}, {40, 12}, {41, 12},
                                                 {40, 13}, {41, 13}, {20, 14}, {5, 20},  {5, 21},
                                                 {5, 22},  {8, 20},  {8, 21},  {8, 22}};

TEST_F(CutAuto, FindsRegionsInReadingOrderAndItsListCutsTheSameFiles) {
  WritePicture(4, kSheet);
  const Outcome run =
      Sprconv({"cut", "sheet.png", "--auto", "--out", "S", "--list-out", "S.LST"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // The diagonal is one 3 x 3 region, so touching corners connect. The box at 40 12 starts on the
  // diagonal's last row, 12, and so shares its row; the speck starts at 14, below both, and comes
  // later although its x of 20 is smaller than 40.
  EXPECT_EQ(Text("S.LST"),
            "S001 10 10 3 3\nS002 40 12 2 2\nS003 20 14 1 1\nS004 5 20 1 3\nS005 8 20 1 3\n");
  // With --list the --out value is a folder, while with --auto the S above was the start of the
  // file names. A separate folder keeps the second set from meeting the first.
  fs::create_directory(Path("AGAIN"));
  ASSERT_EQ(
      Sprconv({"cut", "sheet.png", "--list", "S.LST", "--out", "AGAIN"}, folder.path()).status, 0);
  for (int i = 1; i <= 5; ++i) {
    const std::string name = "S00" + std::to_string(i) + ".SPR";
    EXPECT_EQ(Read(Path(name)), Read(Path("AGAIN/" + name))) << name;
  }
}

TEST_F(CutAuto, MergeJoinsNearBoxesAndMinSizeDropsSmallRegions) {
  // The background is pixel 0,0's index unless given; here the picture's 9 stands on 0.
  WritePicture(0, kSheet);
  struct Case {
    std::vector<std::string> options;
    std::string list;
  };
  // The bars stand at x 5 and 8 with columns 6 and 7 between them: --merge 2 leaves them apart,
  // --merge 3 joins them into a box 4 wide. --min-size counts a region's pixels and not its box's
  // area: at 4 the diagonal goes, with 3 pixels in a 3 x 3 box, and only the 2 x 2 box stays.
  const std::vector<Case> cases = {
      {{"--merge", "2"},
       "S001 10 10 3 3\nS002 40 12 2 2\nS003 20 14 1 1\nS004 5 20 1 3\nS005 8 20 1 3\n"},
      {{"--merge", "3", "--min-size", "2"}, "S001 10 10 3 3\nS002 40 12 2 2\nS003 5 20 4 3\n"},
      {{"--min-size", "4"}, "S001 40 12 2 2\n"},
      {{"--count", "2"}, "S001 10 10 3 3\nS002 40 12 2 2\n"},
      // With 0 the background, 9's regions are one sprite: the background is everything else.
      {{"--background", "9"}, "S001 0 0 320 200\n"},
  };
  // The cases share one folder and write the same names, hence --force. Sprites of an earlier case
  // may remain, so only the list, rewritten by each run, is compared.
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"cut", "sheet.png",  "--auto", "--out",
                                          "S",   "--list-out", "S.LST",  "--force"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const Outcome run = Sprconv(arguments, folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Text("S.LST"), c.list) << c.options[0];
  }
}

TEST_F(CutAuto, TrimCutsCellsToTheirPixelsAndTheJsonSaysWhereTheyCameFrom) {
  // The first three pixels lie in the cell at (0, 0) and span x 2 to 4 and y 3 to 4, a box of 3 x
  // 2. The last lies in the cell at (8, 0).
  WritePicture(0, {{2, 3}, {3, 3}, {4, 4}, {9, 1}});
  const Outcome run = Sprconv({"cut", "sheet.png", "--grid", "8x8", "--trim", "0", "--out", "T",
                               "--json", "T.JSON", "--list-out", "x"},
                              folder.path());
  EXPECT_EQ(run.status, 2) << "--list-out belongs to --auto";
  // The same command without --list-out and without --force: it can succeed only if the refused
  // run left no file in its way.
  ASSERT_EQ(Sprconv({"cut", "sheet.png", "--grid", "8x8", "--trim", "0", "--out", "T", "--json",
                     "T.JSON"},
                    folder.path())
                .status,
            0);
  // Of the 40 x 25 cells just two hold a pixel other than 0. The rest give no file and take no
  // number.
  EXPECT_EQ(Names(folder.path()),
            (std::vector<std::string>{"T.JSON", "T001.SPR", "T002.SPR", "sheet.png"}));
  // The picture's palette at 6 bits, but for the kept colours in the entries it leaves free.
  std::vector<Rgb> shown(256);
  // Dropping the low two bits turns 0 to 255 into 0 to 63, so 255 becomes 63.
  for (int i = 0; i < 256; ++i) {
    for (int c = 0; c < 3; ++c) shown[i][c] = picture.palette[i][c] >> 2;
  }
  shown[15] = {63, 63, 63};
  const std::vector<Rgb> panel = {
      {46, 50, 60}, {63, 38, 18}, {30, 42, 63}, {63, 58, 18}, {28, 63, 36}};
  // Five colours from 138 on fill the entries 138 to 142.
  std::copy(panel.begin(), panel.end(), shown.begin() + 138);
  std::string palette;
  for (const Rgb& colour : shown) {
    if (!palette.empty()) palette += ", ";
    palette += '[';
    palette += std::to_string(colour[0]) + ", " + std::to_string(colour[1]) + ", " +
               std::to_string(colour[2]) + "]";
  }
  // "frame" is in sheet coordinates and "spriteSourceSize" in cell coordinates. The first cell
  // starts at (0, 0), so its two agree; the second starts at (8, 0), so the pixel at (9, 1) is (1,
  // 1) within it.
  EXPECT_EQ(Text("T.JSON"),
            "{\"frames\": {\n"
            "  \"T001.SPR\": {\"frame\": {\"x\": 2, \"y\": 3, \"w\": 3, \"h\": 2}, \"rotated\": "
            "false, \"trimmed\": true, \"spriteSourceSize\": {\"x\": 2, \"y\": 3, \"w\": 3, "
            "\"h\": 2}, \"sourceSize\": {\"w\": 8, \"h\": 8}},\n"
            "  \"T002.SPR\": {\"frame\": {\"x\": 9, \"y\": 1, \"w\": 1, \"h\": 1}, \"rotated\": "
            "false, \"trimmed\": true, \"spriteSourceSize\": {\"x\": 1, \"y\": 1, \"w\": 1, "
            "\"h\": 1}, \"sourceSize\": {\"w\": 8, \"h\": 8}}\n"
            "},\n\"meta\": {\"app\": \"sprconv\", \"version\": \"" SPRCONV_TEST_VERSION
            "\", \"image\": \"sheet.png\", \"format\": \"I8\", \"size\": {\"w\": 320, \"h\": "
            "200},\n  \"palette\": [" +
                palette + "]}}\n");
  // The trimmed cut is the file a list cut of its box writes.
  Write(Path("box.txt"), std::string("BOX 2 3 3 2\n"));
  ASSERT_EQ(Sprconv({"cut", "sheet.png", "--list", "box.txt", "--out", "."}, folder.path()).status,
            0);
  EXPECT_EQ(Read(Path("T001.SPR")), Read(Path("BOX.SPR")));
}

TEST_F(CutAuto, RefusesBadOptionsBeforeWritingAnything) {
  WritePicture(0, kSheet);
  // A file that is there beforehand gives the last two cases something to collide with.
  Write(Path("TAKEN.JSN"), std::string("kept"));
  struct Case {
    std::vector<std::string> options;
    int status;
    const char* message;
  };
  // The statuses differ by kind of refusal, so each row pins its own. 64000 is 320 x 200, the
  // whole sheet, and far more than the 14 pixels set here.
  const std::vector<Case> cases = {
      {{"--auto", "--grid", "8x8"}, 1, "one of --grid, --list and --auto"},
      {{"--auto", "--background", "256"}, 2, "--background"},
      {{"--auto", "--min-size", "0"}, 2, "--min-size"},
      {{"--auto", "--merge", "-1"}, 2, "--merge"},
      {{"--merge", "2", "--grid", "8x8"}, 2, "requires --auto"},
      {{"--trim", "0", "--auto"}, 2, "requires --grid"},
      {{"--auto", "--background", "0", "--min-size", "64000"}, 1, "no sprite of 64000 pixels"},
      {{"--auto", "--json", "TAKEN.JSN"}, 1, "TAKEN.JSN: exists already"},
      {{"--auto", "--list-out", "TAKEN.JSN"}, 1, "TAKEN.JSN: exists already"},
  };
  const std::vector<std::string> before = Names(folder.path());
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"cut", "sheet.png", "--out", "S"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const Outcome run = Sprconv(arguments, folder.path());
    EXPECT_EQ(run.status, c.status) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // The folder is compared after each case, so a sprite written before the refusal would show up
    // as an extra name.
    EXPECT_EQ(Names(folder.path()), before) << c.message;
  }
}

}  // namespace
