/*
 * Adds user files to a picture folder and a sprite folder and checks the stored name, the stored
 * bytes and the message for the user. Small builders make screen images, sprite text and PNGs in
 * memory, and the fixture hands them to AddUserFile together with the choices and a converter. The
 * cases of a test run in order on the same two folders, so a name taken by one case can change the
 * result of a later one. A refused file must leave both folders as they were.
 */
#include "frontend/web/picture_upload.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "formats/picture_file_bytes.h"
#include "formats/picture_layouts.h"
#include "formats/sprite_file.h"
#include "frontend/web/stored_png.h"
#include "services/screen.h"
#include "sprconv/own_decoders.h"
#include "sprconv/png_chunks.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// `length` is what the header claims and `data_bytes` what follows it; they differ for a file cut
// short. The length goes low byte first: 64000 is 0xFA00, stored as 0x00, 0xFA.
std::vector<uint8_t> ScreenImage(uint16_t length, size_t data_bytes) {
  std::vector<uint8_t> bytes(kScreenImageHeaderBytes + data_bytes, 0x2A);
  const uint8_t header[] = {kScreenImageFlag,
                            0x00,
                            0xA0,
                            0,
                            0,
                            static_cast<uint8_t>(length),
                            static_cast<uint8_t>(length >> 8)};
  std::copy(std::begin(header), std::end(header), bytes.begin());
  return bytes;
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The text of a 3 x 2 sprite, as the cutter saves one.
std::vector<uint8_t> SpriteText() {
  std::vector<int16_t> block(BlockElements(3, 2));
  const uint8_t pixels[] = {1, 2, 3, 4, 5, 6};
  PackBlock(3, 2, pixels, block);
  // The first argument is the index of the block's last element, one less than the number of
  // elements.
  return Bytes(SpriteFileText(static_cast<int16_t>(block.size() - 1), block));
}

// An indexed PNG larger than the screen, of colours whose low bits would show a lost shift.
std::vector<uint8_t> SmallPng() {
  std::vector<uint8_t> pixels(330 * 210);
  // Rows are 330 wide but the values repeat after 331, so each row is shifted against the one
  // above: row 1 starts at 330, stored as 74, and row 2 at 329, stored as 73.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i % 331);
  ColourTable palette{};
  for (int i = 0; i < 256; ++i)
    palette[i] = {static_cast<uint8_t>(i % 64), 63, static_cast<uint8_t>(i / 4)};
  return StoredIndexedPng(330, 210, pixels, palette);
}

// A PNG whose header claims more pixels than sprconv takes.
std::vector<uint8_t> HugePng() {
  // Only the signature and the IHDR chunk are written: the claimed 100000 x 100000 pixels have to
  // be refused from the header, as there is no image data.
  std::vector<uint8_t> png(std::begin(kPngSignature), std::end(kPngSignature));
  std::vector<uint8_t> header;
  AppendBigEndian32(header, 100000);
  AppendBigEndian32(header, 100000);
  header.insert(header.end(), {8, 3, 0, 0, 0});
  AppendPngChunk(png, "IHDR", header);
  return png;
}

// Zeros are added after the bytes, so a PNG that is good in itself can be brought over the size
// limit; a smaller `size` would cut it.
std::vector<uint8_t> Padded(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

class PictureUploadTest : public ::testing::Test {
 protected:
  PictureUploadTest() {
    fs::create_directory(folder / "PICS");
    fs::create_directory(folder / "SPRITES");
  }

  std::vector<std::string> Files(const char* name) const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder / name)) {
      names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives names in no set order, so they are sorted for the comparisons.
    std::sort(names.begin(), names.end());
    return names;
  }

  // Adds to the fixture's two folders and returns the message for the user. A test of the
  // browser's formats passes a `convert` of its own, since ConvertInProcess has no browser to ask.
  std::string Add(const std::string& name, const std::vector<uint8_t>& bytes,
                  const PictureChoices& choices = {},
                  const PictureConverter& convert = ConvertInProcess) {
    const std::string pictures = folder / "PICS/";
    const std::string sprites = folder / "SPRITES/";
    return AddUserFile({pictures, sprites}, name, bytes, choices, convert);
  }

  TempFolder folder;
};

