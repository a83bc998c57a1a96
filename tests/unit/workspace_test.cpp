/*
 * Drives the screen where a frame is moved over a picture and sprites are cut, one pass at a time
 * on a fake machine. Rig paints a computed pattern and enters the workspace, and the checks work
 * out from the pattern and the frame's position what video memory must hold. Prompts are answered
 * from input queued at the fake host, so the order of queuing decides at which prompt a check
 * runs. Saves and loads are checked through files in a temporary folder and through failure codes.
 * The last test runs the real program from a script.
 */
#include "cutter/workspace.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "cutter/sprite_panel.h"
#include "failure_code.h"
#include "fake_host.h"
#include "formats/sprite_file.h"
#include "installation_folder.h"
#include "key_names.h"
#include "screen_checks.h"
#include "services/screen.h"
#include "temp_folder.h"

namespace {

// Neighbours differ by 7 across and 13 down, so a copy that is one pixel off shows. The sum wraps
// at 256.
uint8_t PictureColour(int x, int y) { return static_cast<uint8_t>(x * 7 + y * 13); }

struct Rig : FakeMachine {
  // The picture must be there before EnterWorkspace, which takes the frame's colour from pixel
  // (1,1). Tests that change that pixel or the start position call EnterWorkspace again.
  Rig() {
    SetGraphicsMode(m);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) m.vga.memory[y * 320 + x] = PictureColour(x, y);
    }
    // A 3 x 2 icon of the colours 1 to 6.
    s.icon[0] = 24;
    s.icon[1] = 2;
    s.icon[2] = 1 + 2 * 256;
    // Rows follow each other without padding: this element holds the last pixel of the first row
    // and the first pixel of the second.
    s.icon[3] = 3 + 4 * 256;
    s.icon[4] = 5 + 6 * 256;
    s.folders.sprites = folder.path().string() + "/";
    EnterWorkspace(w);
  }

  // One pass with `keys` waiting in the buffer; idle moments deliver nothing.
  void Pass(std::initializer_list<FakeKey> keys = {}) {
    for (const FakeKey& key : keys) m.keyboard.Press(key.press);
    // These idle moments queue up behind any answers the test gave before the call, so prompts get
    // the answers first.
    for (int i = 0; i < 8; ++i) host.Nothing();
    RunWorkspacePass(w);
    // What the pass did not use is dropped, so it cannot reach the next pass.
    host.groups.clear();
  }

  uint8_t At(int x, int y) const { return m.vga.memory[y * 320 + x]; }

  // w is built from s, and s from the base's m, so s must stay declared before w.
  TempFolder folder;
  CutterState s{m};
  Workspace w{s};
};

// The outline is a 52 x 42 border around the 50 x 40 pixels that are cut. With the frame at (0,0)
// it runs from (7,6) to (58,47), and the inside from (8,7) to (57,46). The frame's position may be
// negative while the outline is still on the screen.
bool OnOutline(int x, int y, int frame_x, int frame_y) {
  const int left = frame_x + 7, top = frame_y + 6, right = frame_x + 58, bottom = frame_y + 47;
  const bool in_columns = x >= left && x <= right;
  const bool in_rows = y >= top && y <= bottom;
  return (in_rows && (x == left || x == right)) || (in_columns && (y == top || y == bottom));
}

// Everything above the panel is the picture, except the outline where the frame stands now.
testing::AssertionResult ShowsPictureWithFrame(const Rig& rig) {
  // The panel starts at row 143. All of the picture above it is compared, so an outline left at an
  // earlier position fails as well.
  for (int y = 0; y < 143; ++y) {
    for (int x = 0; x < 320; ++x) {
      const int expected =
          OnOutline(x, y, rig.w.x, rig.w.y) ? rig.w.frame_colour : PictureColour(x, y);
      if (rig.At(x, y) != expected) {
        return testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is "
                                           << int{rig.At(x, y)} << ", not " << expected;
      }
    }
  }
  return testing::AssertionSuccess();
}

