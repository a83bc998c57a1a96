// The page's downloads of a sprite hold what sprconv export writes for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "fixtures.h"
#include "frontend/web/sprite_downloads.h"
#include "platform/vga.h"
#include "sprconv/picture_decoders.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The command line tool writes its files first; SpriteDownloads then builds its own set in memory
// from the same sprite bytes and palette, and the two are compared file by file.
TEST(PageExport, EachDownloadHoldsSprconvExportsBytes) {
  TempFolder folder;
  const fs::path& at = folder.path();
  WriteBytes(at / "ship.png", IndexedPngBytes(PatternPicture(23, 17)));
  ASSERT_EQ(Sprconv({"sprite", "ship.png", "SHIP.SPR"}, at).status, 0);
  ColourTable palette{};
  // Every component stays within 6 bits, and the colours repeat after 64 entries: entry 70 is {6,
  // 57, 7}, the same as entry 6.
  for (int i = 0; i < 256; ++i)
    palette[i] = {static_cast<uint8_t>(i % 64), static_cast<uint8_t>(63 - i % 64), 7};
  WriteBytes(at / "GAME.PAL", ColourBytes(palette));
  const Bytes sprite = ReadBytes(at / "SHIP.SPR");

  // The second round writes the same output names as the first, which is why the arguments carry
  // --force.
  for (const std::optional<int> transparent : {std::optional<int>{}, std::optional<int>{4}}) {
    std::vector<std::string> arguments = {"export",  "SHIP.SPR", "--palette", "GAME.PAL", "--png",
                                          "N.png",   "--basic",  "N.BAS",     "--c",      "N.h",
                                          "--bsave", "N.BSV",    "--force"};
    if (transparent) {
      for (const std::string& more : {"--mask", "4", "--bsave-mask", "NM.BSV"})
        arguments.push_back(more);
    }
    const Outcome outcome = Sprconv(arguments, at);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<DownloadFile> files =
        SpriteDownloads("SHIP.SPR", sprite, palette, transparent);
    std::vector<std::string> names;
    for (const DownloadFile& file : files) names.push_back(file.name);
    std::vector<std::string> expected_names = {"SHIP.SPR", "SHIP.png", "SHIP.BAS", "SHIP.h",
                                               "SHIP.BSV"};
    if (transparent) expected_names.push_back("SHIPM.BSV");
    // The order matters as well as the names, and a wrong count has to stop here, because the
    // lines below index into the list.
    ASSERT_EQ(names, expected_names);
    EXPECT_EQ(files[0].bytes, sprite);
    // The PNG's pixels are stored, not compressed: the same picture.
    const auto ours = std::get<IndexedImage>(DecodePng(files[1].bytes, "ours"));
    // std::get throws if either file decodes to something other than an indexed picture, so that
    // also fails the test.
    const auto theirs = std::get<IndexedImage>(DecodePng(ReadBytes(at / "N.png"), "theirs"));
    EXPECT_EQ(ours.pixels, theirs.pixels);
    EXPECT_EQ(ours.palette, theirs.palette);
    EXPECT_EQ(files[2].bytes, ReadBytes(at / "N.BAS"));
    EXPECT_EQ(files[3].bytes, ReadBytes(at / "N.h"));
    EXPECT_EQ(files[4].bytes, ReadBytes(at / "N.BSV"));
    // The sixth file exists only when a transparent index was given.
    if (transparent) EXPECT_EQ(files[5].bytes, ReadBytes(at / "NM.BSV"));
  }
}

}  // namespace
