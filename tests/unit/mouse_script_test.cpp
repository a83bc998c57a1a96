#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/headless/headless.h"
#include "installation_folder.h"
#include "temp_folder.h"

namespace {

std::string Keys(std::string_view name, int times) {
  std::string lines;
  for (int i = 0; i < times; ++i) lines += "key " + std::string(name) + "\n";
  return lines;
}

// The screen and colours a script leaves once it has opened the demo picture and run `steps`.
std::vector<uint8_t> ScreenAfter(const Installation& folder, const std::string& steps) {
  const std::string script = folder / "script";
  std::ofstream(script) << "type nave.sci\nkey enter\n" << steps << "dump screen.bin\n";
  const CurrentFolder current(folder.path());
  const std::string_view args[] = {"--headless", "--script", script};
  EXPECT_EQ(RunHeadless(args), 3);
  return ReadBytes(folder / "screen.bin");
}

// Names the first differing byte: a pixel, or a colour register after the 64000 pixels.
testing::AssertionResult SameBytes(const std::vector<uint8_t>& actual,
                                   const std::vector<uint8_t>& expected) {
  if (actual.size() != expected.size()) {
    return testing::AssertionFailure() << actual.size() << " bytes, not " << expected.size();
  }
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] != expected[i]) {
      return testing::AssertionFailure()
             << "byte " << i << " (x " << i % 320 << ", y " << i / 320 << ") is " << int{actual[i]}
             << ", not " << int{expected[i]};
    }
  }
  return testing::AssertionSuccess();
}

struct SamePlaceCase {
  const char* what;
  std::string by_mouse;
  std::string by_keys;
};

// The mouse places the frame with the erase, capture and redraw of a key's move, so the screen
// is the one the arrow keys to the same place leave.
TEST(MouseScript, LeavesTheScreenOfTheKeysThatReachTheSamePlace) {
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

}  // namespace