// The preview shows the 50 x 40 pixels inside the frame where it stands now, without the outline.
testing::AssertionResult PreviewShowsInside(const Rig& rig) {
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 50; ++x) {
      // With the frame at (0,0), preview pixel (5,150) must show picture pixel (8,7).
      const int expected = PictureColour(rig.w.x + 8 + x, rig.w.y + 7 + y);
      if (rig.At(5 + x, 150 + y) != expected) {
        return testing::AssertionFailure()
               << "preview pixel (" << 5 + x << ", " << 150 + y << ") is "
               << int{rig.At(5 + x, 150 + y)} << ", not " << expected;
      }
    }
  }
  return testing::AssertionSuccess();
}

// Both bounds are inclusive, and column 55 is left out because the preview's border stands there.
// The icon's place at (63,151) lies inside, so after a prompt the icon must be gone too.
testing::AssertionResult MessageAreaIsClear(const Rig& rig) {
  for (int y = 145; y <= 194; ++y) {
    for (int x = 56; x <= 316; ++x) {
      if (rig.At(x, y) != 0) return testing::AssertionFailure() << "(" << x << ", " << y << ")";
    }
  }
  return testing::AssertionSuccess();
}

TEST(Workspace, FirstPassShowsTheFrameThePreviewAndTheValues) {
  Rig rig;
  rig.Pass();

  EXPECT_EQ(rig.s.phase, Phase::kWorkspace);
  // Pixel (1,1) has the colour 7 + 13 = 20, so the frame is drawn in 25.
  EXPECT_EQ(rig.w.frame_colour, PictureColour(1, 1) + 5);
  EXPECT_TRUE(ShowsPictureWithFrame(rig));
  EXPECT_TRUE(PreviewShowsInside(rig));
  for (int x = 4; x <= 55; ++x) {
    EXPECT_EQ(rig.At(x, 149), 142);
    EXPECT_EQ(rig.At(x, 190), 142);
  }
  for (int y = 149; y <= 190; ++y) {
    EXPECT_EQ(rig.At(4, y), 142);
    EXPECT_EQ(rig.At(55, y), 142);
  }
  // A number that is not negative starts with a space where a minus would stand, and a space
  // follows it. These are the frame's x and y and the step, which starts at 2.
  EXPECT_TRUE(TextShows(rig.m, 20, 35, " 0 ", 15));
  EXPECT_TRUE(TextShows(rig.m, 21, 35, " 0 ", 15));
  EXPECT_TRUE(TextShows(rig.m, 23, 35, " 2 ", 15));
}

TEST(Workspace, ControlPanelHasItsFrameLegendDividersAndIcon) {
  Rig rig;
  rig.Pass();

  struct Probe {
    int x, y, colour;
  };
  // Where the frame's items meet, the later one shows.
  const Probe frame[] = {
      {0, 143, 140},   {319, 143, 140}, {0, 144, 139},   {0, 195, 139},   {0, 196, 140},
      {319, 196, 140}, {1, 144, 138},   {317, 170, 138}, {1, 195, 138},   {318, 144, 138},
      {318, 195, 138}, {319, 144, 140}, {319, 195, 140}, {100, 197, 0},   {319, 199, 0},
      {2, 170, 0},     {316, 146, 0},   {150, 196, 140}, {150, 143, 140}, {150, 144, 138},
  };
  for (const Probe& p : frame) EXPECT_EQ(rig.At(p.x, p.y), p.colour) << p.x << ", " << p.y;

  struct Text {
    int row, column, colour;
    const char* text;
  };
  const Text legend[] = {
      {20, 17, 141, "S"},   {21, 17, 141, "L"},      {20, 18, 138, "AVE"}, {21, 18, 138, "OAD"},
      {20, 23, 141, "V"},   {20, 24, 138, "=+V"},    {21, 23, 141, "v"},   {21, 24, 138, "=-V"},
      {23, 17, 141, "ESC"}, {23, 21, 138, "= MENU"}, {20, 31, 138, "X ="}, {21, 31, 138, "Y ="},
      {23, 31, 138, "V ="},
  };
  for (const Text& t : legend) EXPECT_TRUE(TextShows(rig.m, t.row, t.column, t.text, t.colour));

  // The two dividers mirror each other: 138 then 140 on the right, 140 then 138 on the left. The
  // rows just beyond 148 and 191 must be empty at the right one.
  for (int y = 148; y <= 191; ++y) {
    EXPECT_EQ(rig.At(222, y), 138);
    EXPECT_EQ(rig.At(223, y), 140);
    EXPECT_EQ(rig.At(112, y), 140);
    EXPECT_EQ(rig.At(113, y), 138);
  }
  EXPECT_EQ(rig.At(222, 147), 0);
  EXPECT_EQ(rig.At(222, 192), 0);

  const int icon[2][3] = {{1, 2, 3}, {4, 5, 6}};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(rig.At(63 + x, 151 + y), icon[y][x]);
  }
}

