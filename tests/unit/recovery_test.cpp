/*
 * Checks what Recover does with a failure, which depends on the phase kept in CutterState. In the
 * picture menu it tidies up silently, in the workspace it shows a message and pauses, and at
 * start-up or during another recovery it ends the program with a report. The tests set the phase
 * and channels, call Recover directly, then inspect channels, flags, screen and fake clock.
 */
#include "cutter/recovery.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>

#include "failure_code.h"
#include "fake_host.h"
#include "screen_checks.h"
#include "services/screen.h"
#include "temp_folder.h"

namespace {

// The state is built on the machine before the constructor body sets the graphics mode. The phase
// stays at its initial value, which the start-up test relies on.
struct Rig : FakeMachine {
  Rig() { SetGraphicsMode(m); }
  CutterState s{m};
};

// A file that the channels can open, removed again at the end of the test.
struct ScratchFile {
  ScratchFile() { WriteBytes(path, {'x'}); }
  // Must stay above path, whose initialiser uses it; both are ready when the constructor writes
  // the file.
  TempFolder folder;
  std::string path = folder / "X";
};

TEST(Recover, InThePictureMenuClosesItsChannelsSilentlyAndAsksForAName) {
  Rig rig;
  ScratchFile file;
  // Four channels are opened although the menu uses three, so that channel 4 shows that others are
  // left open.
  for (int channel = 1; channel <= 4; ++channel) rig.s.channels.OpenForInput(channel, file.path);
  rig.s.phase = Phase::kPictureMenu;
  rig.s.menu_mode = MenuMode::kPaletteAndImage;
  rig.s.name_accepted = NameAccepted::kNo;
  // A screen full of colour 9 makes any drawing by the recovery visible in the comparison below.
  DrawLine(rig.m, 0, 0, 319, 199, 9, Shape::kFilled);
  const Vga before = rig.m.vga;

  Recover(rig.s, Failure(kFileNotFound));

  EXPECT_FALSE(rig.s.channels.IsOpen(1));
  EXPECT_FALSE(rig.s.channels.IsOpen(2));
  EXPECT_FALSE(rig.s.channels.IsOpen(3));
  EXPECT_TRUE(rig.s.channels.IsOpen(4));
  EXPECT_EQ(rig.s.name_accepted, NameAccepted::kYes);
  EXPECT_EQ(rig.s.menu_mode, MenuMode::kPaletteAndImage);
  EXPECT_EQ(rig.s.phase, Phase::kPictureMenu);
  EXPECT_FALSE(rig.s.recovery_active);
  EXPECT_TRUE(before.memory == rig.m.vga.memory);
  EXPECT_EQ(rig.host.idle_calls, 0);  // no pause
}

// One failure code with the text cell and the message expected for it.
struct MessageCase {
  int code;
  int row;
  int column;
  std::string text;
};

class RecoverInTheWorkspace : public testing::TestWithParam<MessageCase> {};

TEST_P(RecoverInTheWorkspace, ShowsTheMessageForASecondOrUntilAKey) {
  const MessageCase& c = GetParam();
  Rig rig;
  ScratchFile file;
  rig.s.channels.OpenForInput(1, file.path);
  rig.s.channels.OpenForInput(2, file.path);
  rig.s.phase = Phase::kWorkspace;
  rig.s.name_accepted = NameAccepted::kNo;
  DrawLine(rig.m, 0, 0, 319, 199, 9, Shape::kFilled);
  // Differs from the message's colour 15, so a message printed in the current colour would not
  // match the reference screen.
  SetTextColour(rig.m, 138);

  // What the pause shows: an empty message area with the message in colour 15.
  FakeHost reference_host;
  Machine expected(reference_host);
  SetGraphicsMode(expected);
  DrawLine(expected, 0, 0, 319, 199, 9, Shape::kFilled);
  DrawLine(expected, 56, 145, 316, 194, 0, Shape::kFilled);
  // Row 21, column 12 starts at pixel 88,160, and 27 characters end at x = 303, inside the cleared
  // box.
  Locate(expected, c.row, c.column);
  PrintText(expected, c.text, false);
  bool checked = false;
  // The screen has to be compared during the pause, since the message is gone once Recover
  // returns. The flag proves that this comparison really ran.
  rig.host.groups.push_back({{FakeKey::Scan(scan::kUp)}, [&] {
                               EXPECT_TRUE(SameScreen(rig.m, expected));
                               checked = true;
                             }});

  Recover(rig.s, Failure(static_cast<int16_t>(c.code)));

  EXPECT_TRUE(checked);
  DrawLine(expected, 56, 145, 316, 194, 0, Shape::kFilled);
  EXPECT_TRUE(SameScreen(rig.m, expected));
  // The length is given because the string starts with a zero byte, which would otherwise end it
  // at once.
  EXPECT_EQ(PollKey(rig.m), std::string("\0H", 2));  // the key that ended the pause is kept
  EXPECT_FALSE(rig.s.channels.IsOpen(1));
  // Unlike the picture menu, the workspace closes channel 1 and leaves channel 2 open.
  EXPECT_TRUE(rig.s.channels.IsOpen(2));
  EXPECT_EQ(rig.s.name_accepted, NameAccepted::kNo);
  EXPECT_FALSE(rig.s.recovery_active);
}

INSTANTIATE_TEST_SUITE_P(Codes, RecoverInTheWorkspace,
                         testing::Values(MessageCase{53, 21, 12,
                                                     "\xAD\xAD NO EXISTE ESE FICHERO !!"},
                                         MessageCase{62, 21, 15, "Error"}));

TEST(RecoverInTheWorkspace, WithoutAKeyTheMessageLastsOneSecond) {
  Rig rig;
  rig.s.phase = Phase::kWorkspace;
  rig.host.Nothing();
  Recover(rig.s, Failure(kInputPastEndOfFile));
  // The second is counted as 18 timer ticks, and the fake clock may differ by one microsecond.
  EXPECT_NEAR(rig.host.now_us, 18 * kTickUs, 1);
}

// Ends with the fatal report; returns its exit status and what it wrote to standard error.
std::pair<std::optional<int>, std::string> FatalEnd(Rig& rig, const Failure& f) {
  // Queued before the call, because the report does not end until it gets a key.
  rig.host.Type("x");  // the key the report waits for
  testing::internal::CaptureStderr();
  const std::optional<int> status = EndStatus([&] { Recover(rig.s, f); });
  return {status, testing::internal::GetCapturedStderr()};
}

TEST(Recover, AtStartUpEndsWithNoResume) {
  Rig rig;
  // The phase was never set, so the missing file is reported as "No RESUME" and not under its own
  // text.
  const auto [status, error_text] = FatalEnd(rig, Failure(kFileNotFound));
  EXPECT_EQ(status, 255);
  EXPECT_NE(error_text.find("No RESUME"), std::string::npos) << error_text;
}

TEST(Recover, AFailureWhileRecoveringEndsWithItsOwnReport) {
  Rig rig;
  rig.s.phase = Phase::kPictureMenu;
  // Without this flag the same phase would recover silently, as the first test shows.
  rig.s.recovery_active = true;
  const auto [status, error_text] = FatalEnd(rig, Failure(kPathNotFound));
  EXPECT_EQ(status, 255);
  EXPECT_NE(error_text.find("Path not found"), std::string::npos) << error_text;
}

}  // namespace
