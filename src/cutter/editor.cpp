/*
 * Edits one line of text by polling keys: each turn draws the cursor mark, polls one key, redraws
 * the field over the mark and then acts on the key. The field keeps exactly the requested length,
 * and position counts its cells from 1. Enter and the comma also leave their result in
 * CutterState, which is how the menu tells an entered name from a switch of mode.
 */
#include "cutter/editor.h"

#include "cutter/keys.h"
#include "platform/letter_case.h"
#include "services/screen.h"

namespace {

constexpr char kCursorMark[] = "\xDC";
constexpr char kEnter = 13;

bool IsLetterClass(char c) { return (c >= 'A' && c <= 'Z') || c == ' '; }
bool IsNumberClass(char c) { return c >= '-' && c <= '9'; }

bool IsAccepted(char c, CharacterClass character_class) {
  return IsNumberClass(c) ||
         (character_class == CharacterClass::kLettersAndNumbers && IsLetterClass(c));
}

void RefuseMove(Machine& m) { PlayTone(m, 100, 2); }

}  // namespace

std::string EditLine(CutterState& s, int length, CharacterClass character_class,
                     std::string_view starting_text) {
  Machine& m = s.machine;
  std::string field = (std::string(starting_text) + std::string(length, ' ')).substr(0, length);
  const int row = TextRow(m);
  const int column = TextColumn(m);
  Locate(m, row, column);
  PrintText(m, std::string(length, ' '), true);
  int position = 1;

  for (;;) {
    Locate(m, row, column + position - 1);
    PrintText(m, kCursorMark, true);
    const std::string key = PollKey(m);
    Locate(m, row, column);
    PrintText(m, field, true);

    if (key == kEscapeKey) EndProgram(m);
    if (key == ",") {
      if (s.menu_mode == MenuMode::kSciPicture) {
        s.menu_mode = MenuMode::kPaletteAndImage;
        return "";
      }
      if (s.menu_mode == MenuMode::kPaletteAndImage) {
        s.menu_mode = MenuMode::kSciPicture;
        s.name_accepted = NameAccepted::kNo;
        return "";
      }
    }
    if (key.empty()) continue;

    const bool backspace = key == kBackspaceKey;
    if (key == kRightKey) {
      if (position < length) {
        ++position;
      } else {
        RefuseMove(m);
      }
    } else if (key == kLeftKey || backspace) {
      if (position > 1) {
        --position;
        if (backspace) {
          // The blank added at the end keeps the length: "ABC  " with position 3 loses its B and
          // becomes "AC   " with position 2.
          field.erase(position - 1, 1);
          field.push_back(' ');
        }
      } else {
        RefuseMove(m);
      }
    }

    // Two-byte keys class by their leading 0, so none of them is ever stored.
    const char key_character = dos::AsciiUpper(key[0]);
    // The last cell takes no character, so a field of 13 holds at most 12 typed ones and a field
    // of 2 just one.
    if (position < length && IsAccepted(key_character, character_class)) {
      PlayTone(m, 200, 0.2f);
      field[position - 1] = key_character;
      ++position;
    }
    if (key_character == kEnter) {
      s.name_accepted = NameAccepted::kYes;
      return field;
    }
  }
}

// For an all-blank field find_last_not_of gives npos, and adding 1 wraps to 0, so the result is
// empty.
std::string TypedText(std::string_view field) {
  return std::string(field.substr(0, field.find_last_not_of(' ') + 1));
}