TEST_F(PictureUploadTest, EachKindIsAddedToItsFolderUnderANameTheMenuTypes) {
  const std::vector<uint8_t> sci(kSciPictureBytes, 7);
  const std::vector<uint8_t> palette(kPaletteBytes, 9);
  const std::vector<uint8_t> title = ScreenImage(64000, 64000);
  const std::string in_help = ", or choose it in the help panel";
  // In turn: the second half of a pair, either way round, opens with the first; the help panel
  // lists the SCI picture of a name, not its palette.
  const struct {
    std::string name;
    std::vector<uint8_t> bytes;
    std::string how;
  } cases[] = {
      {"sunset.sci", sci, "SUNSET: type SUNSET.SCI in the first menu form" + in_help},
      {"SUNSET.Pal", palette, "SUNSET: type SUNSET.PAL in the second menu form (comma)"},
      {"TITLE.BIN", title, "TITLE: type TITLE.DAT in the second menu form (comma)"},
      {"title.pal", palette,
       "TITLE: type TITLE.PAL and TITLE.DAT in the second menu form" + in_help},
      {"ships.pal", palette, "SHIPS: type SHIPS.PAL in the second menu form (comma)"},
      {"ships.bin", title, "SHIPS: type SHIPS.PAL and SHIPS.DAT in the second menu form" + in_help},
      {"ship.spr", SpriteText(), "SHIP: press L in the workspace and type SHIP.SPR"},
  };
  // The order of the cases matters: title.pal gets the wording for a whole pair only because
  // TITLE.DAT is there already.
  for (const auto& c : cases) EXPECT_EQ(Add(c.name, c.bytes), c.name + ": added as " + c.how);
  EXPECT_EQ(Files("PICS"), (std::vector<std::string>{"SHIPS.DAT", "SHIPS.PAL", "SUNSET.PAL",
                                                     "SUNSET.SCI", "TITLE.DAT", "TITLE.PAL"}));
  EXPECT_EQ(Files("SPRITES"), std::vector<std::string>{"SHIP.SPR"});
  EXPECT_EQ(ReadBytes(folder / "PICS/SUNSET.SCI"), sci);
  EXPECT_EQ(ReadBytes(folder / "PICS/TITLE.DAT"), title);
  EXPECT_EQ(ReadBytes(folder / "SPRITES/SHIP.SPR"), SpriteText());
}

// Only plain letters and digits of the stem are kept, in upper case and at most eight.
// photo-dithered becomes PHOTODIT; when that is taken, a number from 2 replaces its end, as in
// PHOTODI2, or follows a shorter name, as in NAVE2. A stem with nothing left becomes PICTURE.
TEST_F(PictureUploadTest, ANameTheMenuCannotTypeBecomesOneMadeUniqueInTheFolder) {
  // A file in lower case takes the name NAVE as well, which is why the last case ends as NAVE2.
  WriteBytes(folder / "PICS/nave.sci", {1});
  const std::vector<uint8_t> sci(kSciPictureBytes, 7);
  const struct {
    std::string name;
    std::string stored;
  } cases[] = {
      {"photo-dithered.sci", "PHOTODIT"},
      {"photo-dithered.sci", "PHOTODI2"},
      {"photo_dithered.SCI", "PHOTODI3"},
      {"nave 1.sci", "NAVE1"},
      {"NAVE.picture.sci", "NAVEPICT"},
      {"caf\xC3\xA9.sci", "CAF"},
      {"A+B.SCI", "AB"},
      {"<img src=x onerror=alert(1)>.sci", "IMGSRCXO"},
      {"---.sci", "PICTURE"},
      {".sci", "PICTURE2"},
      {"Nave.Sci.sci", "NAVESCI"},
      {"NAVE..SCI", "NAVE2"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Add(c.name, sci), c.name + ": added as " + c.stored + ": type " + c.stored +
                                    ".SCI in the first menu form, or choose it in the help panel");
    EXPECT_EQ(ReadBytes(folder / ("PICS/" + c.stored + ".SCI")), sci) << c.name;
  }
  EXPECT_EQ(ReadBytes(folder / "PICS/nave.sci"), std::vector<uint8_t>{1});
  // A screen image of any name is kept as .DAT; a sprite's number takes the place of its end.
  EXPECT_EQ(Add("TEXT.SCR", ScreenImage(4000, 4000)),
            "TEXT.SCR: added as TEXT: type TEXT.DAT in the second menu form (comma)");
  // The stem SPACESHIP is cut to SPACESHI, which this file has taken, so the 2 replaces the I.
  WriteBytes(folder / "SPRITES/SPACESHI.SPR", {1});
  EXPECT_EQ(Add("space ship.spr", SpriteText()),
            "space ship.spr: added as SPACESH2: press L in the workspace and type SPACESH2.SPR");
}

