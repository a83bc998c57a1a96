/*
 * Runs the whole headless program on short scripts and judges it by its exit status and the
 * screens it dumps. RunScript puts the steps that open the picture in front of the caller's and
 * runs in the installation folder; ScreenAfter adds a closing dump and reads it back for
 * SameBytes. The mouse test compares two runs with each other, while the English test takes many
 * dumps in one run and looks for a text in each.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/panel_colours.h"
#include "frontend/headless/headless.h"
#include "installation_folder.h"
#include "screen_checks.h"
#include "temp_folder.h"

namespace {

// Each press gets a line of its own: Keys("up", 2) is "key up", "key up". The closing line end
// lets further steps be appended directly.
std::string Keys(std::string_view name, int times) {
  std::string lines;
  for (int i = 0; i < times; ++i) lines += "key " + std::string(name) + "\n";
  return lines;
}

// Runs the cutter in `folder` on a script that opens the demo's SCI picture and goes on with
// `steps`; returns the exit status.
int RunScript(const Installation& folder, const std::string& steps,
              std::vector<std::string_view> options = {}) {
  const std::string script = folder / "script";
  // The stream is a temporary, so the file is closed and complete at the end of this statement,
  // before the run reads it.
  std::ofstream(script) << "type nave.sci\nkey enter\n" << steps;
  // The picture and the dumps are named without a folder, so the run has to take place in this
  // one.
  const CurrentFolder current(folder.path());
  // These are views: `script`, and the strings behind `options`, must live until RunHeadless
  // returns.
  std::vector<std::string_view> args = {"--headless", "--script", script};
  args.insert(args.end(), options.begin(), options.end());
  return RunHeadless(args);
}

// The screen and colours that `steps` leave.
std::vector<uint8_t> ScreenAfter(const Installation& folder, const std::string& steps,
                                 std::vector<std::string_view> options = {}) {
  // The dump is the last step, so a good run ends with 3, the status of a used-up script, and not
  // by the program's own exit. Each call writes the same screen.bin, so it is read back before the
  // next run.
  EXPECT_EQ(RunScript(folder, steps + "dump screen.bin\n", std::move(options)), 3);
  return ReadBytes(folder / "screen.bin");
}

// Names the first differing byte: a pixel, or a colour register after the 64000 pixels.
testing::AssertionResult SameBytes(const std::vector<uint8_t>& actual,
                                   const std::vector<uint8_t>& expected) {
  // The loop indexes both by the size of `actual`, so unequal sizes have to be turned away first.
  if (actual.size() != expected.size()) {
    return testing::AssertionFailure() << actual.size() << " bytes, not " << expected.size();
  }
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] != expected[i]) {
      // Byte 6405 is x 5, y 20. From byte 64000 on, y is 200 or more and the byte belongs to a
      // colour register.
      return testing::AssertionFailure()
             << "byte " << i << " (x " << i % 320 << ", y " << i / 320 << ") is " << int{actual[i]}
             << ", not " << int{expected[i]};
    }
  }
  return testing::AssertionSuccess();
}

// The screen of `by_keys` is the expected one; empty steps stand for the picture as it opens.
struct SamePlaceCase {
  const char* what;
  std::string by_mouse;
  std::string by_keys;
};

// The mouse places the frame with the erase, capture and redraw of a key's move, so the screen
// is the one the arrow keys to the same place leave.
TEST(MouseScript, LeavesTheScreenOfTheKeysThatReachTheSamePlace) {
  // The two drags can be checked against each other: ending at x 34 equals one press to the right
  // and ending at x 99 equals 66, so 65 pixels more are 65 presses more.
  const SamePlaceCase cases[] = {
      {"click centres the preview", "click 43 31\n", Keys("right", 5) + Keys("down", 2)},
      {"click past the corner stops at the limits", "key v\nclick 0 0\n",
       "key v\n" + Keys("left", 7) + Keys("up", 6)},
      {"drag follows over the panel", "key v\ndrag 60 40 99 199\n",
       "key v\n" + Keys("right", 66) + Keys("down", 95)},
      {"drag ends where it is let go", "key v\ndrag 200 100 34 28\n",
       "key v\nkey right\nkey down\n"},
      {"press on the panel does nothing", "click 100 170\nmouse 40 40\n", ""},
      {"wheel turns change the step", "wheel down\nwheel up\nwheel up\n", "key v\nkey V\nkey V\n"},
      {"leave prompt ignores a click", "key esc\nclick 43 31\nkey n\nkey enter\n",
       "key esc\nkey n\nkey enter\n"},
      {"a move without the button does nothing", "mouse 150 80\n", ""},
  };
  const Installation folder;
  for (const SamePlaceCase& c : cases) {
    EXPECT_TRUE(SameBytes(ScreenAfter(folder, c.by_mouse), ScreenAfter(folder, c.by_keys)))
        << c.what;
  }
}

struct ShownText {
  const char* dump;
  int row, column, colour;
  std::string_view text;
};

// Every English text in the place and colour of the Spanish one it replaces.
TEST(EnglishScreens, ShowTheirTextsWhereTheSpanishOnesAre) {
  const Installation folder;
  // Each dump is taken before the Enter that answers the question on the screen. The name given
  // after `s` is given again after `l`, so the order of the two parts matters.
  const int status = RunScript(folder,
                               "dump workspace.bin\n"
                               "type s\ndump name.bin\ntype nave.spr\nkey enter\n"
                               "dump right.bin\nkey enter\ndump bottom.bin\nkey enter\n"
                               "dump left.bin\nkey enter\ndump top.bin\nkey enter\n"
                               "type l\ntype nave.spr\nkey enter\ndump loaded.bin\nkey space\n"
                               "type l\ntype none.spr\nkey enter\ndump missing.bin\n"
                               "key esc\ndump leave.bin\ntype s\nkey enter\ndump after_s.bin\n"
                               "key esc\ntype y\nkey enter\n",
                               {"--lang", "en"});
  // Had Y not ended the program, the script would have run out and the status would be 3.
  EXPECT_EQ(status, 0) << "Y ends the program";
  EXPECT_TRUE(std::filesystem::exists(folder / "after_s.bin")) << "S ends the program";

  using namespace panel_colour;
  const ShownText texts[] = {
      {"workspace.bin", 23, 21, kMain, "= QUIT"},
      {"name.bin", 21, 15, kLabel, "Eg. NAVE.SPR"},
      {"right.bin", 23, 15, kMain, "Enter = 0"},
      {"right.bin", 22, 15, kLabel, "Right edge:    "},
      {"bottom.bin", 22, 15, kLabel, "Bottom trim:   "},
      {"left.bin", 22, 15, kLabel, "Left trim:     "},
      {"top.bin", 22, 15, kLabel, "Top trim:      "},
      {"loaded.bin", 22, 21, kMain, "lets you check"},
      {"loaded.bin", 23, 15, kMain, "whether it was cut well"},
      {"missing.bin", 21, 12, 15, "!! THERE IS NO SUCH FILE !!"},
      {"leave.bin", 21, 12, kQuestion, "QUIT THE CUTTER (Y/N)?"},
  };
  for (const ShownText& shown : texts) {
    const std::vector<uint8_t> dump = ReadBytes(folder / shown.dump);
    // Taking the first 64000 bytes of a shorter span is undefined, so a missing or cut dump must
    // end the test here.
    ASSERT_GE(dump.size(), 64000u) << shown.dump;
    EXPECT_TRUE(ScreenShowsText(std::span(dump).first(64000), shown.row, shown.column, shown.text,
                                static_cast<uint8_t>(shown.colour)))
        << shown.dump;
  }
}

TEST(EnglishScreens, SpanishIsTheDefault) {
  const Installation folder;
  const std::string steps = "key esc\n";
  EXPECT_TRUE(SameBytes(ScreenAfter(folder, steps, {"--lang", "es"}), ScreenAfter(folder, steps)));
  // An unknown language is refused with 2, which differs from the 3 of a run that used up its
  // script.
  EXPECT_EQ(RunScript(folder, "", {"--lang", "fr"}), 2);
}

}  // namespace
