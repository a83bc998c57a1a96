/*
 * Checks a demo installation on disk: its folders and files, the menu screens in both languages,
 * the panel icon, the sample pictures and what the cutter shows of them. The fixture builds a new
 * installation for each test and reads its files as plain bytes. RunCutter goes one step further,
 * running the built program on a script and reading back the dump it writes. The picture checks
 * rest on fixed layouts: pixels start at byte 7 of an image file, while an .sci file has its
 * palette at byte 10 and its pixels at byte 778.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "fake_host.h"
#include "formats/sprite_file.h"
#include "installation_folder.h"
#include "screen_checks.h"
#include "services/screen.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

const std::string kBin = SPRCUT_BIN_DIR;

// The colours the panel and its icon use; every sample picture defines them.
const std::set<int> kPanelColours = {0, 15, 138, 139, 140, 141, 142, 143, 144, 145, 146, 147, 148};

class DemoInstallation : public testing::Test {
 protected:
  std::vector<uint8_t> Read(const std::string& name) { return ReadBytes(folder / name); }

  // Runs the cutter headless in the installation and returns its dump: 64000 video bytes, then
  // the 768 bytes of the colour registers.
  std::vector<uint8_t> RunCutter(const std::string& script) {
    WriteBytes(folder / "script.txt", std::vector<uint8_t>(script.begin(), script.end()));
    // The command changes into the installation first, because the script, the dump and the
    // folders in the settings are all named relative to it.
    const std::string command = "cd '" + folder.path().string() + "' && '" + kBin +
                                "/sprcut' --headless --script script.txt >/dev/null 2>&1";
    std::system(command.c_str());
    // With no dump in the folder this gives an empty vector, which the caller's check of the size
    // catches.
    return Read("dump.bin");
  }

  Installation folder;
};

// Looks at a screen, 320 bytes a row, that begins `offset` bytes into a buffer. It holds a
// reference, so the vector has to outlive it, and At checks no bounds. With offset 7, pixel (2, 1)
// is byte 7 + 320 + 2 = 329.
struct PixelView {
  const std::vector<uint8_t>& bytes;
  size_t offset;
  int At(int x, int y) const { return bytes[offset + y * 320 + x]; }
};

// Copies `count` bytes starting at `from`. The range must lie within the vector, as nothing checks
// it here: Slice(sci, 778, 64000) needs all 64778 bytes of the file.
std::vector<uint8_t> Slice(const std::vector<uint8_t>& bytes, size_t from, size_t count) {
  return {bytes.begin() + static_cast<long>(from), bytes.begin() + static_cast<long>(from + count)};
}

TEST_F(DemoInstallation, LaysOutTheFoldersTheSettingsName) {
  const std::string settings = "DATA/\r\nSPRITES/\r\nPICS/\r\n";
  EXPECT_EQ(Read("ruta.inf"), std::vector<uint8_t>(settings.begin(), settings.end()));
  EXPECT_TRUE(fs::is_empty(folder.path() / "SPRITES"));
  // PIXRA must be the built converter byte for byte, and its owner must be able to run it.
  EXPECT_EQ(Read("PICS/PIXRA"), ReadBytes(kBin + "/pixra"));
  EXPECT_NE(fs::status(folder.path() / "PICS/PIXRA").permissions() & fs::perms::owner_exec,
            fs::perms::none);
  EXPECT_EQ(Read("DATA/princi.pal").size(), 768u);
  // 10 bytes of header, 768 of palette and 64000 of pixels make 64778.
  EXPECT_EQ(Read("PICS/nave.sci").size(), 64778u);
  EXPECT_EQ(Read("PICS/mazmorra.sci").size(), 64778u);
  EXPECT_EQ(Read("PICS/bosque.pal").size(), 768u);
}

TEST_F(DemoInstallation, MenuScreensLeaveTheFieldsAsFramedDarkSlots) {
  struct Case {
    const char* file;
    std::vector<int> field_tops;
  };
  for (const Case& c : {Case{"DATA/pixr.dat", {72}}, Case{"DATA/pixra.dat", {72, 128}}}) {
    SCOPED_TRACE(c.file);
    const auto image = Read(c.file);
    ASSERT_EQ(image.size(), 64007u);
    EXPECT_EQ(Slice(image, 0, 7), (std::vector<uint8_t>{0xFD, 0x00, 0x0A, 0x00, 0x00, 0x00, 0xFA}));
    const PixelView pixels{image, 7};
    for (const int top : c.field_tops) {
      // Pixels 112 to 215 are 13 text cells, columns 15 to 27 counted from 1. A top of 72 is text
      // row 10 and a top of 128 is row 17.
      for (int y = top; y < top + 8; ++y)
        for (int x = 112; x < 216; ++x) ASSERT_EQ(pixels.At(x, y), 0) << x << "," << y;
      // A frame just outside the slot, on all four sides.
      EXPECT_NE(pixels.At(109, top + 3), 0);
      // The probes stand three pixels beyond the slot's last pixel on their side: 215 + 3 across,
      // and top + 7 + 3 below.
      EXPECT_NE(pixels.At(218, top + 3), 0);
      EXPECT_NE(pixels.At(160, top - 3), 0);
      EXPECT_NE(pixels.At(160, top + 10), 0);
    }
  }
}

// Colour 0 is the board and the cell behind every opaque text; a text printed over the backdrop
// or the title plate would leave black cells there.
TEST_F(DemoInstallation, MenuScreensShowNoTextCellsOutsideTheDarkBoard) {
  for (const char* file : {"DATA/pixr.dat", "DATA/pixra.dat"}) {
    SCOPED_TRACE(file);
    const auto image = Read(file);
    ASSERT_EQ(image.size(), 64007u);
    const PixelView pixels{image, 7};
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 320; ++x) {
        // Pixels within these bounds may have any colour, including 0; the test looks at the rest
        // of the screen alone.
        const bool on_board = x >= 12 && x <= 307 && y >= 36 && y <= 189;
        if (!on_board) {
          ASSERT_NE(pixels.At(x, y), 0) << x << "," << y;
        }
      }
  }
}

TEST_F(DemoInstallation, IconReadsAsTheCutterReadsItAndFitsBesideThePreview) {
  const auto text = Read("DATA/icono.dat");
  std::vector<int16_t> icon(1301);
  ParseSpriteText(text, icon);
  // The first word holds eight times the width in pixels, the second the height in rows.
  const int width = icon[0] / 8, height = icon[1];
  EXPECT_GT(width, 0);
  EXPECT_LE(width, 49);
  EXPECT_GT(height, 0);
  // Pasted at (63, 151), an icon within these limits reaches at most x = 111 and y = 194.
  EXPECT_LE(height, 44);

  FakeMachine fake;
  SetGraphicsMode(fake.m);
  // The icon is checked after being drawn and read back from the screen, so the test covers what
  // PasteBlock makes of the parsed words as well.
  PasteBlock(fake.m, 63, 151, icon);
  for (int y = 151; y < 151 + height; ++y)
    for (int x = 63; x < 63 + width; ++x)
      EXPECT_TRUE(kPanelColours.count(ReadPixel(fake.m, x, y))) << x << "," << y;
}

// The brightest of a colour's three components.
int Brightness(const std::vector<uint8_t>& palette, int colour) {
  // Colour n takes bytes 3n to 3n + 2, so colour 15 is read from bytes 45 to 47.
  return std::max({palette[colour * 3], palette[colour * 3 + 1], palette[colour * 3 + 2]});
}

TEST_F(DemoInstallation, SamplePicturesDefineThePanelAndFrameColours) {
  struct Sample {
    std::vector<uint8_t> palette, pixels;
  };
  const auto nave = Read("PICS/nave.sci"), mazmorra = Read("PICS/mazmorra.sci");
  const Sample samples[] = {
      {Slice(nave, 10, 768), Slice(nave, 778, 64000)},
      {Slice(mazmorra, 10, 768), Slice(mazmorra, 778, 64000)},
      {Read("PICS/bosque.pal"), Slice(Read("PICS/bosque.dat"), 7, 64000)},
  };
  for (const Sample& sample : samples) {
    EXPECT_EQ(Slice(sample.palette, 0, 3), (std::vector<uint8_t>{0, 0, 0}));
    EXPECT_EQ(Slice(sample.palette, 15 * 3, 3), (std::vector<uint8_t>{63, 63, 63}));
    for (const int colour : kPanelColours) {
      // Colour 0 is left out because it has to be black, as checked above.
      if (colour != 0) {
        EXPECT_GE(Brightness(sample.palette, colour), 20) << "colour " << colour;
      }
    }
    // The cutter draws its selection frame in the colour of pixel (1,1) plus 5.
    const int corner = sample.pixels[320 + 1];
    // From 250 up the corner is lowered by 10 first, which keeps the sum within a byte: 249 gives
    // 254, 250 gives 245 and 255 gives 250.
    const int frame = (corner >= 250 ? corner - 10 : corner) + 5;
    EXPECT_GE(Brightness(sample.palette, frame), 40) << "frame colour " << frame;
  }
}

struct MenuText {
  const char* file;
  int row, column, colour;
  const char* text;
};

// The English menu screens: each text in the font and colour of the Spanish one, and the entry
// fields where the Spanish screens have them.
TEST(EnglishDemoInstallation, MenuScreensSayTheirTextsInEnglish) {
  const Installation english(Language::kEnglish);
  const Installation spanish;
  const MenuText texts[] = {
      {"DATA/pixr.dat", 6, 10, 2, "Picture in SCI format"},
      {"DATA/pixr.dat", 8, 15, 2, "SCI file:"},
      {"DATA/pixr.dat", 12, 15, 4, "Eg. NAVE.SCI"},
      {"DATA/pixr.dat", 14, 4, 4, "The converter PIXRA turns it"},
      {"DATA/pixr.dat", 15, 4, 4, "to palette (.PAL) + image (.DAT)"},
      {"DATA/pixr.dat", 20, 4, 5, "ENTER"},
      {"DATA/pixr.dat", 20, 13, 3, "= accept"},
      {"DATA/pixr.dat", 21, 4, 5, "ESC"},
      {"DATA/pixr.dat", 21, 13, 3, "= quit"},
      {"DATA/pixr.dat", 22, 4, 5, "COMMA ,"},
      {"DATA/pixr.dat", 22, 13, 3, "= use palette + image"},
      {"DATA/pixra.dat", 6, 13, 2, "Palette + image"},
      {"DATA/pixra.dat", 8, 15, 2, "Palette (.PAL):"},
      {"DATA/pixra.dat", 12, 15, 4, "Eg. BOSQUE.PAL"},
      {"DATA/pixra.dat", 15, 15, 2, "Image (.DAT):"},
      {"DATA/pixra.dat", 19, 15, 4, "Eg. BOSQUE.DAT"},
      {"DATA/pixra.dat", 22, 4, 5, "ENTER"},
      {"DATA/pixra.dat", 22, 13, 3, "= accept"},
      {"DATA/pixra.dat", 22, 25, 5, "ESC"},
      {"DATA/pixra.dat", 22, 29, 3, "= quit"},
      {"DATA/pixra.dat", 23, 4, 5, "COMMA ,"},
      {"DATA/pixra.dat", 23, 13, 3, "= back to the SCI format"},
  };
  for (const MenuText& shown : texts) {
    const std::vector<uint8_t> image = ReadBytes(english / shown.file);
    ASSERT_EQ(image.size(), 64007u);
    // The subspan drops the 7 header bytes, leaving the 64000 pixels that ScreenShowsText expects.
    EXPECT_TRUE(ScreenShowsText(std::span(image).subspan(7), shown.row, shown.column, shown.text,
                                static_cast<uint8_t>(shown.colour)))
        << shown.file;
  }
  for (const char* file : {"DATA/pixr.dat", "DATA/pixra.dat"}) {
    const std::vector<uint8_t> in_english = ReadBytes(english / file);
    const std::vector<uint8_t> in_spanish = ReadBytes(spanish / file);
    // Both bands are compared in both files, although pixr.dat has a field in the first one alone.
    for (const int top : {72, 128}) {
      // The band takes the 8 rows of a slot and 4 more on either side. For a top of 72 it covers
      // rows 68 to 83, from byte 7 + 68 * 320 = 21767, and so stays clear of the translated texts
      // in rows 56 to 63 and 88 to 95.
      const size_t row = 7 + static_cast<size_t>(top - 4) * 320;
      EXPECT_EQ(Slice(in_english, row, 320 * 16), Slice(in_spanish, row, 320 * 16))
          << file << ", field rows from " << top;
    }
  }
  EXPECT_EQ(ReadBytes(english / "DATA/princi.pal"), ReadBytes(spanish / "DATA/princi.pal"));
}

TEST_F(DemoInstallation, CutterShowsBothSamplePicturesInTheirOwnColours) {
  const auto sci = Read("PICS/nave.sci");
  struct Case {
    const char* keys;
    std::vector<uint8_t> palette, pixels;
  };
  const auto pair_image = Read("PICS/bosque.dat");
  const Case cases[] = {
      {"type NAVE.SCI\nkey enter\n", Slice(sci, 10, 768), Slice(sci, 778, 64000)},
      {"key comma\ntype BOSQUE.PAL\nkey enter\ntype BOSQUE.DAT\nkey enter\n",
       Read("PICS/bosque.pal"), Slice(pair_image, 7, 64000)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    const auto dump = RunCutter(std::string(c.keys) + "dump dump.bin\n");
    ASSERT_EQ(dump.size(), 64000u + 768u);
    // The colour registers have to equal the stored palette exactly, so no scaling of the
    // components may happen on the way.
    EXPECT_EQ(Slice(dump, 64000, 768), c.palette);
    // Above the panel the picture shows as it is, apart from the selection frame's outline.
    const PixelView shown{dump, 0}, picture{c.pixels, 0};
    for (int y = 48; y < 143; ++y)
      for (int x = 0; x < 320; ++x) ASSERT_EQ(shown.At(x, y), picture.At(x, y)) << x << "," << y;
  }
}

}  // namespace
