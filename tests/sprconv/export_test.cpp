/*
 * Runs the converter as a child process in a temporary folder and checks what it leaves there. The
 * base fixture first writes a small sprite and a palette, and the export tests compare outputs
 * with values derived by hand from that sprite. The outputs are put to use: BASIC data is parsed
 * back, the C header is compiled and run, the PNG is decoded with libpng. A second suite shares
 * the fixture and turns PNG pictures into sprite files.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <sstream>
#include <string>

#include "fixtures.h"
#include "png_limits.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A 3 x 2 sprite (an odd pixel count) with colours on both sides of 128, and elements after its
// block, as a hand-written file may hold them.
const std::string kSprite = " 6 \r\n 24  2  1 -32768  32767  300  0  0  0 ";
// The leading 6 in kSprite is the last index, so elements 0 to 6 count and the two zeros after
// them are not expected back. Element 0 is the width in bits (3 x 8), element 1 the height. Pixels
// lie two to an element, low byte first: 1 gives 1 and 0, -32768 (0x8000) gives 0 and 128, 32767
// (0x7FFF) gives 255 and 127.
const std::vector<int> kElements = {24, 2, 1, -32768, 32767, 300, 0};
const Bytes kPixels = {1, 0, 0, 128, 255, 127};

// Stops at the first thing that is not an integer. One character is dropped after each number, so
// commas and spaces both separate, and the stream skips further spaces itself.
std::vector<int> Numbers(const std::string& text) {
  std::vector<int> numbers;
  std::istringstream in(text);
  for (int n; in >> n;) {
    numbers.push_back(n);
    in.ignore(1);
  }
  return numbers;
}

class Export : public testing::Test {
 protected:
  void SetUp() override {
    Write(Path("SHIP.SPR"), kSprite);
    // Values stay within 0 to 63, as in a six-bit palette, and neighbours differ, so swapped
    // channels show: bytes 3, 4 and 5 are 21, 28 and 35.
    for (int i = 0; i < 768; ++i) palette.push_back(static_cast<uint8_t>(i * 7 % 64));
    Write(Path("SHIP.PAL"), palette);
  }
  fs::path Path(const std::string& name) { return folder.path() / name; }
  std::string Text(const std::string& name) {
    const Bytes bytes = Read(Path(name));
    return {bytes.begin(), bytes.end()};
  }
  TempFolder folder;
  Bytes palette;
};

TEST_F(Export, BasicDataHoldsExactlyTheFilesValuesAndThePalette) {
  const Outcome run = Sprconv(
      {"export", "SHIP.SPR", "--basic", "SHIP.BAS", "--palette", "SHIP.PAL"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = Text("SHIP.BAS");
  EXPECT_NE(text.find("DIM SHIP%(6)\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("OUT &H3C8, 0\r\n"), std::string::npos) << text;
  // The DATA lines after each label, read back as a program's READ would take them.
  auto data_after = [&text](const std::string& label) -> std::vector<int> {
    // The 5 covers the line break before the label and the colon and line break after it. Reading
    // stops at the first line that is not DATA, so a following label ends the list.
    std::istringstream lines(text.substr(text.find("\r\n" + label + ":\r\n") + label.size() + 5));
    std::vector<int> values;
    for (std::string line; std::getline(lines, line) && line.rfind("DATA ", 0) == 0;) {
      EXPECT_LE(line.size(), 80u) << line;
      const std::vector<int> numbers = Numbers(line.substr(5));
      values.insert(values.end(), numbers.begin(), numbers.end());
    }
    return values;
  };
  EXPECT_EQ(data_after("SHIPData"), kElements);
  EXPECT_EQ(data_after("SHIPPalette"), std::vector<int>(palette.begin(), palette.end()));
  // A DOS text file: every line ends in a carriage return and a line feed.
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
    ASSERT_TRUE(at > 0 && text[at - 1] == '\r') << at;
  }
}

TEST_F(Export, ACHeaderCompilesAndItsProgramPrintsThePixels) {
  const Outcome run =
      Sprconv({"export", "SHIP.SPR", "--c", "ship.h", "--palette", "SHIP.PAL", "--name", "Ship"},
              folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // Including the header twice tests its guard, and the strict flags below turn warnings into
  // failures. The program prints three lines: the pixels row by row, the block's elements as
  // counted by sizeof, and two palette values, bytes 1 x 3 and 255 x 3 + 2.
  Write(Path("main.c"),
        std::string("#include <stdio.h>\n#include \"ship.h\"\n#include \"ship.h\"\n"
                    "int main(void) {\n  int x, y, i;\n"
                    "  for (y = 0; y < Ship_HEIGHT; ++y)\n"
                    "    for (x = 0; x < Ship_WIDTH; ++x) printf(\"%d \", Ship_pixels[y][x]);\n"
                    "  printf(\"\\n\");\n"
                    "  for (i = 0; i < (int)(sizeof Ship_block / sizeof Ship_block[0]); ++i) "
                    "printf(\"%d \", Ship_block[i]);\n"
                    "  printf(\"\\n%d %d\\n\", Ship_palette[1][0], Ship_palette[255][2]);\n  "
                    "return 0;\n}\n"));
  ASSERT_EQ(
      std::system(("cd '" + folder.path().string() +
                   "' && cc -std=c99 -Wall -Werror -pedantic main.c -o main && ./main > printed")
                      .c_str()),
      0);
  std::istringstream printed(Text("printed"));
  std::string pixels, block;
  int first = 0, last = 0;
  std::getline(printed, pixels);
  std::getline(printed, block);
  printed >> first >> last;
  EXPECT_EQ(Numbers(pixels), std::vector<int>(kPixels.begin(), kPixels.end()));
  EXPECT_EQ(Numbers(block), kElements);
  EXPECT_EQ(first, palette[3]);
  EXPECT_EQ(last, palette[767]);
}

TEST_F(Export, APngReadsBackToTheIndicesPaletteAndTransparency) {
  ASSERT_EQ(Sprconv({"export", "SHIP.SPR", "--png", "ship.png", "--palette", "SHIP.PAL",
                     "--transparent", "128"},
                    folder.path())
                .status,
            0);
  ASSERT_EQ(Sprconv({"export", "SHIP.SPR", "--png", "vga.png"}, folder.path()).status, 0);
  FILE* file = std::fopen(Path("ship.png").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, file);
  LimitPngReader(png, 16);
  // No transform is asked for, so the rows hold the stored indices. libpng owns them until
  // png_destroy_read_struct.
  png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_PALETTE);
  ASSERT_EQ(png_get_image_width(png, info), 3u);
  ASSERT_EQ(png_get_image_height(png, info), 2u);
  png_bytepp rows = png_get_rows(png, info);
  EXPECT_EQ(Bytes(rows[0], rows[0] + 3), Bytes(kPixels.begin(), kPixels.begin() + 3));
  EXPECT_EQ(Bytes(rows[1], rows[1] + 3), Bytes(kPixels.begin() + 3, kPixels.end()));
  png_colorp colours = nullptr;
  int colour_count = 0;
  png_get_PLTE(png, info, &colours, &colour_count);
  ASSERT_EQ(colour_count, 256);
  for (int i = 0; i < 256; ++i) {
    const uint8_t red = palette[i * 3];
    // Six bits widen to eight by repeating the top two at the bottom, so 63 becomes 255 rather
    // than 252, and colour 1's red, 21, becomes 84 + 1 = 85.
    ASSERT_EQ(colours[i].red, (red << 2) | (red >> 4)) << i;
  }
  png_bytep alphas = nullptr;
  int alpha_count = 0;
  png_get_tRNS(png, info, &alphas, &alpha_count, nullptr);
  // A PNG may end its alpha list after the last entry that is not opaque, so index 128 needs 129
  // entries and later ones count as opaque.
  ASSERT_EQ(alpha_count, 129);
  EXPECT_EQ(alphas[128], 0);
  EXPECT_EQ(alphas[127], 255);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);

  // Without a palette the standard VGA palette: colour 1 is blue (0, 0, 42).
  IndexedPng vga;
  std::string error;
  ASSERT_TRUE(ReadIndexedPng(Path("vga.png"), vga, error)) << error;
  EXPECT_EQ(vga.palette[1], (Rgb{0, 0, 170}));
}

TEST_F(Export, ASpriteFileTheBlockCannotHoldIsRefused) {
  // A last index of 3 promises four elements. The first text has all four, but a 3 x 2 block needs
  // 2 + 3 = 5. The second has two. In the third, 40000 is above 32767, the largest signed 16-bit
  // value.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {" 3 \r\n 24  2  1  2 ", "whole image block"},  // 6 pixels need 3 pixel elements
      {" 3 \r\n 24  2 ", "Input past end"},
      {" 2 \r\n 16  1  40000 ", "Overflow"},
  };
  for (const auto& [text, message] : cases) {
    Write(Path("BAD.SPR"), text);
    const Outcome run = Sprconv({"export", "BAD.SPR", "--c", "bad.h", "--force"}, folder.path());
    EXPECT_EQ(run.status, 1) << text;
    EXPECT_NE(run.err.find("BAD.SPR"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(message), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(Path("bad.h")));
  }
}

TEST_F(Export, WritesAllItsOutputsOrNone) {
  struct Case {
    std::vector<std::string> outputs;
    const char* message;
  };
  const std::vector<Case> cases = {
      {{"--png", "ship.out", "--c", "SHIP.OUT"}, "named twice"},
      // The last output's folder does not exist: the first two must not be left behind.
      {{"--png", "ship.png", "--basic", "ship.bas", "--c", "NOPE/ship.h"}, "NOPE/ship.h"},
  };
  // RunProgram removes its capture files, so the listings can be compared exactly. The first
  // case's two names differ only in case, which has to count as the same file.
  const std::vector<std::string> before = Names(folder.path());
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"export", "SHIP.SPR"};
    arguments.insert(arguments.end(), c.outputs.begin(), c.outputs.end());
    const Outcome run = Sprconv(arguments, folder.path());
    EXPECT_EQ(run.status, 1) << c.message;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    EXPECT_EQ(Names(folder.path()), before) << c.message;
  }
}

class Sprite : public Export {};

TEST_F(Sprite, ASmallPictureBecomesTheFileTheSaveWouldWrite) {
  // The worked example of a 2 x 1 sprite: colours 200 and 17.
  IndexedPng picture = PatternPicture(2, 1);
  picture.pixels = {200, 17};
  Write(Path("two.png"), IndexedPngBytes(picture));
  ASSERT_EQ(Sprconv({"sprite", "two.png", "TWO.SPR"}, folder.path()).status, 0);
  // A last index of 126 means 127 elements: the width in bits (2 x 8), the height, one element of
  // pixels (200 + 17 x 256 = 4552) and 124 zeros.
  std::string expected = " 126 \r\n 16  1  4552 ";
  for (int i = 0; i < 124; ++i) expected += " 0 ";
  EXPECT_EQ(Text("TWO.SPR"), expected);

  // True colour takes the nearest colours of the palette given: pure red and a near-white.
  const Bytes rgba = {255, 0, 0, 255, 250, 250, 250, 255};
  Write(Path("two_rgb.png"), RgbaPngBytes(2, 1, rgba));
  Bytes colours(768, 0);
  colours[3 * 9] = 63;                                                  // 9: red
  colours[3 * 200] = colours[3 * 200 + 1] = colours[3 * 200 + 2] = 63;  // 200: white
  Write(Path("COLOURS.PAL"), colours);
  ASSERT_EQ(Sprconv({"sprite", "two_rgb.png", "RGB.SPR", "--palette", "COLOURS.PAL"}, folder.path())
                .status,
            0);
  // Position 3 comes after the last index, the width and the height. 9 + 51200 = 51209 does not
  // fit a signed 16-bit element, so it is stored as -14327.
  EXPECT_EQ(Numbers(Text("RGB.SPR")).at(3), 9 + 200 * 256 - 65536);
}

TEST_F(Sprite, ALargeOneIsKeptWithANoteAndATooLargeOneRefused) {
  Write(Path("wide.png"), IndexedPngBytes(PatternPicture(300, 60)));
  const Outcome wide = Sprconv({"sprite", "wide.png", "WIDE.SPR"}, folder.path());
  EXPECT_EQ(wide.status, 0);
  EXPECT_NE(wide.err.find("262 x 50"), std::string::npos) << wide.err;
  // Its last index by the save's rule is 297 x 57 + 4 - 700; the block is all there.
  const std::vector<int> values = Numbers(Text("WIDE.SPR"));
  // One is added for the leading number and one because elements count from 0: 16233 + 2 = 16235.
  // The block needs 2 + 300 x 60 / 2 = 9002 elements, so it fits.
  ASSERT_EQ(values.size(), 1u + 297 * 57 + 4 - 700 + 1);
  EXPECT_EQ(values[1], 2400);
  EXPECT_EQ(values[2], 60);

  // A width of 4096 is 32768 bits, one more than a signed 16-bit element can hold.
  Write(Path("huge.png"), IndexedPngBytes(PatternPicture(4096, 1)));
  const Outcome huge = Sprconv({"sprite", "huge.png", "HUGE.SPR"}, folder.path());
  EXPECT_EQ(huge.status, 1);
  EXPECT_NE(huge.err.find("cannot hold"), std::string::npos) << huge.err;
  EXPECT_FALSE(fs::exists(Path("HUGE.SPR")));
}

}  // namespace