TEST(Workspace, FrameColourComesFromPixelOneOne) {
  // The frame is 5 above the picture's colour up to 249, which gives 254, and 5 below it from 250
  // on, which gives 245. The result therefore stays within a byte and differs from the pixel.
  const int cases[][2] = {{0, 5}, {249, 254}, {250, 245}, {255, 250}};
  for (const auto& [picture, frame] : cases) {
    Rig rig;
    rig.m.vga.memory[1 * 320 + 1] = static_cast<uint8_t>(picture);
    EnterWorkspace(rig.w);
    EXPECT_EQ(rig.w.frame_colour, frame) << picture;
  }
}

// A start position, one key pressed once in each of `presses` passes, and the position where the
// frame must then stand.
struct MoveCase {
  int step;
  FakeKey key;
  int start_x, start_y;
  int presses;
  int x, y;
};

class WorkspaceMoves : public testing::TestWithParam<MoveCase> {};

// The frame may stand at x from -7 to 260 and y from -6 to 95, which keeps the outline in columns
// 0 to 318 and rows 0 to 142, just above the panel.
TEST_P(WorkspaceMoves, StopBeforeTheirLimitAndRestoreThePicture) {
  const MoveCase& c = GetParam();
  Rig rig;
  rig.w.x = c.start_x;
  rig.w.y = c.start_y;
  EnterWorkspace(rig.w);
  rig.s.step = c.step;
  for (int i = 0; i < c.presses; ++i) rig.Pass({c.key});

  EXPECT_EQ(rig.w.x, c.x);
  EXPECT_EQ(rig.w.y, c.y);
  EXPECT_TRUE(ShowsPictureWithFrame(rig));
  EXPECT_TRUE(PreviewShowsInside(rig));
}

// A move that would pass a limit is not shortened but left out. From y = -2 a step of 5 up would
// give -7, so the frame stays at -2; with step 2, 47 presses down reach 94 and the 48th does
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Limits, WorkspaceMoves,
    testing::Values(MoveCase{2, kUpKey, 0, 0, 3, 0, -6}, MoveCase{2, kUpKey, 0, 0, 4, 0, -6},
                    MoveCase{5, kUpKey, 0, -2, 1, 0, -2}, MoveCase{1, kUpKey, 0, -5, 2, 0, -6},
                    MoveCase{2, kDownKey, 0, 0, 48, 0, 94}, MoveCase{1, kDownKey, 0, 0, 96, 0, 95},
                    MoveCase{5, kDownKey, 0, 0, 20, 0, 95},
                    MoveCase{1, kRightKey, 0, 0, 261, 260, 0},
                    MoveCase{2, kRightKey, 0, 0, 131, 260, 0},
                    MoveCase{5, kRightKey, 0, 0, 53, 260, 0}, MoveCase{1, kLeftKey, 0, 0, 8, -7, 0},
                    MoveCase{2, kLeftKey, 0, 0, 4, -6, 0}, MoveCase{5, kLeftKey, 0, 0, 2, -5, 0}));

struct WaitingCase {
  const char* name;
  std::vector<FakeKey> keys;
  int x, y, step;
};

