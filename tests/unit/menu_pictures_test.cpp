#include "cutter/menu_pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "cutter/help_card.h"
#include "cutter/screen_in_view.h"
#include "installation_folder.h"
#include "temp_folder.h"

namespace {

using Names = std::vector<std::string>;

// The converter's palette and screen image of an SCI picture are not offered a second time, and
// a palette without its screen image is no picture.
TEST(MenuPictures, NamesWhatTheMenuCanOpenAsTyped) {
  const Installation folder;
  std::ofstream(folder / "PICS/nave.pal");
  std::ofstream(folder / "PICS/nave.dat");
  std::ofstream(folder / "PICS/Lone.Pal");
  std::ofstream(folder / "PICS/.sci");
  const CurrentFolder current(folder.path());
  EXPECT_EQ(MenuPictures(), (Names{"BOSQUE.PAL BOSQUE.DAT", "MAZMORRA.SCI", "NAVE.SCI"}));
}

TEST(MenuPictures, NoneWithoutSettingsOrPictureFolder) {
  const TempFolder empty;
  const CurrentFolder in_empty(empty.path());
  EXPECT_EQ(MenuPictures(), Names{});
  std::ofstream(empty / "ruta.inf") << "DATA/\r\nSPRITES/\r\nNOPE/\r\n";
  EXPECT_EQ(MenuPictures(), Names{});
}

bool Holds(const Names& lines, std::string_view line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The card speaks of the screen in view, and of both before the program names one.
TEST(HelpCard, ShowsTheKeysOfTheScreenInView) {
  const struct {
    std::string_view screen;
    bool menu, workspace;
  } cases[] = {
      {screen_in_view::kSciPictureName, true, false},
      {screen_in_view::kImageName, true, false},
      {screen_in_view::kWorkspace, false, true},
      {"", true, true},
  };
  for (const auto& c : cases) {
    const Names card = HelpCardLines(c.screen, {});
    EXPECT_EQ(Holds(card, "PICTURE MENU"), c.menu) << c.screen;
    EXPECT_EQ(Holds(card, "WORKSPACE"), c.workspace) << c.screen;
    EXPECT_TRUE(Holds(card, "   picture's (X + 8, Y + 7).")) << c.screen;
    EXPECT_EQ(card.rbegin()[1], " none in the picture folder");
  }
}

// Names fill the card's lines and wrap before its width; a card that would not fit the screen
// keeps its closing line.
TEST(HelpCard, WrapsPicturesAndAlwaysFitsTheScreen) {
  const Names few = HelpCardLines(screen_in_view::kWorkspace, {"A.SCI", "B.SCI"});
  EXPECT_EQ(few.rbegin()[1], " A.SCI B.SCI");
  EXPECT_EQ(few.back(), "Any key or click closes this card.");

  const Names many = HelpCardLines("", Names(100, "PICTURE1.SCI"));
  EXPECT_EQ(many.size(), 23u);
  EXPECT_EQ(many.back(), "Any key or click closes this card.");
  for (const std::string& line : many) {
    EXPECT_LE(line.size(), static_cast<size_t>(kHelpCardColumns)) << line;
  }
  EXPECT_EQ(many.rbegin()[1], " PICTURE1.SCI PICTURE1.SCI");
}

}  // namespace
