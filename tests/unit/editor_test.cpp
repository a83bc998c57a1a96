/*
 * Runs EditLine, the one-line input field, with scripted keys on a fake machine and checks the
 * returned text, the tones, the menu state and the screen. Press only queues keys, so it comes
 * before Edit, which runs until Enter, comma or Escape. Keys without a character travel in the key
 * strings as control characters, which KeyFor turns back into key events. Drawing is checked by
 * printing the expected result on a ReferenceScreen and comparing the two screens.
 */
#include "cutter/editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "failure_code.h"
#include "fake_host.h"
#include "key_names.h"
#include "screen_checks.h"
#include "services/screen.h"

namespace {

// Keys without a character code, each as one character of a key sequence below.
const std::string kLeft = "\x01";
const std::string kRight = "\x02";
const std::string kUp = "\x03";
const std::string kDown = "\x04";
const std::string kF1 = "\x05";
// Backspace and Enter have character codes of their own, 8 and 13, so KeyFor passes them on
// through its default branch.
const std::string kBackspace = "\b";
const std::string kEnter = "\r";

FakeKey KeyFor(char c) {
  switch (c) {
    case '\x01':
      return kLeftKey;
    case '\x02':
      return kRightKey;
    case '\x03':
      return kUpKey;
    case '\x04':
      return kDownKey;
    case '\x05':
      return FakeKey::Scan(scan::kF1);
    default:
      return FakeKey::Char(c);
  }
}

struct Rig : FakeMachine {
  Rig() { SetGraphicsMode(m); }
  // One key per idle moment, as a user types.
  void Press(const std::string& keys) {
    for (char c : keys) host.groups.push_back({{KeyFor(c)}, nullptr});
  }
  std::string Edit(int length, CharacterClass character_class = CharacterClass::kLettersAndNumbers,
                   std::string_view start = "") {
    // The field starts at row 10, column 15; the drawing tests print their expected text at the
    // same place.
    Locate(m, 10, 15);
    return EditLine(s, length, character_class, start);
  }
  std::vector<int> ToneFrequencies() const {
    std::vector<int> frequencies;
    for (const Tone& tone : host.tones) frequencies.push_back(tone.frequency);
    return frequencies;
  }

  // Built from the base's m, which is ready by then because bases are constructed before members.
  CutterState s{m};
};

// A screen drawn the plain way, to compare the editor's drawing with.
struct ReferenceScreen : FakeMachine {
  ReferenceScreen() { SetGraphicsMode(m); }
  void Print(int row, int column, int colour, std::string_view text) {
    SetTextColour(m, colour);
    Locate(m, row, column);
    PrintText(m, text, false);
  }
};

// A stored character sounds kAccept; Left, Right or Backspace that cannot move sounds kRefuse.
// Moves that succeed, ignored keys, Enter and a letter typed at the last position are silent.
const int kAccept = 200;
const int kRefuse = 100;

constexpr CharacterClass kAll = CharacterClass::kLettersAndNumbers;
constexpr CharacterClass kDigits = CharacterClass::kNumbers;
constexpr MenuMode kSci = MenuMode::kSciPicture;
constexpr MenuMode kPair = MenuMode::kPaletteAndImage;
constexpr NameAccepted kNo = NameAccepted::kNo;
constexpr NameAccepted kYes = NameAccepted::kYes;

struct TypingCase {
  const char* what;
  // Counts the last position, which takes no typed character: a length of 13 holds 12 typed
  // letters. The result is padded with spaces to this length.
  int length;
  CharacterClass character_class;
  std::string start;
  std::string keys;
  std::string result;
  std::vector<int> tones;
};

class EditLineTyping : public testing::TestWithParam<TypingCase> {};

TEST_P(EditLineTyping, ReturnsTheWholeFieldOnEnter) {
  const TypingCase& c = GetParam();
  Rig rig;
  rig.Press(c.keys);
  EXPECT_EQ(rig.Edit(c.length, c.character_class, c.start), c.result);
  EXPECT_EQ(rig.ToneFrequencies(), c.tones);
  EXPECT_EQ(rig.s.name_accepted, NameAccepted::kYes);
  EXPECT_EQ(rig.s.menu_mode, MenuMode::kSciPicture);
}

const std::vector<int> Accepts(int count) { return std::vector<int>(count, kAccept); }

// Two cases traced: after abc the position is 4, two Lefts bring it to 2, Backspace removes A and
// moves to 1, and z overwrites B, giving ZC. Thirteen Rights make 12 moves and one refusal at
// position 13, where a is dropped; Left then puts X at position 12.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditLineTyping,
    testing::Values(
        TypingCase{"lower case is stored upper case", 13, kAll, "", "nave.spr" + kEnter,
                   "NAVE.SPR     ", Accepts(8)},
        TypingCase{"the last position takes no character", 13, kAll, "", "abcdefghijklm" + kEnter,
                   "ABCDEFGHIJKL ", Accepts(12)},
        TypingCase{"answer field takes one letter", 2, kAll, "", "sn" + kEnter, "S ", Accepts(1)},
        TypingCase{"nothing typed", 13, kAll, "", kEnter, std::string(13, ' '), {}},
        TypingCase{"typing overwrites after Left", 13, kAll, "",
                   "abc" + kLeft + kLeft + "xy" + kEnter, "AXY          ", Accepts(5)},
        TypingCase{"Backspace removes the character before", 13, kAll, "",
                   "abc" + kBackspace + "z" + kEnter, "ABZ          ", Accepts(4)},
        TypingCase{"Backspace closes up the rest", 13, kAll, "",
                   "abc" + kLeft + kLeft + kBackspace + "z" + kEnter, "ZC           ", Accepts(4)},
        TypingCase{"Left and Backspace refused at the start",
                   13,
                   kAll,
                   "",
                   kBackspace + kLeft + "a" + kEnter,
                   "A            ",
                   {kRefuse, kRefuse, kAccept}},
        TypingCase{"Right reaches the last position and is refused there",
                   13,
                   kAll,
                   "",
                   std::string(13, kRight[0]) + "a" + kLeft + "x" + kEnter,
                   "           X ",
                   {kRefuse, kAccept}},
        TypingCase{"other keys are ignored in silence", 13, kAll, "",
                   "*_:@[" + kF1 + kUp + kDown + "\t" + "a" + kEnter, "A            ", Accepts(1)},
        TypingCase{"the numbers class takes only -./0-9", 13, kDigits, "", "ab 1-./9" + kEnter,
                   "1-./9        ", Accepts(5)},
        TypingCase{"a short starting text is padded, the position is 1", 5, kAll, "AB",
                   "x" + kEnter, "XB   ", Accepts(1)},
        TypingCase{"a long starting text is cut", 5, kAll, "ABCDEFG", kEnter, "ABCDE", {}}),
    [](const testing::TestParamInfo<TypingCase>& info) { return std::to_string(info.index); });

