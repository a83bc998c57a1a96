/*
 * Runs sprconv with a palette given by the user and checks which entry each pixel takes. Each test
 * writes its input into a temporary folder, runs the command there and reads the written files
 * back. For true-colour pictures, Expected works out the right entry independently of the program.
 * The tests also cover where a palette may be read from, how dithering changes the result, and
 * that a refused palette leaves no new file behind.
 */
#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <string>
#include <vector>

#include "fixtures.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Repeats the top two bits at the bottom so that the range is filled: 0 stays 0, 42 becomes 170
// and 63 becomes 255.
uint8_t Scaled(uint8_t six_bit) { return static_cast<uint8_t>((six_bit << 2) | (six_bit >> 4)); }

// 256 distinct 6-bit colours.
Bytes DistinctPalette() {
  Bytes palette;
  // The first two components alone identify i, as i % 64 and i / 64, so no two entries are equal.
  // Entry 70 is {6, 20, 42}.
  for (int i = 0; i < 256; ++i) {
    palette.insert(palette.end(), {static_cast<uint8_t>(i % 64), static_cast<uint8_t>(i / 64 * 20),
                                   static_cast<uint8_t>((i * 7) % 64)});
  }
  return palette;
}

// The entry of a 6-bit palette a colour takes: the first that holds it, else the nearest.
int Expected(const Bytes& palette, const uint8_t* colour) {
  int best = -1, best_distance = INT_MAX;
  for (int i = 0; i < 256; ++i) {
    int distance = 0;
    bool holds = true;
    for (int c = 0; c < 3; ++c) {
      const int d = colour[c] - Scaled(palette[i * 3 + c]);
      distance += d * d;
      // An entry holds the colour when the upper six bits of all three channels match, whatever
      // the lower two are.
      holds = holds && palette[i * 3 + c] == colour[c] >> 2;
    }
    // This comes before the distance, because a holding entry wins even over a nearer one. A
    // channel of 3 is held by 0, at distance 3, although 1 scales to 4 and is only 1 away.
    if (holds) return i;
    // The strict comparison keeps the lowest index when two entries are equally near.
    if (distance < best_distance) best = i, best_distance = distance;
  }
  return best;
}

// GoogleTest builds a new fixture object for each test, so every test starts with an empty folder
// of its own.
class Palette : public testing::Test {
 protected:
  fs::path Path(const std::string& name) { return folder.path() / name; }
  TempFolder folder;
};