// Each move takes the next key at once; only the tests after it in the pass can use that key.
TEST(Workspace, KeysWaitingTogetherActInTheOrderOfThePass) {
  // The keys are tested in the order up, down, left, right, then the step keys. After up has moved
  // y from 10 to 8, a waiting right is still ahead in the pass and acts. After right, a waiting up
  // is taken too, but its test has gone by, so it is lost.
  const WaitingCase cases[] = {
      {"two up arrows move once", {kUpKey, kUpKey}, 10, 8, 2},
      {"up arrow then V", {kUpKey, FakeKey::Char('V')}, 10, 8, 3},
      {"up then right", {kUpKey, kRightKey}, 12, 8, 2},
      {"right then up drops the up", {kRightKey, kUpKey}, 12, 10, 2},
      {"all four then v", {kUpKey, kDownKey, kLeftKey, kRightKey, FakeKey::Char('v')}, 10, 10, 1},
  };
  for (const WaitingCase& c : cases) {
    Rig rig;
    rig.w.x = 10;
    rig.w.y = 10;
    EnterWorkspace(rig.w);
    for (const FakeKey& key : c.keys) rig.m.keyboard.Press(key.press);
    rig.Pass();
    EXPECT_EQ(rig.w.x, c.x) << c.name;
    EXPECT_EQ(rig.w.y, c.y) << c.name;
    EXPECT_EQ(rig.s.step, c.step) << c.name;
    // A key that no later test could use must have left the buffer as well, or it would act in the
    // next pass.
    EXPECT_TRUE(rig.m.keyboard.Empty()) << c.name;
    EXPECT_TRUE(ShowsPictureWithFrame(rig)) << c.name;
    EXPECT_TRUE(PreviewShowsInside(rig)) << c.name;
  }
}

TEST(Workspace, StepKeysKeepTheirCaseAndRangeAndLettersDoNotMove) {
  struct Case {
    char key;
    int step_before, step_after;
  };
  // V raises the step up to 5 and v lowers it down to 1. H, P, K and M are the second bytes of the
  // PC's extended codes for the arrow keys, so as plain letters they must not be taken for arrows.
  const Case cases[] = {{'V', 5, 5}, {'V', 4, 5}, {'v', 1, 1}, {'v', 2, 1},
                        {'H', 2, 2}, {'P', 2, 2}, {'K', 2, 2}, {'M', 2, 2}};
  for (const Case& c : cases) {
    Rig rig;
    rig.w.x = 10;
    rig.w.y = 10;
    EnterWorkspace(rig.w);
    rig.s.step = c.step_before;
    rig.Pass({FakeKey::Char(c.key)});
    EXPECT_EQ(rig.s.step, c.step_after) << c.key;
    EXPECT_EQ(rig.w.x, 10) << c.key;
    EXPECT_EQ(rig.w.y, 10) << c.key;
  }
}

TEST(Workspace, ValuesShowTheNewPositionWithoutOldDigits) {
  Rig rig;
  rig.s.step = 5;
  // Two steps of 5 take x from 0 through 5 to 10, and the up arrow takes y to -5, which is still
  // within the limit of -6. The minus then stands in the place of the leading space.
  for (int i = 0; i < 2; ++i) rig.Pass({kRightKey});
  rig.Pass({kUpKey});
  rig.Pass();
  EXPECT_TRUE(TextShows(rig.m, 20, 35, " 10 ", 15));
  EXPECT_TRUE(TextShows(rig.m, 21, 35, "-5 ", 15));
  EXPECT_TRUE(TextShows(rig.m, 23, 35, " 5 ", 15));
}

TEST(Workspace, LeavePromptEndsOnlyOnTheAnswerS) {
  struct Case {
    const char* typed;
    bool ends;
  };
  // The first character of the answer decides, in either case: SX ends the run and XS does not.
  // The comma ends the entry without Enter and leaves an empty answer, which counts as no.
  const Case cases[] = {{"N\r", false}, {"\r", false}, {"s\r", true},
                        {"SX\r", true}, {",", false},  {"XS\r", false}};
  for (const Case& c : cases) {
    Rig rig;
    // Queued before the answer, so the check runs while the prompt waits. Character A8 is the
    // inverted question mark of code page 437.
    rig.host.AtIdle(
        [&rig] { EXPECT_TRUE(TextShows(rig.m, 21, 12, "\xA8VOLVER AL MENU (S/N)?", 139)); });
    rig.host.Type(c.typed);
    for (int i = 0; i < 8; ++i) rig.host.Nothing();
    rig.m.keyboard.Press(kEscapeKey);
    if (c.ends) {
      // A yes ends the program from inside the pass, so the call goes through EndStatus, which
      // hands back the exit status, and the screen must be in text mode again.
      EXPECT_EQ(EndStatus([&] { RunWorkspacePass(rig.w); }), 0) << c.typed;
      EXPECT_EQ(rig.m.vga.mode, Vga::Mode::kText) << c.typed;
    } else {
      RunWorkspacePass(rig.w);
      EXPECT_TRUE(MessageAreaIsClear(rig)) << c.typed;
    }
  }
}