TEST(EditLine, TonesHaveTheirLengths) {
  Rig rig;
  // The first Left moves from position 2 to 1 in silence and the second is refused, which leaves
  // two tones.
  rig.Press("a" + kLeft + kLeft + kEnter);
  rig.Edit(13);
  ASSERT_EQ(rig.host.tones.size(), 2u);
  // Both lengths fit 22 units to a tick: 0.2 tick is 4.4, cut to 4, and 2 ticks are 44.
  EXPECT_EQ(rig.host.tones[0].units, 4);   // 0.2 tick
  EXPECT_EQ(rig.host.tones[1].units, 44);  // 2 ticks
}

struct CommaCase {
  MenuMode mode_before;
  NameAccepted flag_before;
  MenuMode mode_after;
  NameAccepted flag_after;
};

class EditLineComma : public testing::TestWithParam<CommaCase> {};

TEST_P(EditLineComma, SwitchesTheMenuModeAndLeavesTheTypedText) {
  const CommaCase& c = GetParam();
  Rig rig;
  rig.s.menu_mode = c.mode_before;
  rig.s.name_accepted = c.flag_before;
  rig.Press("ab,");
  // Comma returns an empty string, which a caller can tell from Enter, whose result fills the
  // whole field.
  EXPECT_EQ(rig.Edit(13), "");
  EXPECT_EQ(rig.s.menu_mode, c.mode_after);
  EXPECT_EQ(rig.s.name_accepted, c.flag_after);

  ReferenceScreen expected;
  // On a black screen erased cells look untouched, so this also proves that the position mark is
  // gone.
  expected.Print(10, 15, 15, "AB");
  EXPECT_TRUE(SameScreen(rig.m, expected.m));
}

// Leaving the pair mode resets the flag to kNo; leaving the SCI mode keeps it as it was.
INSTANTIATE_TEST_SUITE_P(Modes, EditLineComma,
                         testing::Values(CommaCase{kSci, kNo, kPair, kNo},
                                         CommaCase{kSci, kYes, kPair, kYes},
                                         CommaCase{kPair, kYes, kSci, kNo}));

TEST(EditLine, EscapeEndsTheProgram) {
  Rig rig;
  rig.Press("ab\x1b");
  // Escape does not cancel the field; it ends the program with status 0.
  EXPECT_EQ(EndStatus([&] { rig.Edit(2); }), 0);
}

TEST(EditLine, DrawsTheFieldWithItsMarkAndLeavesTheCursorBelow) {
  Rig rig;
  // The grey ground makes the field's blank cells visible; on black a missing one would go
  // unnoticed.
  DrawLine(rig.m, 0, 0, 319, 199, 7, Shape::kFilled);
  SetTextColour(rig.m, 138);
  rig.Press("ab");
  // While the editor waits for the third key, the mark stands in the cell of position 3.
  rig.host.AtIdle([&] {
    ReferenceScreen expected;
    DrawLine(expected.m, 0, 0, 319, 199, 7, Shape::kFilled);
    expected.Print(10, 15, 138, "AB" + std::string(11, ' '));
    // Column 17 is position 3: 15 + 3 - 1. The half block is printed over the blank there.
    expected.Print(10, 17, 138, "\xDC");
    EXPECT_TRUE(SameScreen(rig.m, expected.m));
  });
  // Queued after the check, so Enter arrives once the mark has been compared.
  rig.Press(kEnter);
  rig.Edit(13);

  ReferenceScreen expected;
  DrawLine(expected.m, 0, 0, 319, 199, 7, Shape::kFilled);
  // The mark's cell must be blank again once Enter has ended the editing.
  expected.Print(10, 15, 138, "AB" + std::string(11, ' '));
  EXPECT_TRUE(SameScreen(rig.m, expected.m));
  EXPECT_EQ(TextRow(rig.m), 11);
  EXPECT_EQ(TextColumn(rig.m), 1);
}

}  // namespace