TEST_F(Palette, AnIndexedPictureWhosColoursThePaletteHoldsKeepsEveryPixel) {
  const Bytes palette = DistinctPalette();
  Write(Path("GAME.PAL"), palette);
  // Index i of the picture shows the palette's colour 255 - i, scaled up another way than the
  // screenshots do, so only the 6 bits match.
  IndexedPng picture = PatternPicture(320, 200);
  for (int i = 0; i < 256; ++i) {
    // A 6-bit 16 becomes 67 here, where Scaled gives 65. The reversed order makes sure that
    // indices merely copied through would fail the test.
    for (int c = 0; c < 3; ++c) picture.palette[i][c] = palette[(255 - i) * 3 + c] << 2 | 3;
  }
  Write(Path("in.png"), IndexedPngBytes(picture));
  // Dithering must change nothing here, since every colour is already held by the palette.
  for (const char* dither : {"", "--dither"}) {
    std::vector<std::string> arguments = {"import",    "in.png",   "OUT",
                                          "--palette", "GAME.PAL", "--force"};
    if (*dither) arguments.push_back(dither);
    const Outcome run = Sprconv(arguments, folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const Pair pair = ReadPair(Path("OUT"));
    EXPECT_EQ(pair.palette, palette) << dither;
    // 64000 is 320 x 200. The check also keeps the loop below within picture.pixels.
    ASSERT_EQ(pair.pixels.size(), 64000u);
    for (size_t i = 0; i < pair.pixels.size(); ++i) {
      ASSERT_EQ(pair.pixels[i], 255 - picture.pixels[i]) << dither << " at " << i;
    }
  }
}

TEST_F(Palette, ATrueColourPictureTakesTheNearestColours) {
  // The generator has a fixed seed and its sequence is set by the C++ standard, so each run tests
  // the same picture.
  std::mt19937 random(7);
  Bytes rgba;
  for (int i = 0; i < 320 * 200; ++i) {
    for (int c = 0; c < 3; ++c) rgba.push_back(static_cast<uint8_t>(random()));
    rgba.push_back(255);
  }
  Write(Path("in.png"), RgbaPngBytes(320, 200, rgba));
  for (const char* cut_or_import : {"import", "cut"}) {
    const Outcome run =
        std::string(cut_or_import) == "import"
            ? Sprconv({"import", "in.png", "OUT", "--palette", "vga"}, folder.path())
            : Sprconv({"cut", "in.png", "--palette", "vga", "--grid", "320x200", "--out", "C",
                       "--json", "C.JSN"},
                      folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
  }
  const Pair pair = ReadPair(Path("OUT"));
  for (int i = 0; i < 320 * 200; ++i) {
    // The pointer is to the pixel's red byte, and Expected reads three bytes from it, so alpha is
    // skipped. The palette is the one the import wrote, not a copy kept in the test.
    ASSERT_EQ(pair.pixels[i], Expected(pair.palette, &rgba[i * 4])) << i;
  }
  // The cut took the same screen: its one cut is the whole of it, and its JSON the palette.
  ASSERT_EQ(Sprconv({"import", "in.png", "SAME", "--palette", "OUT.PAL"}, folder.path()).status, 0);
  // A palette file written by one import must work just like the name it was made from.
  EXPECT_EQ(ReadPair(Path("SAME")).pixels, pair.pixels);
  const Bytes json = Read(Path("C.JSN"));
  // The JSON holds 6-bit values: blue is 42, not the 170 it would be on the screen.
  EXPECT_NE(std::string(json.begin(), json.end()).find("\"palette\": [[0, 0, 0], [0, 0, 42]"),
            std::string::npos);
}

TEST_F(Palette, DitheringSpreadsTheErrorOverNeighbours) {
  Bytes palette(768, 0);
  // Bytes 3 to 5 are entry 1. All the other entries stay black, so index 1 is the only white.
  palette[3] = palette[4] = palette[5] = 63;  // only black and white
  Write(Path("BW.PAL"), palette);
  Write(Path("grey.png"), RgbaPngBytes(320, 200, [] {
          Bytes rgba;
          for (int i = 0; i < 64000; ++i) rgba.insert(rgba.end(), {100, 100, 100, 255});
          return rgba;
        }()));
  for (const bool dither : {false, true}) {
    std::vector<std::string> arguments = {"import",    "grey.png", "OUT",
                                          "--palette", "BW.PAL",   "--force"};
    if (dither) arguments.push_back("--dither");
    ASSERT_EQ(Sprconv(arguments, folder.path()).status, 0);
    const Bytes pixels = ReadPair(Path("OUT")).pixels;
    const long white = std::count(pixels.begin(), pixels.end(), 1);
    // 100 of 255 is 39 % white, which only a dithered screen shows.
    if (dither) {
      // Dividing by 640 turns a count out of 64000 into a percentage: 25088 white pixels give
      // 39.2.
      EXPECT_NEAR(white / 640.0, 39.2, 1.0);
    } else {
      // Without dithering every pixel takes the nearer colour, and 100 is closer to 0 than to 255.
      EXPECT_EQ(white, 0);
    }
  }
}

TEST_F(Palette, IsReadFromWhatTheFileIs) {
  const IndexedPng picture = PatternPicture(320, 200);
  Write(Path("in.png"), IndexedPngBytes(picture));
  // This import supplies the SCI picture for the first case, and the PIC.PAL written along with it
  // is the palette expected from it.
  ASSERT_EQ(Sprconv({"import", "in.png", "PIC", "--sci"}, folder.path()).status, 0);
  Bytes indexed_palette;
  for (const Rgb& colour : picture.palette) {
    // The PNG's palette has 8 bits per channel, and the written one keeps the upper six.
    for (uint8_t value : colour) indexed_palette.push_back(value >> 2);
  }
  struct Case {
    std::string palette;
    Bytes expected;
  };
  // The kind is told by content or name: an SCI picture, an indexed picture, and the built-in
  // palette, here in capitals. The empty expectation marks the case that is checked by a few known
  // entries instead.
  const std::vector<Case> cases = {
      {"PIC.SCI", Read(Path("PIC.PAL"))},
      {"in.png", indexed_palette},
      {"VGA", {}},
  };
  for (const Case& c : cases) {
    const Outcome run =
        Sprconv({"import", "in.png", "OUT", "--palette", c.palette, "--force"}, folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    const Bytes written = Read(Path("OUT.PAL"));
    if (c.expected.empty()) {
      // The standard palette: 0 black, 1 blue, 15 white.
      EXPECT_EQ(Bytes(written.begin(), written.begin() + 6), (Bytes{0, 0, 0, 0, 0, 42}));
      EXPECT_EQ(Bytes(written.begin() + 45, written.begin() + 48), (Bytes{63, 63, 63}));
    } else {
      EXPECT_EQ(written, c.expected) << c.palette;
    }
  }
}

TEST_F(Palette, AnythingElseIsRefusedSayingWhatItTakes) {
  Write(Path("true.png"), RgbaPngBytes(2, 1, {1, 2, 3, 255, 4, 5, 6, 255}));
  Write(Path("in.png"), IndexedPngBytes(PatternPicture(320, 200)));
  // One byte less than the 768 of 256 colours with three components.
  Write(Path("SHORT.PAL"), Bytes(767, 1));
  Write(Path("notes.txt"), std::string("not a palette"));
  Write(Path("S.SPR"), std::string(" 4 \r\n 8  1  5  0  0 "));
  // Makes PIC.DAT, which is refused below as a palette, and PIC.PAL for the cut at the end.
  ASSERT_EQ(Sprconv({"import", "in.png", "PIC"}, folder.path()).status, 0);
  const std::vector<std::vector<std::string>> cases = {
      {"import", "in.png", "OUT", "--palette", "true.png"},
      {"import", "in.png", "OUT", "--palette", "SHORT.PAL"},
      {"import", "in.png", "OUT", "--palette", "PIC.DAT"},
      {"import", "in.png", "OUT", "--palette", "notes.txt"},
      {"import", "in.png", "OUT", "--panel-from", "true.png"},
      {"sprite", "true.png", "OUT.SPR", "--palette", "PIC.DAT"},
      {"export", "S.SPR", "--png", "OUT.PNG", "--palette", "SHORT.PAL"},
  };
  // Taken after all the input is in place, so any name that appears later was left by a refused
  // run.
  const std::vector<std::string> before = Names(folder.path());
  for (const std::vector<std::string>& arguments : cases) {
    const Outcome run = Sprconv(arguments, folder.path());
    EXPECT_EQ(run.status, 1) << arguments[4];
    // The same message is expected from import, sprite and export, and for --panel-from as well as
    // --palette.
    EXPECT_NE(run.err.find("takes a .PAL file of 768 bytes, an SCI picture, an indexed picture "
                           "or vga"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(Names(folder.path()), before);
  }
  // A picture the cutter opens already keeps its palette.
  const Outcome run =
      Sprconv({"cut", "PIC.PAL", "--palette", "vga", "--grid", "8x8", "--out", "C"}, folder.path());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("keeps its own"), std::string::npos) << run.err;
}

TEST_F(Palette, ASpriteFromAnIndexedPictureTakesThePalettesEntries) {
  const Bytes palette = DistinctPalette();
  Write(Path("GAME.PAL"), palette);
  IndexedPng picture = PatternPicture(3, 1);
  picture.pixels = {0, 1, 2};
  for (int i = 0; i < 3; ++i) {
    // The picture's entries 0 to 2 show the palette's colours 200 to 202, so the sprite's pixels
    // 0, 1, 2 must become 200, 201, 202.
    for (int c = 0; c < 3; ++c) picture.palette[i][c] = Scaled(palette[(200 + i) * 3 + c]);
  }
  Write(Path("in.png"), IndexedPngBytes(picture));
  ASSERT_EQ(Sprconv({"sprite", "in.png", "S.SPR", "--palette", "GAME.PAL"}, folder.path()).status,
            0);
  // The C header shows the sprite's indices as text, which makes them easy to search for.
  ASSERT_EQ(Sprconv({"export", "S.SPR", "--c", "s.h"}, folder.path()).status, 0);
  const Bytes header = Read(Path("s.h"));
  EXPECT_NE(std::string(header.begin(), header.end()).find("{200, 201, 202},"), std::string::npos);
}

}  // namespace