TEST(Workspace, LeavePromptDropsFiveKeysAfterTheAnswer) {
  Rig rig;
  rig.m.keyboard.Press(kEscapeKey);
  rig.host.Type("N");
  // Enter, the five arrows and V arrive together. Were only four keys dropped, an up arrow would
  // move the frame to y = -2; were six dropped, V would be lost and the step would stay 2.
  rig.host.Keys({FakeKey::Char('\r'), kUpKey, kUpKey, kUpKey, kUpKey, kUpKey, FakeKey::Char('V')});
  rig.Pass();
  rig.Pass();
  EXPECT_EQ(rig.w.y, 0);
  EXPECT_EQ(rig.s.step, 3);
}

// The bytes a save of just the preview pixels (53,189) and (54,189) gives when they show the
// colours 200 and 17.
std::string TwoPixelFile() {
  // The last index 126 means 127 elements: the width of 2 * 8 bits, the height, 200 + 17 * 256 =
  // 4552 and 124 zeros.
  std::string text = " 126 \r\n 16  1  4552 ";
  for (int i = 0; i < 124; ++i) text += " 0 ";
  return text;
}

std::string FileText(const std::string& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  return {bytes.begin(), bytes.end()};
}

TEST(WorkspaceSave, KeepsTheRectangleTheEdgeValuesLeave) {
  Rig rig;
  // The preview pixels (53,189) and (54,189) show the frame's inside at (56,46) and (57,46).
  rig.m.vga.memory[46 * 320 + 56] = 200;
  rig.m.vga.memory[46 * 320 + 57] = 17;
  rig.host.Type("dos.spr\r");
  // Queued between the name and the edges, this looks at the panel when the name has been taken,
  // in capitals, and the right adjustment is being asked.
  rig.host.AtIdle([&rig] {
    EXPECT_TRUE(TextShows(rig.m, 20, 15, "Sprite: ", 140));
    EXPECT_TRUE(TextShows(rig.m, 21, 15, "Ej. NAVE.SPR", 140));
    EXPECT_TRUE(TextShows(rig.m, 20, 23, "DOS.SPR      ", 138));
    EXPECT_TRUE(TextShows(rig.m, 22, 15, "Ajuste dcha:   ", 140));
  });
  // The answers come in the order right, bottom, left, top. Enter alone means 0, so only the left
  // trim of 48 and the top trim of 39 cut anything.
  rig.host.Type("\r\r48\r39\r");
  rig.Pass({FakeKey::Char('s')});

  EXPECT_EQ(FileText(rig.folder / "DOS.SPR"), TwoPixelFile());
  EXPECT_TRUE(MessageAreaIsClear(rig));
}

TEST(WorkspaceSave, FiveEntersSaveTheWholePreview) {
  Rig rig;
  rig.host.Type("ALL.SPR\r\r\r\r\r");
  // The first Enter ends the name and the other four leave the edges at 0.
  rig.Pass({FakeKey::Char('S')});

  const std::vector<uint8_t> text = ReadBytes(rig.folder / "ALL.SPR");
  // A 50 x 40 block needs 2 + 2000 / 2 = 1002 elements, which must equal the preview's own. The
  // last index of 1043 adds 42 more, and those must be zeros.
  std::vector<int16_t> elements(1044);
  ParseSpriteText(text, elements);
  for (int i = 0; i < 1002; ++i) ASSERT_EQ(elements[i], rig.w.preview[i]) << i;
  for (int i = 1002; i < 1044; ++i) ASSERT_EQ(elements[i], 0) << i;
  EXPECT_EQ(FileText(rig.folder / "ALL.SPR").substr(0, 16), " 1043 \r\n 400  40");
}

