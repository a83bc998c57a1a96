#include "cutter/startup.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "failure_code.h"
#include "fake_host.h"
#include "formats/sprite_file.h"
#include "temp_folder.h"

namespace {

// A folder holding "ruta.inf" and the icon, made the current folder for the length of a test.
class SettingsAndIcon {
 public:
  explicit SettingsAndIcon(const std::array<int16_t, 1301>& icon) {
    std::filesystem::create_directories(folder_.path() / "DATA");
    std::ofstream(folder_ / "ruta.inf", std::ios::binary) << "DATA/\r\nSPR/\r\nPIC/\r\n";
    std::ofstream(folder_ / "DATA/ICONO.DAT", std::ios::binary) << SpriteFileText(1301, icon);
  }

 private:
  TempFolder folder_;
  CurrentFolder current_{folder_.path()};
};

struct IconCase {
  int width_in_bits;
  int height;
  bool fits;
};

class StartUpIcon : public testing::TestWithParam<IconCase> {};

// The panel pastes the icon at (63,151): it must be a real block that ends on the screen and
// within the 1301 elements it is read into.
TEST_P(StartUpIcon, IsRefusedWhenThePanelCannotPasteIt) {
  const IconCase& c = GetParam();
  std::array<int16_t, 1301> icon{};
  icon[0] = static_cast<int16_t>(c.width_in_bits);
  icon[1] = static_cast<int16_t>(c.height);
  SettingsAndIcon installation(icon);
  FakeMachine fake;
  CutterState s(fake.m);
  fake.host.Type("x");  // the key a fatal report waits for

  testing::internal::CaptureStderr();
  const std::optional<int> status = EndStatus([&] { StartUp(s); });
  const std::string error_text = testing::internal::GetCapturedStderr();

  if (c.fits) {
    EXPECT_EQ(status, std::nullopt) << error_text;
    EXPECT_EQ(s.folders.data, "DATA/");
    EXPECT_EQ(s.folders.sprites, "SPR/");
    EXPECT_EQ(s.folders.pictures, "PIC/");
    EXPECT_EQ(s.icon, icon);
    EXPECT_EQ(s.phase, Phase::kStartUp);
    EXPECT_EQ(s.menu_mode, MenuMode::kSciPicture);
    EXPECT_EQ(s.name_accepted, NameAccepted::kNo);
  } else {
    EXPECT_EQ(status, 255);
    EXPECT_NE(error_text.find("ICONO.DAT"), std::string::npos) << error_text;
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, StartUpIcon,
                         testing::Values(IconCase{49 * 8, 49, true}, IconCase{257 * 8, 10, true},
                                         IconCase{258 * 8, 1, false}, IconCase{20 * 8, 50, false},
                                         IconCase{7, 10, false}, IconCase{-8, 10, false},
                                         IconCase{80, 0, false}, IconCase{257 * 8, 11, false}));

}  // namespace
