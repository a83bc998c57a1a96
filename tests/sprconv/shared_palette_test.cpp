/*
 * Tests the palette command, which makes one palette to be shared by several pictures. The fixture
 * writes two striped pictures with known 6-bit colours, so the tests can tell exactly which
 * colours the result should hold. One test builds the palette and imports both pictures onto it,
 * another limits the number of chosen entries, and the last checks that bad input leaves the
 * folder as it was.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "fixtures.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Five colours of three components each, expected at entries 138 to 142.
const Bytes kPanel = {46, 50, 60, 63, 38, 18, 30, 42, 63, 63, 58, 18, 28, 63, 36};

uint8_t Scaled(uint8_t six_bit) { return static_cast<uint8_t>((six_bit << 2) | (six_bit >> 4)); }

// A 320 x 200 true-colour picture in stripes of the 6-bit colours given.
Bytes Stripes(const std::vector<Rgb>& colours) {
  Bytes rgba;
  for (int i = 0; i < 64000; ++i) {
    // The column alone picks the stripe. With three colours the stripes are columns 0 to 106, 107
    // to 213 and 214 to 319.
    const Rgb& colour = colours[(i % 320) * colours.size() / 320];
    rgba.insert(rgba.end(), {Scaled(colour[0]), Scaled(colour[1]), Scaled(colour[2]), 255});
  }
  return RgbaPngBytes(320, 200, rgba);
}

class SharedPalette : public testing::Test {
 protected:
  void SetUp() override {
    Write(Path("a.png"), Stripes(kA));
    Write(Path("b.png"), Stripes(kB));
  }
  fs::path Path(const std::string& name) { return folder.path() / name; }
  TempFolder folder;
  // Members are initialised before SetUp runs, so both lists are ready there although they are
  // declared below it.
  const std::vector<Rgb> kA = {{60, 2, 2}, {2, 60, 2}, {2, 2, 60}};
  const std::vector<Rgb> kB = {{40, 40, 1}, {1, 40, 40}, {40, 1, 40}, {20, 30, 10}};
};

TEST_F(SharedPalette, HoldsEveryPicturesColoursAndEachImportsOntoItExactly) {
  const Outcome run = Sprconv({"palette", "a.png", "b.png", "--out", "GAME.PAL"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const Bytes palette = Read(Path("GAME.PAL"));
  ASSERT_EQ(palette.size(), 768u);
  EXPECT_EQ(Bytes(palette.begin(), palette.begin() + 3), (Bytes{0, 0, 0}));
  EXPECT_EQ(Bytes(palette.begin() + 45, palette.begin() + 48), (Bytes{63, 63, 63}));
  EXPECT_EQ(Bytes(palette.begin() + 138 * 3, palette.begin() + 143 * 3), kPanel);
  for (const auto& [picture, colours] : {std::pair{"a.png", kA}, std::pair{"b.png", kB}}) {
    ASSERT_EQ(Sprconv({"import", picture, "OUT", "--palette", "GAME.PAL", "--force"}, folder.path())
                  .status,
              0);
    const Pair pair = ReadPair(Path("OUT"));
    EXPECT_EQ(pair.palette, palette);
    // One row is enough, as every row has the same stripes.
    for (int x = 0; x < 320; ++x) {
      const uint8_t index = pair.pixels[x];
      const Rgb& expected = colours[x * colours.size() / 320];
      ASSERT_EQ(Rgb({palette[index * 3], palette[index * 3 + 1], palette[index * 3 + 2]}), expected)
          << picture << " at " << x;
    }
  }
}

TEST_F(SharedPalette, ColoursBoundsTheEntriesChosen) {
  // The two pictures have seven colours between them, so a limit of 2 really takes effect.
  ASSERT_EQ(
      Sprconv({"palette", "a.png", "b.png", "--out", "GAME.PAL", "--colours", "2"}, folder.path())
          .status,
      0);
  const Bytes palette = Read(Path("GAME.PAL"));
  std::set<Rgb> chosen;
  for (int i = 0; i < 256; ++i) {
    // Black, white and the five panel colours have fixed places and don't count towards the limit.
    if (i == 0 || i == 15 || (i >= 138 && i <= 142)) continue;
    chosen.insert({palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]});
  }
  // Entries that hold plain black are not counted as chosen either.
  chosen.erase({0, 0, 0});
  EXPECT_LE(chosen.size(), 2u);
  EXPECT_GE(chosen.size(), 1u);
}

TEST_F(SharedPalette, RefusesBadInputWritingNothing) {
  Write(Path("notes.txt"), std::string("no picture"));
  Write(Path("TAKEN.PAL"), Bytes(768, 1));
  struct Case {
    std::vector<std::string> arguments;
    int status;
  };
  // Status 2 is for wrong arguments, 1 for files that can't be used. Seven of the 256 entries are
  // fixed, which leaves 249, so 250 colours is the first number too many.
  const std::vector<Case> cases = {
      {{"palette", "--out", "GAME.PAL"}, 2},
      {{"palette", "a.png", "--out", "GAME.PAL", "--colours", "0"}, 2},
      {{"palette", "a.png", "--out", "GAME.PAL", "--colours", "250"}, 2},
      {{"palette", "a.png", "notes.txt", "--out", "GAME.PAL"}, 1},
      {{"palette", "a.png", "missing.png", "--out", "GAME.PAL"}, 1},
      {{"palette", "a.png", "--out", "TAKEN.PAL"}, 1},
  };
  const std::vector<std::string> before = Names(folder.path());
  for (const Case& c : cases) {
    const Outcome run = Sprconv(c.arguments, folder.path());
    EXPECT_EQ(run.status, c.status) << c.arguments.back();
    EXPECT_FALSE(run.err.empty());
    EXPECT_EQ(Names(folder.path()), before);
  }
  // The list of names wouldn't show an overwritten file, so the contents are compared too.
  EXPECT_EQ(Read(Path("TAKEN.PAL")), Bytes(768, 1));
}

}  // namespace