TEST(WorkspaceSave, EmptyNameWritesNothing) {
  // Enter alone and the comma both leave the name empty, and the save then ends without asking for
  // the edges.
  for (const char* typed : {"\r", ","}) {
    Rig rig;
    rig.host.Type(typed);
    rig.Pass({FakeKey::Char('S')});
    EXPECT_TRUE(std::filesystem::is_empty(rig.folder.path())) << typed;
    EXPECT_TRUE(MessageAreaIsClear(rig)) << typed;
  }
}

TEST(WorkspaceSave, RefusesEdgesThatAreNotWholeNumbersOrLeaveThePreview) {
  // Right adjustment, bottom, left and top trim as typed.
  const std::vector<std::string> cases[] = {
      {"1", "", "", ""},   {"", "-1", "", ""}, {"", "", "50", ""}, {"", "20", "", "20"},
      {"1.5", "", "", ""}, {"-", "", "", ""},  {"", "", "4/", ""}, {"", "", "", "-1"},
  };
  for (const auto& edges : cases) {
    Rig rig;
    rig.host.Type("BAD.SPR\r");
    for (const std::string& edge : edges) rig.host.Type(edge + "\r");
    EXPECT_EQ(FailureCode([&] { rig.Pass({FakeKey::Char('S')}); }), kIllegalFunctionCall)
        << edges[0] << "|" << edges[1] << "|" << edges[2] << "|" << edges[3];
    // The failure leaves Pass before its own clearing of the queue, so the answers left over are
    // dropped here.
    rig.host.groups.clear();
    EXPECT_TRUE(std::filesystem::is_empty(rig.folder.path()));
  }
}

// The name field takes "/" and ".", so a name could name a file outside the sprite folder, the
// settings beside it among them.
TEST(WorkspaceSave, RefusesANameWithAFolderBeforeAskingTheEdges) {
  for (const char* typed : {"../RUTA.INF\r", "SUB/X.SPR\r"}) {
    Rig rig;
    // SUB has to exist, so that SUB/X.SPR is refused for its name and not because its folder is
    // missing.
    std::filesystem::create_directories(rig.folder.path() / "SPRITES" / "SUB");
    rig.s.folders.sprites = rig.folder / "SPRITES/";
    rig.host.Type(typed);
    EXPECT_EQ(FailureCode([&] { rig.Pass({FakeKey::Char('S')}); }), kBadFileName) << typed;
    EXPECT_FALSE(TextShows(rig.m, 22, 15, "Ajuste dcha:   ", 140)) << typed;
    EXPECT_FALSE(std::filesystem::exists(rig.folder / "RUTA.INF"));
    EXPECT_TRUE(std::filesystem::is_empty(rig.folder.path() / "SPRITES" / "SUB"));
  }
}

// A 2 x 1 sprite of the colours 200 and 17 in the sprite folder, and its name typed at the load.
void LoadTwoPixelSprite(Rig& rig) {
  // Commas separate the values as well as spaces do, and the last index is 2, so a file without
  // the zeros that a save adds must load too.
  WriteBytes(rig.folder / "DOS.SPR",
             {' ', '2', '\r', '\n', '1', '6', ',', '1', ',', '4', '5', '5', '2'});
  rig.host.Type("dos.spr\r");
}

TEST(WorkspaceLoad, ShowsTheSpriteUntilAKeyThatTheNextPassUses) {
  Rig rig;
  LoadTwoPixelSprite(rig);
  // The sprite stands to the right of the preview, its low byte 200 on the left, and is on the
  // screen only while the load waits for a key.
  rig.host.AtIdle([&rig] {
    EXPECT_EQ(rig.At(58, 150), 200);
    EXPECT_EQ(rig.At(59, 150), 17);
    EXPECT_TRUE(TextShows(rig.m, 22, 15, "Load:", 140));
    EXPECT_TRUE(TextShows(rig.m, 22, 21, "permite ver si has", 138));
    EXPECT_TRUE(TextShows(rig.m, 23, 15, "recortado bien el sprite", 138));
  });
  rig.host.Keys({kRightKey});
  rig.Pass({FakeKey::Char('l')});

  EXPECT_EQ(rig.w.loaded_sprite, (std::vector<int16_t>{16, 1, 4552}));
  EXPECT_EQ(rig.At(58, 150), 0);
  // The right arrow that ended the wait has not moved the frame yet. It stays in the buffer, and
  // the pass below uses it for a step of 2.
  EXPECT_EQ(rig.w.x, 0);
  rig.Pass();
  EXPECT_EQ(rig.w.x, 2);
}

