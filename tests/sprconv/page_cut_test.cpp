// The page cuts a picture of the picture folder into sprites as sprconv cut does.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures.h"
#include "frontend/web/sheet_cutting.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Cuts the same demo pictures twice, with the sprconv command and with CutSheet, into separate
// folders, then compares file names and contents.
TEST(PageCut, GridAndAutomaticCutsGiveSprconvCutsFiles) {
  TempFolder folder;
  const fs::path& at = folder.path();
  ASSERT_EQ(RunProgram("make_demo", {"demo"}, at).status, 0);
  const fs::path pictures = at / "demo/PICS";
  fs::create_directories(at / "SPRITES");
  const struct {
    const char* picture;
    SheetCut cut;
    std::vector<std::string> options;
  } cases[] = {
      {"nave.sci", {false, 40, 64, "grid"}, {"--grid", "40x64"}},
      {"bosque.pal", {true, 0, 0, "auto"}, {"--auto"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture);
    // The case's prefix serves only as a folder name here; both cuts use the prefix P, so that
    // their file names can match.
    const fs::path theirs = at / "native" / c.cut.prefix;
    fs::create_directories(theirs);
    std::vector<std::string> arguments = {
        "cut", c.picture, "--out", (theirs / "P").string(), "--json", (theirs / "P.json").string()};
    arguments.insert(arguments.end(), c.options.begin(), c.options.end());
    const Outcome outcome = Sprconv(arguments, pictures);
    ASSERT_EQ(outcome.status, 0) << outcome.err;

    const fs::path ours = at / "SPRITES" / c.cut.prefix;
    fs::create_directories(ours);
    SheetCut cut = c.cut;
    cut.prefix = "P";
    const std::string message =
        CutSheet({(pictures.string() + "/"), ours.string() + "/"}, c.picture, cut);
    EXPECT_TRUE(message.starts_with(std::string(c.picture) + ": cut into ")) << message;
    // Comparing the names first matters: the loop below goes through `theirs` alone and would miss
    // an extra file in `ours`.
    EXPECT_EQ(Names(ours), Names(theirs));
    for (const std::string& name : Names(theirs))
      EXPECT_EQ(Read(ours / name), Read(theirs / name)) << name;

    // Again: the names are taken, and nothing changes.
    const std::string again =
        CutSheet({(pictures.string() + "/"), ours.string() + "/"}, c.picture, cut);
    EXPECT_NE(again.find("not cut: the sprite folder has P"), std::string::npos) << again;
    EXPECT_EQ(Names(ours), Names(theirs));
  }
  // A refused cut must say so in its message. LONGNAME, for one, would make names such as
  // LONGNAME001.SPR, 15 characters long.
  for (const SheetCut& bad : {SheetCut{false, 8, 8, "a-b"}, SheetCut{false, 8, 8, "LONGNAME"},
                              SheetCut{false, 400, 8, "WIDE"}}) {
    const std::string message =
        CutSheet({(pictures.string() + "/"), (at / "SPRITES/").string()}, "nave.sci", bad);
    EXPECT_NE(message.find("nave.sci: not cut: "), std::string::npos) << message;
  }
  // Only the two folders made above remain, so the refused cuts left nothing behind in SPRITES.
  EXPECT_EQ(Names(at / "SPRITES"), (std::vector<std::string>{"auto", "grid"}));
}

}  // namespace
