#include "cutter/menu_pictures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "frontend/common/help_card.h"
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

// Names fill the card's lines and wrap before its width; a card that would not fit the screen
// keeps its closing line.
TEST(HelpCard, WrapsPicturesAndAlwaysFitsTheScreen) {
  const std::vector<std::string> few = HelpCardLines({"A.SCI", "B.SCI"});
  EXPECT_EQ(few[few.size() - 2], " A.SCI B.SCI");
  EXPECT_EQ(few.back(), "Any key or click closes this card.");
  EXPECT_EQ(HelpCardLines({}).rbegin()[1], " none in the picture folder");

  const std::vector<std::string> many = HelpCardLines(Names(100, "PICTURE1.SCI"));
  EXPECT_EQ(many.size(), 23u);
  EXPECT_EQ(many.back(), "Any key or click closes this card.");
  for (const std::string& line : many) {
    EXPECT_LE(line.size(), static_cast<size_t>(kHelpCardColumns)) << line;
  }
  EXPECT_EQ(many[15], " PICTURE1.SCI PICTURE1.SCI");
}

}  // namespace