// The click that ends the wait is used up: the frame stays where it was.
TEST(WorkspaceLoad, AClickEndsTheWaitAndIsDropped) {
  Rig rig;
  LoadTwoPixelSprite(rig);
  // The whole click happens in one idle moment while the load waits.
  rig.host.AtIdle([&rig] {
    rig.m.mouse.MoveTo(100, 60);
    rig.m.mouse.PressLeft();
    rig.m.mouse.ReleaseLeft();
  });
  rig.Pass({FakeKey::Char('l')});

  EXPECT_EQ(rig.At(58, 150), 0);
  rig.Pass();
  EXPECT_EQ(rig.w.x, 0);
  EXPECT_EQ(rig.w.y, 0);
  EXPECT_TRUE(ShowsPictureWithFrame(rig));
}

std::string Repeat(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

struct LoadFailureCase {
  const char* name;
  std::string text;  // empty: no file
  int code;
};

// A file that cannot be shown leaves the screen as it was.
TEST(WorkspaceLoad, FailsWithTheCodeOfWhatIsWrongAndDrawsNothing) {
  // The last index must cover the block: 4 x 4 pixels need 2 + 8 elements, but a last index of 2
  // gives three. A width of -8 counts as 65528 bits, far more than four elements hold. The 60 x 60
  // block is complete, but drawn from row 150 it would end at row 209, below the screen's last row
  // 199.
  const LoadFailureCase cases[] = {
      {"missing file", "", kFileNotFound},
      {"last index out of range", " 40000 \r\n 16  1  4552 ", kOverflow},
      {"negative last index", "-1 \r\n 16  1  4552 ", kSubscriptOutOfRange},
      {"no height", " 0 \r\n 8 ", kSubscriptOutOfRange},
      {"block larger than its elements", " 2 \r\n 32  4  1 ", kSubscriptOutOfRange},
      {"negative width reads as a huge one", " 3 \r\n-8  1  0  0 ", kSubscriptOutOfRange},
      {"file shorter than its last index", " 3 \r\n 16  1  4552 ", kInputPastEndOfFile},
      {"element out of range", " 2 \r\n 16  1  65536 ", kOverflow},
      {"width 0", " 2 \r\n 0  1  0 ", kIllegalFunctionCall},
      {"60 x 60 reaches row 209", " 1801 \r\n 480  60 " + Repeat(" 0 ", 1800),
       kIllegalFunctionCall},
  };
  for (const LoadFailureCase& c : cases) {
    Rig rig;
    const std::string path = rig.folder / "X.SPR";
    if (!c.text.empty()) WriteBytes(path, {c.text.begin(), c.text.end()});
    // A copy of the whole display, so that a sprite drawn in part before the failure is noticed.
    const Vga before = rig.m.vga;
    EXPECT_EQ(FailureCode([&] { LoadSpriteIntoPanel(rig.w, path); }), c.code) << c.name;
    EXPECT_TRUE(before.memory == rig.m.vga.memory) << c.name;
  }
}

// The comma key leaves an empty name, so the path is the bare sprite folder.
TEST(WorkspaceLoad, PathsThatCannotBeOpenedFailWithTheOpensCode) {
  const std::pair<const char*, int> cases[] = {{"NONE/X.SPR", kPathNotFound},
                                               {"", kPathFileAccessError}};
  for (const auto& [name, code] : cases) {
    Rig rig;
    const std::string path = rig.s.folders.sprites + name;
    EXPECT_EQ(FailureCode([&] { LoadSpriteIntoPanel(rig.w, path); }), code) << name;
  }
}

TEST(WorkspaceLoad, AFailedLoadDoesNotBlockTheNext) {
  Rig rig;
  const std::string short_file = rig.folder / "SHORT.SPR";
  const std::string good_file = rig.folder / "GOOD.SPR";
  // The last index 9 asks for ten elements and the file has one, so the load fails while channel 5
  // is open. The next load has to open that same channel again.
  WriteBytes(short_file, {'9', ' ', '1', '6'});
  // A 2 x 1 sprite whose only pixel element is 5: the left pixel has colour 5 and the high byte
  // gives the right one 0.
  WriteBytes(good_file, {'2', ' ', '1', '6', ' ', '1', ' ', '5'});
  EXPECT_THROW(LoadSpriteIntoPanel(rig.w, short_file), Failure);
  EXPECT_TRUE(rig.s.channels.IsOpen(5));

  LoadSpriteIntoPanel(rig.w, good_file);
  EXPECT_EQ(rig.At(58, 150), 5);
  EXPECT_EQ(rig.At(59, 150), 0);
  EXPECT_FALSE(rig.s.channels.IsOpen(5));
}

// The real programs in a demo installation: the SCI picture converted, a cut of it saved, then
// loaded back. The file holds the picture's pixels under the frame, and the load shows them.
TEST(WorkspaceSession, SavedCutLoadsBackIntoTheSamePixels) {
  const Installation install;
  const std::string bin = SPRCUT_BIN_DIR;
  // Three V take the step from 2 to 5. The two Enters after the one that ends the 5 leave the left
  // and top trims at 0. The dump is taken while the load shows the sprite; Escape then ends that
  // wait and, used by the next pass, opens the prompt that s answers.
  const std::string script =
      "type nave.sci\nkey enter\n"
      // Step 5; the frame to (10, 5).
      "key V V V right right down\n"
      // Ten columns off the right, five rows off the bottom: 40 x 35 pixels.
      "key S\ntype corte.spr\nkey enter\ntype -10\nkey enter\ntype 5\nkey enter enter enter\n"
      "key L\ntype corte.spr\nkey enter\ndump loaded.bin\nkey esc\ntype s\nkey enter\n";
  WriteBytes(install / "script.txt", {script.begin(), script.end()});
  const std::string run = "cd '" + install.path().string() + "' && '" + bin +
                          "/sprcut' --headless --script script.txt >/dev/null 2>&1";
  ASSERT_EQ(WEXITSTATUS(std::system(run.c_str())), 0);

  const std::vector<uint8_t> text = ReadBytes(install / "SPRITES/CORTE.SPR");
  ASSERT_FALSE(text.empty());
  std::vector<int16_t> block(SpriteLastIndex(40, 35) + 1);
  ParseSpriteText(text, block);
  ASSERT_EQ(block[0], 40 * 8);
  ASSERT_EQ(block[1], 35);
  const std::vector<uint8_t> picture = ReadBytes(install / "PICS/NAVE.DAT");
  const std::vector<uint8_t> loaded = ReadBytes(install / "loaded.bin");
  ASSERT_EQ(picture.size(), 64007u);
  ASSERT_GE(loaded.size(), 64000u);
  for (int row = 0; row < 35; ++row) {
    for (int column = 0; column < 40; ++column) {
      const int index = row * 40 + column;
      // Made unsigned first, because the shift of a negative element would keep its sign and give
      // a negative number instead of a colour from 128 to 255.
      const auto element = static_cast<uint16_t>(block[2 + index / 2]);
      const int saved = index % 2 == 0 ? element & 0xFF : element >> 8;
      // With the frame at (10,5) the cut starts at picture pixel (18,12). The pixels of NAVE.DAT
      // begin after 7 bytes, 320 to a row.
      ASSERT_EQ(saved, picture[7 + (12 + row) * 320 + 18 + column]) << column << ", " << row;
      // The dump begins with the screen's pixels, and the load draws its top left pixel at
      // (58,150).
      ASSERT_EQ(loaded[(150 + row) * 320 + 58 + column], saved) << column << ", " << row;
    }
  }
}

}  // namespace
