/*
 * Runs sprconv commands on small generated pictures in a temporary folder and checks what a
 * careless or mistaken user gets back: the exit status, the messages and the files left behind.
 * The tests share one fixture class, but each test has its own instance and so its own folder,
 * which is passed to sprconv so that relative names resolve inside it. A picture has to be written
 * there before the command that names it runs. Doubtful commands must still succeed with a
 * warning, while wrong ones must fail and write nothing.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Five colours of three bytes, in parts from 0 to 63, expected in palette entries 138 to 142.
const Bytes kPanel = {46, 50, 60, 63, 38, 18, 30, 42, 63, 63, 58, 18, 28, 63, 36};

class Mistakes : public testing::Test {
 protected:
  fs::path Path(const std::string& name) { return folder.path() / name; }
  // A sheet in `colours` colours, 0 to colours - 1, in colours no panel entry holds.
  IndexedPng Sheet(int colours) {
    IndexedPng sheet = PatternPicture(320, 200);
    // Only the indices change; size and palette stay as made. With 17 colours, pixel 15 gets index
    // 15, while with 12 the highest index is 11.
    for (size_t i = 0; i < sheet.pixels.size(); ++i) sheet.pixels[i] = i % colours;
    return sheet;
  }
  TempFolder folder;
};

TEST_F(Mistakes, AnIndexedSheetGetsThePanelsColoursWhereItsPixelsLeaveThemFree) {
  struct Case {
    int colours;
    bool white;           // whether entry 15 comes out white
    const char* warning;  // what standard error says, or "" for nothing
  };
  // 17 colours use 15; 12 leave it to the panel's numbers.
  const std::vector<Case> cases = {{17, false, "colour 15, which"}, {12, true, ""}};
  for (const Case& c : cases) {
    const IndexedPng sheet = Sheet(c.colours);
    Write(Path("sheet.png"), IndexedPngBytes(sheet));
    // Both cases import to the same OUT, which the first has already filled, hence --force.
    const Outcome run = Sprconv({"import", "sheet.png", "OUT", "--force"}, folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const Pair pair = ReadPair(Path("OUT"));
    EXPECT_EQ(pair.pixels, sheet.pixels);
    // An entry takes three bytes, so entries 138 to 142 are bytes 414 to 428.
    EXPECT_EQ(Bytes(pair.palette.begin() + 138 * 3, pair.palette.begin() + 143 * 3), kPanel);
    const Bytes fifteen(pair.palette.begin() + 45, pair.palette.begin() + 48);
    EXPECT_EQ(fifteen == Bytes({63, 63, 63}), c.white) << c.colours;
    if (*c.warning) {
      EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
      EXPECT_NE(run.err.find("--panel-colours"), std::string::npos) << run.err;
    } else {
      EXPECT_EQ(run.err.find("--panel-colours"), std::string::npos) << run.err;
    }
  }
}

TEST_F(Mistakes, ATrueColourImportKeepsBlackAndWhiteForThePanel) {
  Bytes rgba;
  for (int i = 0; i < 64000; ++i) {
    // Red wraps at 256 and green is the row: pixel 300 gives red 44, green 0. That makes 51,200
    // different colours, so the import has to reduce them to fit the palette.
    rgba.insert(rgba.end(), {static_cast<uint8_t>(i), static_cast<uint8_t>(i / 320), 77, 255});
  }
  Write(Path("photo.png"), RgbaPngBytes(320, 200, rgba));
  ASSERT_EQ(Sprconv({"import", "photo.png", "OUT"}, folder.path()).status, 0);
  const Pair pair = ReadPair(Path("OUT"));
  EXPECT_EQ(Bytes(pair.palette.begin(), pair.palette.begin() + 3), (Bytes{0, 0, 0}));
  EXPECT_EQ(Bytes(pair.palette.begin() + 45, pair.palette.begin() + 48), (Bytes{63, 63, 63}));
  for (const uint8_t index : pair.pixels) {
    // The picture may not use the entries kept for the panel, even where a colour matches. ASSERT
    // stops at the first bad pixel instead of reporting thousands.
    ASSERT_TRUE(index != 0 && index != 15 && (index < 138 || index > 142)) << int{index};
  }
}

TEST_F(Mistakes, NamesTheCutterCannotOpenAreWrittenWithAWarning) {
  Write(Path("in.png"), IndexedPngBytes(Sheet(12)));
  fs::create_directories(Path("PICS"));
  fs::create_directories(Path("SPRITES/SHIPS"));
  struct Case {
    std::vector<std::string> arguments;
    std::string written;
    std::string warning;
  };
  // The 160x100 grid cuts the 320x200 sheet into four, hence number 004 and "3 more".
  // SHIPNAME001.SPR has 15 characters, over the limit of 12.
  const std::vector<Case> cases = {
      {{"import", "in.png", "PICS/NEW.png"}, "PICS/NEW.png.PAL", "from its first dot"},
      {{"import", "in.png", "PICS/LONGERNAME"}, "PICS/LONGERNAME.PAL", "12 characters"},
      {{"sprite", "in.png", "SPRITES/SHIPS/ONE.SPR"}, "SPRITES/SHIPS/ONE.SPR", "inside SPRITES"},
      {{"cut", "in.png", "--grid", "160x100", "--out", "SPRITES/SHIPNAME"},
       "SPRITES/SHIPNAME004.SPR",
       "SPRITES/SHIPNAME001.SPR and 3 more: longer than the 12"},
  };
  for (const Case& c : cases) {
    const Outcome run = Sprconv(c.arguments, folder.path());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::exists(Path(c.written))) << c.written;
    EXPECT_NE(run.err.find(c.warning), std::string::npos) << run.err;
  }
}

TEST_F(Mistakes, ArgumentsInTheWrongPlaceSayWhatWasExpected) {
  Write(Path("ships.png"), IndexedPngBytes(Sheet(12)));
  fs::create_directories(Path("PICS"));
  struct Case {
    std::vector<std::string> arguments;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"import", "PICS/SHIPS", "ships.png"}, "takes the PICTURE first, then OUT"},
      {{"export", "ships.png", "--c", "ships.h"}, "a picture, not a sprite file"},
  };
  // Names lists just the folder's own entries, so PICS is checked separately below.
  const std::vector<std::string> before = Names(folder.path());
  for (const Case& c : cases) {
    const Outcome run = Sprconv(c.arguments, folder.path());
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(Names(folder.path()), before);
    EXPECT_TRUE(fs::is_empty(Path("PICS")));
  }
}

TEST_F(Mistakes, HelpListsTheExitStatuses) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--help"}, std::vector<std::string>{"cut", "--help"}}) {
    const Outcome run = Sprconv(arguments, folder.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("Exit status: 0 done; 1 bad input"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("2 a bad command line"), std::string::npos) << run.out;
  }
}

}  // namespace