// A name that could be typed as it stands but is taken gets a refusal, not a number. Uploads are
// also stricter than the loader: a palette of 767 bytes is refused, while LoadPaletteFile fills in
// the missing one with zero.
TEST_F(PictureUploadTest, WhatTheCutterCannotLoadOrNameIsRefusedAndChangesNothing) {
  WriteBytes(folder / "PICS/KEEP.SCI", {1, 2, 3});
  WriteBytes(folder / "SPRITES/MINE.SPR", {4, 5});
  const std::vector<uint8_t> whole_sprite = SpriteText();
  const std::string sprite(whole_sprite.begin(), whole_sprite.end());
  const struct {
    std::string name;
    std::vector<uint8_t> bytes;
    std::string reason;
  } cases[] = {
      {"SHORT.SCI", std::vector<uint8_t>(kSciPictureBytes - 1), "at least 64778 bytes"},
      {"EMPTY.SCI", {}, "at least 64778 bytes"},
      {"SHORT.PAL", std::vector<uint8_t>(kPaletteBytes - 1), "holds 768 bytes"},
      {"LONG.PAL", std::vector<uint8_t>(kPaletteBytes + 1), "holds 768 bytes"},
      {"CUT.DAT", ScreenImage(64000, 63999), "neither"},
      {"FLAG.DAT", {0xFE, 0, 0xA0, 0, 0, 0, 0}, "neither"},
      {"HEADER.DAT", {kScreenImageFlag, 0, 0xA0}, "neither"},
      {"EMPTY.DAT", {}, "neither"},
      {"photo.png", {0x89, 'P', 'N', 'G'}, "not a picture sprconv can read"},
      {"huge.png", HugePng(), "larger than the"},
      {"big.png", Padded(SmallPng(), kLargestPictureUpload + 1), "larger than 16 MB"},
      {"photo.bmp", {'B', 'M', 0, 0}, "the browser cannot decode"},
      {"EMPTY.SPR", {}, "not a sprite file"},
      {"WORDS.SPR", Bytes("a sprite\r\n"), "not a sprite file"},
      {"NEGATIVE.SPR", Bytes("-1\r\n"), "not a sprite file"},
      {"CUT.SPR", Bytes(sprite.substr(0, sprite.size() / 2)), "not a sprite file"},
      {"HUGE.SCI", std::vector<uint8_t>(kLargestUpload + 1), "larger than 1 MB"},
      // Names the user chose that a file has already, in any letter case.
      {"KEEP.SCI", std::vector<uint8_t>(kSciPictureBytes),
       "picture folder has a file of that name"},
      {"keep.sci", std::vector<uint8_t>(kSciPictureBytes),
       "picture folder has a file of that name"},
      {"mine.spr", SpriteText(), "sprite folder has a file of that name"},
      // Names that no name can be made of.
      {"", ScreenImage(0, 0), "file name"},
      {"..", ScreenImage(0, 0), "file name"},
      {"../ruta.inf", ScreenImage(0, 0), "file name"},
      {"SUB\\X.DAT", ScreenImage(0, 0), "file name"},
      {"TAB\t.SCI", std::vector<uint8_t>(kSciPictureBytes), "file name"},
      {"BELL\x07.SPR", SpriteText(), "file name"},
      {"DEL\x7F.PAL", std::vector<uint8_t>(kPaletteBytes), "file name"},
  };
  for (const auto& c : cases) {
    const std::string message = Add(c.name, c.bytes);
    EXPECT_TRUE(message.starts_with(c.name + ": not added")) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  }
  // The listings are compared after all the cases, so a stray file from any of them fails here.
  // ../ruta.inf would have landed beside PICS, hence the last check.
  EXPECT_EQ(Files("PICS"), std::vector<std::string>{"KEEP.SCI"});
  EXPECT_EQ(Files("SPRITES"), std::vector<std::string>{"MINE.SPR"});
  EXPECT_EQ(ReadBytes(folder / "PICS/KEEP.SCI"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(fs::exists(folder / "ruta.inf"));
}

TEST_F(PictureUploadTest, PicturesInTodaysFormatsBecomeAPairUnderFreeNamesWithTheChoicesMade) {
  const std::vector<uint8_t> png = SmallPng();
  // The expected pair is converted here from the same pixels, so the test checks names, choices
  // and storage, not the look of the conversion.
  const auto pair_is = [&](const std::string& base, const PicturePair& expected) {
    EXPECT_EQ(ReadBytes(folder / ("PICS/" + base + ".PAL")), expected.palette) << base;
    EXPECT_EQ(ReadBytes(folder / ("PICS/" + base + ".DAT")), expected.screen_image) << base;
  };
  EXPECT_EQ(Add("ships.png", png),
            "ships.png: added as SHIPS: type SHIPS.PAL and SHIPS.DAT in the second menu form, or "
            "choose it in the help panel");
  pair_is("SHIPS", ConvertPicture(DecodeOwnFormats(png, "ships.png"), {}));

  // A name either file of the pair would take is not free; the choices hold for the picture.
  WriteBytes(folder / "PICS/SHIPS2.DAT", {1});
  // The palette is named in lower case and has to be found as SHIPS.PAL. SHIPS is taken by the
  // first pair and SHIPS2 by its .DAT alone, so this pair goes to SHIPS3.
  const PictureChoices scaled_onto_ships = {Fit::kScale, false, "ships.pal"};
  EXPECT_TRUE(Add("ships.png", png, scaled_onto_ships).starts_with("ships.png: added as SHIPS3:"));
  ImportOptions options;
  options.fit = Fit::kScale;
  options.palette = PaletteFileColours(ReadBytes(folder / "PICS/SHIPS.PAL"));
  pair_is("SHIPS3", ConvertPicture(DecodeOwnFormats(png, "ships.png"), options));

  // The browser's formats come as the browser decodes them, in true colour.
  const RgbaImage photo{2, 1, {10, 200, 30, 255, 0, 0, 0, 0}};
  // Plays the browser's part: it ignores the name and bytes it is given and converts `photo`, so
  // the three bytes of photo.jpg need not be a whole picture.
  const auto browser = [&](const std::string&, std::span<const uint8_t>,
                           const ImportOptions& chosen) { return ConvertPicture(photo, chosen); };
  EXPECT_TRUE(Add("photo.jpg", {0xFF, 0xD8, 0xFF}, {Fit::kPad, true, ""}, browser)
                  .starts_with("photo.jpg: added as PHOTO:"));
  // Cleared first, or the palette of SHIPS would still be set for the photo.
  options = {};
  options.fit = Fit::kPad;
  options.dither = true;
  pair_is("PHOTO", ConvertPicture(photo, options));

  // A palette that is not there, or a format without a browser to decode it: nothing is added.
  const auto files = Files("PICS");
  // Both uploads run while the list is built, after `files` was taken. The second one uses
  // ConvertInProcess, which cannot decode webp.
  for (const std::string& message :
       {Add("more.png", png, {Fit::kCrop, false, "GONE.PAL"}),
        Add("more.webp", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'})}) {
    EXPECT_TRUE(message.starts_with("more.")) << message;
    EXPECT_NE(message.find(": not added: "), std::string::npos) << message;
  }
  EXPECT_EQ(Files("PICS"), files);
}

TEST_F(PictureUploadTest, AFolderThatRefusesTheFileIsReported) {
  // PICS is still empty, so remove takes it away; the upload must report the failure and not make
  // the folder again.
  fs::remove(folder / "PICS");
  const std::string message = Add("NAVE.SCI", std::vector<uint8_t>(kSciPictureBytes));
  EXPECT_TRUE(message.starts_with("NAVE.SCI: not added: the picture folder refused it")) << message;
  EXPECT_FALSE(fs::exists(folder / "PICS"));
}

}  // namespace
