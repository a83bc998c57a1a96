/*
 * Runs the converter's import on pictures made in memory and compares the palette and screen files
 * it writes with results worked out here. The helpers state the expected rules on their own:
 * reduction to six bits, entries that stay standard where no pixel needs them, and placement on
 * the 320 x 200 screen. Indexed pictures are compared by index, true-colour ones by the colour
 * shown, since there the converter chooses the indices. Later tests pass results on to other
 * programs and use real pictures where these are present.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "fixtures.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// Five red, green and blue triples at six bits, for entries 138 to 142 in that order.
const Bytes kStandardPanel = {46, 50, 60, 63, 38, 18, 30, 42, 63, 63, 58, 18, 28, 63, 36};

Bytes PanelEntries(const Bytes& palette) {
  return {palette.begin() + 138 * 3, palette.begin() + 143 * 3};
}

// Dropping the low two bits takes 255 to 63 and 7 to 1. Entries beyond the picture's own palette
// stay black.
Bytes SixBitPalette(const IndexedPng& image) {
  Bytes palette(768, 0);
  for (size_t i = 0; i < image.palette.size(); ++i) {
    for (int c = 0; c < 3; ++c) palette[i * 3 + c] = image.palette[i][c] >> 2;
  }
  return palette;
}

// The screen an indexed picture gives where each screen pixel (x, y) shows picture pixel
// `source(x, y)`, or colour 0 where that is off the picture.
Bytes ExpectedScreen(const IndexedPng& image,
                     const std::function<std::pair<int, int>(int, int)>& source) {
  Bytes screen(64000, 0);
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      auto [sx, sy] = source(x, y);
      if (sx >= 0 && sy >= 0 && sx < image.width && sy < image.height)
        screen[y * 320 + x] = image.pixels[sy * image.width + sx];
    }
  }
  return screen;
}

// Colours whose 8-bit values the 6-bit table holds exactly, so a reduction keeps them.
Rgb Exact(int r, int g, int b) {
  // The low two bits repeat the top two of the six: 40 gives 160 + 2 = 162, and 162 >> 2 is 40
  // again.
  auto scale = [](int v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); };
  return {scale(r), scale(g), scale(b)};
}

// The palette an indexed import gives: the picture's at 6 bits, but for entries 0 (black), 15
// (white) and 138 to 142 (the panel's) where no pixel uses them.
Bytes KeptWhereUnused(Bytes palette, const Bytes& pixels) {
  // `pixels` must be those of the finished screen, as a colour found only in a cropped-off part
  // counts as unused. Entries are decided one by one: with 140 used and 138 not, 138 takes the
  // standard colour and 140 keeps the picture's.
  const std::set<uint8_t> used(pixels.begin(), pixels.end());
  auto keep = [&](int index, const Bytes& colour) {
    if (!used.count(static_cast<uint8_t>(index)))
      std::copy(colour.begin(), colour.end(), palette.begin() + index * 3);
  };
  keep(0, {0, 0, 0});
  keep(15, {63, 63, 63});
  for (int i = 0; i < 5; ++i) {
    keep(138 + i, Bytes(kStandardPanel.begin() + i * 3, kStandardPanel.begin() + i * 3 + 3));
  }
  return palette;
}

class Import : public testing::Test {
 protected:
  fs::path Path(const std::string& name) { return folder.path() / name; }
  TempFolder folder;
};

struct FormatCase {
  const char* name;
  Bytes (*encode)(const IndexedPng&);
};

class IndexedFormats : public Import, public testing::WithParamInterface<FormatCase> {};

TEST_P(IndexedFormats, KeepTheirIndicesAndTheirPaletteShiftedToSixBits) {
  // At 320 pixels wide the pattern uses all 256 indices, so no entry falls back to a standard
  // colour and the palette is expected without KeptWhereUnused.
  const IndexedPng picture = PatternPicture(320, 200);
  Write(Path(GetParam().name), GetParam().encode(picture));
  const Outcome run = Sprconv({"import", GetParam().name, "PIC"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const Pair pair = ReadPair(Path("PIC"));
  EXPECT_EQ(pair.pixels, picture.pixels);
  EXPECT_EQ(pair.palette, SixBitPalette(picture));
}

// A GIF whose rows are stored interlaced: every eighth from 0, every eighth from 4, every fourth
// from 2, every second from 1.
Bytes InterlacedGifBytes(const IndexedPng& image) {
  // The row order and one flag are what differ from a plain GIF, so GifBytes does the coding. With
  // eight rows the stored order is 0, 4, 2, 6, 1, 3, 5, 7.
  IndexedPng stored = image;
  stored.pixels.clear();
  for (const auto& [first, step] :
       {std::pair(0, 8), std::pair(4, 8), std::pair(2, 4), std::pair(1, 2)}) {
    for (int y = first; y < image.height; y += step) {
      const auto row = image.pixels.begin() + y * image.width;
      stored.pixels.insert(stored.pixels.end(), row, row + image.width);
    }
  }
  Bytes bytes = GifBytes(stored);
  bytes[13 + 768 + 9] |= 0x40;  // the frame's flags, after the screen, its palette and ','
  return bytes;
}

// BMP comes through the picture library's module.
INSTANTIATE_TEST_SUITE_P(Sprconv, IndexedFormats,
                         testing::Values(FormatCase{"pic.png", IndexedPngBytes},
                                         FormatCase{"pic.pcx", PcxBytes},
                                         FormatCase{"pic.gif", GifBytes},
                                         FormatCase{"interlaced.gif", InterlacedGifBytes},
                                         FormatCase{"pic.bmp", BmpBytes}));

// A PCX of `planes` planes of `bits` bits a pixel, `lines` holding each line's planes one after
// another, run-length encoded with runs of repeated bytes.
Bytes PcxOf(int width, int height, int bits, int planes, int line_bytes, const Bytes& lines,
            const Bytes& header_palette) {
  // Sizes go into single low bytes, so this serves widths and heights up to 256 and up to 255
  // bytes a plane's line. `lines` must hold whole lines, and `header_palette` at most 48 bytes,
  // which fill 16 to 63.
  Bytes bytes(128, 0);
  bytes[0] = 10;
  bytes[1] = 5;
  bytes[2] = 1;
  bytes[3] = static_cast<uint8_t>(bits);
  bytes[8] = static_cast<uint8_t>(width - 1);
  bytes[10] = static_cast<uint8_t>(height - 1);
  std::copy(header_palette.begin(), header_palette.end(), bytes.begin() + 16);
  bytes[65] = static_cast<uint8_t>(planes);
  bytes[66] = static_cast<uint8_t>(line_bytes);
  const size_t line_size = static_cast<size_t>(line_bytes) * planes;
  for (size_t line = 0; line < lines.size(); line += line_size) {
    // A run may cross from one plane to the next but not from line to line, and it stops at 63,
    // the most that six bits hold. A single byte of 0xC0 or more still needs the prefix 0xC1, or
    // it would be read as a count.
    for (size_t i = line; i < line + line_size;) {
      size_t run = 1;
      while (i + run < line + line_size && run < 63 && lines[i + run] == lines[i]) ++run;
      if (run > 1 || lines[i] >= 0xC0) bytes.push_back(static_cast<uint8_t>(0xC0 | run));
      bytes.push_back(lines[i]);
      i += run;
    }
  }
  return bytes;
}

TEST_F(Import, PlanarPcxPicturesTakeTheirIndicesFromTheBitPlanesAndTheHeadersColours) {
  // 13 x 3 in four planes: two bytes a plane's line, the last three bits of each padding, set
  // so that a decoder that takes them shows it.
  const int width = 13, height = 3;
  auto index = [](int x, int y) { return static_cast<uint8_t>((x * 3 + y) % 16); };
  Bytes lines;
  for (int y = 0; y < height; ++y) {
    for (int plane = 0; plane < 4; ++plane) {
      // Pixel 0 is the top bit of the 16, so thirteen pixels fill bits 15 to 3 and the 7 sets the
      // padding. Plane 0 holds the lowest bit of each index. Pixel 5 of row 0 has index 15 and so
      // sets bit 10 in all four planes.
      uint16_t bits = 0x0007;
      for (int x = 0; x < width; ++x)
        bits |= static_cast<uint16_t>(((index(x, y) >> plane) & 1) << (15 - x));
      lines.insert(lines.end(), {static_cast<uint8_t>(bits >> 8), static_cast<uint8_t>(bits)});
    }
  }
  Bytes header_palette(48);
  // The | 3 sets low bits that the shift to six bits must drop. Colour 0 becomes (0, 1, 2), not
  // black, and has to stay because pixels use it.
  for (int i = 0; i < 48; ++i) header_palette[i] = static_cast<uint8_t>(i * 5 | 3);
  Write(Path("planes.pcx"), PcxOf(width, height, 1, 4, 2, lines, header_palette));
  const Outcome run = Sprconv({"import", "planes.pcx", "OUT"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const Pair pair = ReadPair(Path("OUT"));
  Bytes palette(768, 0);
  for (int i = 0; i < 48; ++i) palette[i] = header_palette[i] >> 2;
  Bytes screen(64000, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) screen[y * 320 + x] = index(x, y);
  }
  // All sixteen header colours occur in the picture, so entries 0 and 15 stay as the header gives
  // them, while 138 to 142 are unused and take the standard colours.
  EXPECT_EQ(pair.palette, KeptWhereUnused(palette, screen));
  EXPECT_EQ(pair.pixels, screen);
}

TEST_F(Import, ATrueColourPcxComesInByItsThreePlanes) {
  // 3 x 2: the reds, greens and blues of each line one plane after another, a run in each.
  const std::vector<Rgb> colours = {Exact(63, 0, 0),   Exact(63, 0, 0),   Exact(0, 40, 0),
                                    Exact(10, 20, 30), Exact(10, 20, 30), Exact(10, 20, 30)};
  Bytes lines;
  for (int y = 0; y < 2; ++y) {
    for (int plane = 0; plane < 3; ++plane) {
      for (int x = 0; x < 3; ++x) lines.push_back(colours[y * 3 + x][plane]);
      lines.push_back(0);  // padding to an even line
    }
  }
  Write(Path("rgb.pcx"), PcxOf(3, 2, 8, 3, 4, lines, {}));
  const Outcome run = Sprconv({"import", "rgb.pcx", "OUT", "--fit", "pad"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const Pair pair = ReadPair(Path("OUT"));
  // The comparison goes through the palette because the index a colour lands on is not fixed.
  // Pixel 4 is row 1, column 1, at screen position 321.
  for (int i = 0; i < 6; ++i) {
    const uint8_t shown = pair.pixels[i / 3 * 320 + i % 3];
    EXPECT_EQ(
        (Rgb{pair.palette[shown * 3], pair.palette[shown * 3 + 1], pair.palette[shown * 3 + 2]}),
        (Rgb{static_cast<uint8_t>(colours[i][0] >> 2), static_cast<uint8_t>(colours[i][1] >> 2),
             static_cast<uint8_t>(colours[i][2] >> 2)}))
        << "pixel " << i;
  }
}

TEST_F(Import, FitsAnotherSizeByCropPadOrScale) {
  struct Case {
    const char* label;
    int width, height;
    std::vector<std::string> options;
    std::function<std::pair<int, int>(int, int)> source;
  };
  // Colour 0 is expected where the picture does not reach: the 330 x 210 one cropped at 20,30
  // covers 310 columns and 180 rows. The farthest offset is still accepted and leaves the screen
  // empty.
  const std::vector<Case> cases = {
      {"crop at the origin", 400, 300, {}, [](int x, int y) { return std::pair(x, y); }},
      {"crop at 50,60",
       400,
       300,
       {"--at", "50,60"},
       [](int x, int y) { return std::pair(x + 50, y + 60); }},
      {"crop past the edge",
       330,
       210,
       {"--at", "20,30"},
       [](int x, int y) { return std::pair(x + 20, y + 30); }},
      {"pad at 10,20",
       100,
       50,
       {"--fit", "pad", "--at", "10,20"},
       [](int x, int y) { return std::pair(x - 10, y - 20); }},
      {"crop at the farthest offset",
       10,
       10,
       {"--at", "-1000000000,-1000000000"},
       [](int, int) { return std::pair(-1, -1); }},
      // 640 x 400 halves exactly: each screen pixel takes the source pixel under its centre.
      {"scale down",
       640,
       400,
       {"--fit", "scale"},
       [](int x, int y) { return std::pair(2 * x + 1, 2 * y + 1); }},
      // 100 x 100 doubles to 200 x 200, centred at x = 60.
      {"scale up, centred",
       100,
       100,
       {"--fit", "scale"},
       [](int x, int y) {
         // Screen (60, 0) shows source (0, 0) and (259, 199) shows (99, 99). The height is filled,
         // so y needs no check.
         return x < 60 || x >= 260 ? std::pair(-1, -1) : std::pair((x - 60) / 2, y / 2);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const IndexedPng picture = PatternPicture(c.width, c.height);
    Write(Path("in.png"), IndexedPngBytes(picture));
    std::vector<std::string> arguments = {"import", "in.png", "OUT", "--force"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const Outcome run = Sprconv(arguments, folder.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(ReadPair(Path("OUT")).pixels, ExpectedScreen(picture, c.source));
  }
  // The lowest 32-bit integer is refused as an argument, with status 2, where the sprite files
  // refused in the export tests give 1.
  const Outcome too_far =
      Sprconv({"import", "in.png", "OUT", "--force", "--at", "-2147483648,0"}, folder.path());
  EXPECT_EQ(too_far.status, 2);
  EXPECT_NE(too_far.err.find("not in range"), std::string::npos) << too_far.err;
}

TEST_F(Import, PanelColoursMoveAnIndexedPictureOffTheFiveEntries) {
  IndexedPng picture = PatternPicture(320, 200);
  // Colour 140 is colour 7 again, which its pixels must take.
  picture.palette[140] = picture.palette[7];
  Write(Path("in.png"), IndexedPngBytes(picture));
  Bytes other_palette(768, 9);
  Write(Path("OTHER.PAL"), other_palette);

  ASSERT_EQ(Sprconv({"import", "in.png", "KEPT"}, folder.path()).status, 0);
  ASSERT_EQ(Sprconv({"import", "in.png", "MOVED", "--panel-colours"}, folder.path()).status, 0);
  ASSERT_EQ(
      Sprconv({"import", "in.png", "FROM", "--panel-from", "OTHER.PAL"}, folder.path()).status, 0);
  const Pair kept = ReadPair(Path("KEPT")), moved = ReadPair(Path("MOVED")),
             from = ReadPair(Path("FROM"));
  // Without an option the five entries stay the picture's, since its pixels use them. With
  // --panel-from they come from the named palette, here fifteen nines.
  EXPECT_EQ(kept.palette, SixBitPalette(picture));
  EXPECT_EQ(PanelEntries(moved.palette), kStandardPanel);
  EXPECT_EQ(PanelEntries(from.palette), Bytes(15, 9));
  for (size_t i = 0; i < moved.pixels.size(); ++i) {
    const uint8_t original = picture.pixels[i];
    if (original == 140) {
      ASSERT_EQ(moved.pixels[i], 7) << "pixel " << i;
    } else if (original < 138 || original > 142) {
      ASSERT_EQ(moved.pixels[i], original) << "pixel " << i;
    } else {
      ASSERT_TRUE(moved.pixels[i] < 138 || moved.pixels[i] > 142) << "pixel " << i;
    }
  }
}

TEST_F(Import, ATrueColourPictureKeepsFewColoursExactlyAndLeavesThePanelItsOwn) {
  // 40 x 30 in four colours, one half-transparent, padded at (10, 20) onto black.
  const std::vector<Rgb> colours = {Exact(63, 0, 0), Exact(0, 40, 0), Exact(10, 20, 30),
                                    Exact(62, 62, 62)};
  Bytes rgba;
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 40; ++x) {
      const Rgb& colour = colours[(x / 10 + y / 10) % 3];
      rgba.insert(rgba.end(), colour.begin(), colour.end());
      rgba.push_back(255);
    }
  }
  // The last row is white at half alpha: over black it shows grey 128, which is 32 in 6 bits.
  for (int x = 0; x < 40; ++x)
    std::copy_n(Bytes{255, 255, 255, 128}.begin(), 4, rgba.begin() + (29 * 40 + x) * 4);
  Write(Path("in.png"), RgbaPngBytes(40, 30, rgba));
  const Outcome run =
      Sprconv({"import", "in.png", "OUT", "--fit", "pad", "--at", "10,20"}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const Pair pair = ReadPair(Path("OUT"));
  EXPECT_EQ(PanelEntries(pair.palette), kStandardPanel);
  auto shown = [&](int x, int y) {
    const uint8_t index = pair.pixels[y * 320 + x];
    return Rgb{pair.palette[index * 3], pair.palette[index * 3 + 1], pair.palette[index * 3 + 2]};
  };
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int px = x - 10, py = y - 20;
      const uint8_t index = pair.pixels[y * 320 + x];
      // Pixels of a true-colour picture must keep off the five panel entries, even without a panel
      // option.
      ASSERT_TRUE(index < 138 || index > 142) << x << "," << y;
      // Off the picture the index itself is fixed at 0, and the last check requires that entry to
      // be black. Row 29 is tested before the blocks because it was overwritten with the
      // half-transparent white.
      if (px < 0 || py < 0 || px >= 40 || py >= 30) {
        ASSERT_EQ(index, 0) << x << "," << y;
      } else if (py == 29) {
        ASSERT_EQ(shown(x, y), (Rgb{32, 32, 32})) << x << "," << y;
      } else {
        const Rgb& colour = colours[(px / 10 + py / 10) % 3];
        ASSERT_EQ(shown(x, y),
                  (Rgb{static_cast<uint8_t>(colour[0] >> 2), static_cast<uint8_t>(colour[1] >> 2),
                       static_cast<uint8_t>(colour[2] >> 2)}))
            << x << "," << y;
      }
    }
  }
  EXPECT_EQ((Rgb{pair.palette[0], pair.palette[1], pair.palette[2]}), (Rgb{0, 0, 0}));
}

TEST_F(Import, SaysWhenThePictureGoesOnBelowTheFramesReach) {
  IndexedPng picture = PatternPicture(320, 200);
  // Rows 0 to 142 are in reach and the rest is cleared, so the first picture draws no note. In the
  // second, one pixel of colour 1 at (5, 143) is enough. Both imports succeed, as the note is a
  // message and not a refusal.
  std::fill(picture.pixels.begin() + 143 * 320, picture.pixels.end(), 0);
  Write(Path("above.png"), IndexedPngBytes(picture));
  picture.pixels[143 * 320 + 5] = 1;
  Write(Path("below.png"), IndexedPngBytes(picture));
  const Outcome above = Sprconv({"import", "above.png", "A"}, folder.path());
  const Outcome below = Sprconv({"import", "below.png", "B"}, folder.path());
  EXPECT_EQ(above.status, 0);
  EXPECT_EQ(above.err.find("row 142"), std::string::npos) << above.err;
  EXPECT_EQ(below.status, 0);
  EXPECT_NE(below.err.find("B.DAT"), std::string::npos) << below.err;
  EXPECT_NE(below.err.find("row 142"), std::string::npos) << below.err;
}

TEST_F(Import, AnSciPictureConvertsBackToTheSamePair) {
  Write(Path("in.gif"), GifBytes(PatternPicture(320, 200)));
  ASSERT_EQ(Sprconv({"import", "in.gif", "PIC", "--sci"}, folder.path()).status, 0);
  const Bytes palette = Read(Path("PIC.PAL")), image = Read(Path("PIC.DAT"));
  // The pair is removed so that what is read below can come only from pixra converting PIC.SCI. If
  // it wrote nothing, Read would give empty bytes.
  fs::remove(Path("PIC.PAL"));
  fs::remove(Path("PIC.DAT"));
  ASSERT_EQ(RunProgram("pixra", {"PIC.SCI"}, folder.path()).status, 0);
  EXPECT_EQ(Read(Path("PIC.PAL")), palette);
  EXPECT_EQ(Read(Path("PIC.DAT")), image);
}

TEST_F(Import, ThePairOpensInTheCutterWithItsPixelsAndColours) {
  const IndexedPng picture = PatternPicture(320, 200);
  Write(Path("in.pcx"), PcxBytes(picture));
  // The pair goes into PICS because the script types bare names, in lower case, and the cutter has
  // to find them there.
  fs::create_directory(Path("PICS"));
  ASSERT_EQ(Sprconv({"import", "in.pcx", "PICS/MINE"}, folder.path()).status, 0);
  const int status =
      RunCutterScript(folder.path(),
                      "key comma\ntype mine.pal\nkey enter\ntype mine.dat\nkey enter\n"
                      "dump screen.bin\n");
  EXPECT_EQ(status, 3);
  const Bytes dump = Read(Path("screen.bin"));
  ASSERT_EQ(dump.size(), 64000u + 768u);
  EXPECT_EQ(Bytes(dump.begin() + 64000, dump.end()), SixBitPalette(picture));
  // Above the panel the screen is the picture, but for the frame's outline at (7,6)-(58,47).
  for (int y = 0; y <= 142; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Just the edge pixels of the rectangle are left out; its inside is compared like the rest
      // of these rows.
      const bool outline =
          (x == 7 || x == 58) ? (y >= 6 && y <= 47) : (y == 6 || y == 47) && x >= 7 && x <= 58;
      if (outline) continue;
      ASSERT_EQ(dump[y * 320 + x], picture.pixels[y * 320 + x]) << x << "," << y;
    }
  }
}

// An 8-bit PCX's pixels by its run-length rule, read here without the picture library.
IndexedPng DecodePcx(const Bytes& bytes) {
  // Expects one plane and the palette in the last 768 bytes. The size is the largest coordinate
  // minus the smallest, plus one, and line padding is cut off below.
  IndexedPng image;
  image.width = (bytes[8] | bytes[9] << 8) - (bytes[4] | bytes[5] << 8) + 1;
  image.height = (bytes[10] | bytes[11] << 8) - (bytes[6] | bytes[7] << 8) + 1;
  const int line_bytes = bytes[66] | bytes[67] << 8;
  size_t at = 128;
  for (int y = 0; y < image.height; ++y) {
    Bytes line;
    while (static_cast<int>(line.size()) < line_bytes) {
      const uint8_t b = bytes[at++];
      // The top two bits set mean a count in the low six: 0xC5 0x20 is five bytes of 0x20.
      if (b >= 0xC0) {
        line.insert(line.end(), b & 0x3F, bytes[at++]);
      } else {
        line.push_back(b);
      }
    }
    image.pixels.insert(image.pixels.end(), line.begin(), line.begin() + image.width);
  }
  const size_t palette_at = bytes.size() - 768;
  for (int i = 0; i < 256; ++i)
    image.palette.push_back(
        {bytes[palette_at + 3 * i], bytes[palette_at + 3 * i + 1], bytes[palette_at + 3 * i + 2]});
  return image;
}

TEST_F(Import, RealIndexedPicturesKeepTheirIndicesAndPalettes) {
  const fs::path pcx = RealFile("heroes_olympus.pcx"), png = RealFile("tecnoballz_all_sprites.png");
  if (pcx.empty() || png.empty())
    GTEST_SKIP() << "no real picture files at " << SPRCUT_REALDATA_DIR;
  ASSERT_EQ(Sprconv({"import", pcx.string(), "HEROES"}, folder.path()).status, 0);
  const IndexedPng heroes = DecodePcx(Read(pcx));
  EXPECT_EQ(ReadPair(Path("HEROES")).pixels, heroes.pixels);
  EXPECT_EQ(ReadPair(Path("HEROES")).palette,
            KeptWhereUnused(SixBitPalette(heroes), heroes.pixels));

  // 320 x 806: the screen is its top 200 rows.
  ASSERT_EQ(Sprconv({"import", png.string(), "SHEET"}, folder.path()).status, 0);
  // As the sheet is 320 wide, its first 64000 indices are exactly the screen's rows; another width
  // would need a crop line by line.
  IndexedPng sheet;
  std::string error;
  ASSERT_TRUE(ReadIndexedPng(png.string(), sheet, error)) << error;
  EXPECT_EQ(ReadPair(Path("SHEET")).pixels,
            Bytes(sheet.pixels.begin(), sheet.pixels.begin() + 64000));
  EXPECT_EQ(ReadPair(Path("SHEET")).palette,
            KeptWhereUnused(SixBitPalette(sheet),
                            Bytes(sheet.pixels.begin(), sheet.pixels.begin() + 64000)));
}

TEST_F(Import, ARealTrueColourPictureComesDownToTheColourTable) {
  const fs::path png = RealFile("frozenbubble_back_start.png");
  if (png.empty()) GTEST_SKIP() << "no real picture files at " << SPRCUT_REALDATA_DIR;
  ASSERT_EQ(Sprconv({"import", png.string(), "BUBBLE"}, folder.path()).status, 0);
  const Pair pair = ReadPair(Path("BUBBLE"));
  EXPECT_EQ(PanelEntries(pair.palette), kStandardPanel);
  for (uint8_t index : pair.pixels) ASSERT_TRUE(index < 138 || index > 142);
  // The top-left 320 x 200 window, compared with the original over black: a reduction that
  // went wrong (a shifted window, lost bits, a broken palette) is far off.
  const RgbaPicture original = ReadRgbaPng(png);
  // The width serves as the row stride below and is 0 where the file could not be read, so it is
  // asserted before any pixel is indexed.
  ASSERT_EQ(original.width, 640);
  double squared = 0;
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) {
      const uint8_t* pixel = &original.rgba[(y * original.width + x) * 4];
      const uint8_t index = pair.pixels[y * 320 + x];
      for (int c = 0; c < 3; ++c) {
        const int six = pair.palette[index * 3 + c];
        // Widens six bits back to eight, 32 to 130 for example, to compare on the original's
        // scale.
        const double shown = (six << 2) | (six >> 4);
        const double wanted = pixel[c] * pixel[3] / 255.0;
        squared += (shown - wanted) * (shown - wanted);
      }
    }
  }
  // A mean squared error of 10 is a root mean square of about 3.2 levels out of 255, less than one
  // six-bit step of about 4.
  EXPECT_LT(squared / (64000 * 3), 10.0);
}

}  // namespace
