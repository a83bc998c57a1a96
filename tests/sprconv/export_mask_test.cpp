/*
 * Checks how sprconv export treats a transparent index: it writes the sprite with those pixels
 * zeroed and a mask that is 255 there and 0 elsewhere, so that AND with the mask followed by OR
 * with the sprite draws it over a background. One tiny sprite, written before each test, goes
 * through BASIC DATA lines, a C header that is really compiled and run, and BSAVE files. Another
 * test holds the BSAVE layout against a real dump, and the last tries refused combinations of
 * options.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>

#include "fixtures.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// A 3 x 2 sprite, pixels {1, 0, 0, 128, 255, 127}, with elements after its block; 128 is the
// transparent index below, so the one pixel of it sits in a high byte.
const std::string kSprite = " 6 \r\n 24  2  1 -32768  32767  300  0 ";
// Kept as text because it is passed on as a command-line argument.
constexpr const char* kTransparent = "128";

class ExportMask : public testing::Test {
 protected:
  // The last index 6 means seven elements: width 24 bits (3 pixels), height 2, three elements of
  // pixels and two more. Low byte first, 1 is (1, 0), -32768 is (0, 128) and 32767 is (255, 127).
  void SetUp() override { Write(Path("SHIP.SPR"), kSprite); }
  fs::path Path(const std::string& name) { return folder.path() / name; }
  std::string Text(const std::string& name) {
    const Bytes bytes = Read(Path(name));
    return {bytes.begin(), bytes.end()};
  }
  // The values of the DATA lines after `label`.
  std::string DataAfter(const std::string& text, const std::string& label) {
    // The label must be in the text, after a line end. The 5 covers the CR LF before it, the colon
    // and the CR LF behind it.
    std::istringstream lines(text.substr(text.find("\r\n" + label + ":\r\n") + label.size() + 5));
    std::string values;
    for (std::string line; std::getline(lines, line) && line.rfind("DATA ", 0) == 0;) {
      if (!values.empty()) values += ',';
      // "DATA " is 5 characters, and getline leaves the CR at the end of the line; the 6 takes off
      // both.
      values.append(line, 5, line.size() - 6);
    }
    return values;
  }
  TempFolder folder;
};

TEST_F(ExportMask, BasicGetsTheAndMaskAndTheSpriteZeroedWhereTransparent) {
  const Outcome run =
      Sprconv({"export", "SHIP.SPR", "--basic", "SHIP.BAS", "--mask", kTransparent}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string text = Text("SHIP.BAS");
  EXPECT_NE(text.find("'     PUT (X, Y), SHIPM%, AND\r\n'     PUT (X, Y), SHIP%, OR\r\n"),
            std::string::npos)
      << text;
  // The mask array is as large as the sprite's, 0 to 6, so it too has places for the two elements
  // behind the block.
  EXPECT_NE(text.find("DIM SHIPM%(6)\r\nRESTORE SHIPMask\r\n"), std::string::npos) << text;
  // (0, 128) becomes (0, 0); the mask is 255 at the high byte of that element alone.
  EXPECT_EQ(DataAfter(text, "SHIPData"), "24,2,1,0,32767,300,0");
  // -256 is 0xFF00, which is 255 in the high byte and 0 in the low. Width and height are kept so
  // that PUT can use the mask, while the trailing 300 becomes 0.
  EXPECT_EQ(DataAfter(text, "SHIPMask"), "24,2,0,-256,0,0,0");
}

TEST_F(ExportMask, ACProgramDrawsTheSpriteOverABackgroundThroughTheMask) {
  const Outcome run = Sprconv(
      {"export", "SHIP.SPR", "--c", "ship.h", "--transparent", kTransparent}, folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // The program lays the sprite over a background of 77 throughout, so a 77 in its output marks a
  // pixel where the background shows.
  Write(Path("main.c"),
        std::string("#include <stdio.h>\n#include \"ship.h\"\n"
                    "int main(void) {\n  int x, y, i;\n"
                    "  for (y = 0; y < SHIP_HEIGHT; ++y)\n"
                    "    for (x = 0; x < SHIP_WIDTH; ++x)\n"
                    "      printf(\"%d \", (77 & SHIP_mask[y][x]) | SHIP_pixels[y][x]);\n"
                    "  printf(\"\\n\");\n"
                    "  for (i = 0; i < (int)(sizeof SHIP_mask_block / sizeof SHIP_mask_block[0]);"
                    " ++i) printf(\"%d \", SHIP_mask_block[i]);\n"
                    "  printf(\"\\n\");\n  return 0;\n}\n"));
  // Warnings count as errors, so the header has to be clean C99. The && chain makes the status
  // nonzero if the compiler or the program fails.
  ASSERT_EQ(
      std::system(("cd '" + folder.path().string() +
                   "' && cc -std=c99 -Wall -Werror -pedantic main.c -o main && ./main > printed")
                      .c_str()),
      0);
  // Only the fourth pixel, index 128, lets 77 through. The pixels of index 0 print 0, so 0 is
  // opaque here.
  EXPECT_EQ(Text("printed"), "1 0 0 77 255 127 \n24 2 0 -256 0 0 0 \n");
}

TEST_F(ExportMask, BsaveFilesHoldTheBlocksAndTheFragmentBloadsThem) {
  const Outcome run =
      Sprconv({"export", "SHIP.SPR", "--mask", kTransparent, "--basic", "SHIP.BAS", "--loader",
               "bload", "--bsave", "SHIP.BSV", "--bsave-mask", "SHIPM.BSV"},
              folder.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // 0xFD, segment 0, offset 0, 10 bytes, then the five elements of the block, low byte first.
  EXPECT_EQ(Read(Path("SHIP.BSV")),
            (Bytes{0xFD, 0, 0, 0, 0, 10, 0, 24, 0, 2, 0, 1, 0, 0, 0, 0xFF, 0x7F}));
  // The same header and length as the sprite's file; the single 0xFF is the high byte of the
  // second pixel element.
  EXPECT_EQ(Read(Path("SHIPM.BSV")),
            (Bytes{0xFD, 0, 0, 0, 0, 10, 0, 24, 0, 2, 0, 0, 0, 0, 0xFF, 0, 0}));
  const std::string text = Text("SHIP.BAS");
  // The arrays end at 4 and not 6, since a BSAVE file holds the block alone. DEF SEG has to come
  // before BLOAD, because the VARPTR offset counts from that segment; the bare DEF SEG afterwards
  // restores BASIC's own.
  EXPECT_NE(text.find("DIM SHIP%(4)\r\nDEF SEG = VARSEG(SHIP%(0))\r\n"
                      "BLOAD \"SHIP.BSV\", VARPTR(SHIP%(0))\r\nDEF SEG\r\n"
                      "DIM SHIPM%(4)\r\nDEF SEG = VARSEG(SHIPM%(0))\r\n"
                      "BLOAD \"SHIPM.BSV\", VARPTR(SHIPM%(0))\r\nDEF SEG\r\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("DATA"), std::string::npos) << text;
}

TEST_F(ExportMask, ABsaveFileLaysOutTheBlockAsARealProgramsBsaveDid) {
  const fs::path real = RealFile("vbob1.spr");
  if (real.empty()) GTEST_SKIP() << "no real files at " << SPRCUT_REALDATA_DIR;
  // Its first 16 x 16 block, 130 elements after the 7-byte header, as a sprite file.
  const Bytes dump = Read(real);
  // 260 bytes are 130 elements: width, height and 128 that hold 256 pixels in pairs.
  const Bytes block(dump.begin() + 7, dump.begin() + 7 + 260);
  std::string text = " 129 \r\n";
  for (size_t i = 0; i < block.size(); i += 2) {
    text += ' ';
    // The cast gives elements with the high bit set their negative value, as the sprite text
    // writes them.
    text += std::to_string(static_cast<int16_t>(block[i] | block[i + 1] << 8)) + " \r\n";
  }
  Write(Path("BOB.SPR"), text);
  ASSERT_EQ(Sprconv({"export", "BOB.SPR", "--bsave", "BOB.BSV"}, folder.path()).status, 0);
  const Bytes written = Read(Path("BOB.BSV"));
  // The address the game saved from is its own; the flag, the length and the block are alike.
  ASSERT_EQ(written.size(), 7 + block.size());
  EXPECT_EQ(written[0], dump[0]);
  // The length is stored low byte first: 4 + 1 x 256 = 260.
  EXPECT_EQ(Bytes(written.begin() + 5, written.begin() + 7), (Bytes{4, 1}));
  EXPECT_EQ(Bytes(written.begin() + 7, written.end()), block);
}

TEST_F(ExportMask, BadCombinationsAreRefusedWithNothingWritten) {
  struct Case {
    std::vector<std::string> options;
    int status;
    std::string message;
  };
  // 256 is one past the largest index. Loading by BLOAD needs a file for each array, so with a
  // mask the sprite's --bsave is not enough.
  const std::vector<Case> cases = {
      {{"--mask", "256", "--png", "a.png"}, 1, "an index is 0 to 255"},
      {{"--bsave", "A.BSV", "--bsave-mask", "B.BSV"}, 2, "requires --mask"},
      {{"--basic", "A.BAS", "--loader", "bload"}, 1, "--bsave"},
      {{"--basic", "A.BAS", "--loader", "bload", "--bsave", "A.BSV", "--mask", "1"},
       1,
       "--bsave-mask"},
      {{"--bsave", "A.BSV", "--loader", "tape"}, 2, "--loader"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> arguments = {"export", "SHIP.SPR"};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const Outcome run = Sprconv(arguments, folder.path());
    EXPECT_EQ(run.status, c.status) << c.options[0];
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // The cases run in one folder without cleaning up, so a file left by any of them fails this
    // check.
    EXPECT_EQ(Names(folder.path()), std::vector<std::string>{"SHIP.SPR"});
  }
}

}  // namespace
