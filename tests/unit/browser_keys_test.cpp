/*
 * Sends browser keydown records through PressBrowserKey into a Keyboard and checks three results:
 * whether the key was taken, what Take then returns and how many presses were counted. The table
 * rows are either taken with one key buffered or refused with nothing buffered and nothing
 * counted. Modifiers pressed alone sit between the two and have their own test: they are taken and
 * counted but leave the buffer empty.
 */
#include "frontend/web/browser_keys.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Case {
  // key is the typed text or the key's name, code is the place on the keyboard. Rows that leave
  // out alt, ctrl, meta or repeat rely on the defaults of BrowserKey.
  BrowserKey event;
  std::optional<KeyPress> press;  // nullopt: nothing in the buffer
  // What PressBrowserKey returns; false leaves the event to the browser.
  bool taken;
};

TEST(BrowserKeys, MapsKeydownsToThePcKeys) {
  // ñ arrives as the two UTF-8 bytes C3 B1 and must come out as the single code 0xA4. With Alt the
  // position decides: key "a" at KeyQ gives scan code 0x10 and no character.
  const Case cases[] = {
      {{.key = "a", .code = "KeyA"}, KeyPress{.character = 'a'}, true},
      {{.key = "Z", .code = "KeyZ"}, KeyPress{.character = 'Z'}, true},
      {{.key = " ", .code = "Space"}, KeyPress{.character = ' '}, true},
      {{.key = "\xC3\xB1", .code = "Semicolon"}, KeyPress{.character = 0xA4}, true},  // ñ
      {{.key = "\xC2\xBF", .code = "Equal"}, KeyPress{.character = 0xA8}, true},      // ¿
      {{.key = "Enter", .code = "NumpadEnter"}, KeyPress{.character = 13}, true},
      {{.key = "Escape", .code = "Escape"}, KeyPress{.character = 27}, true},
      {{.key = "Backspace", .code = "Backspace"}, KeyPress{.character = 8}, true},
      {{.key = "Tab", .code = "Tab"}, KeyPress{.character = 9}, true},
      {{.key = "ArrowLeft", .code = "Numpad4"}, KeyPress{.scan = scan::kLeft}, true},
      {{.key = "ArrowUp", .code = "ArrowUp"}, KeyPress{.scan = scan::kUp}, true},
      {{.key = "PageDown", .code = "PageDown"}, KeyPress{.scan = scan::kPageDown}, true},
      {{.key = "Delete", .code = "NumpadDecimal"}, KeyPress{.scan = scan::kDelete}, true},
      {{.key = "F1", .code = "F1"}, KeyPress{.scan = scan::kF1}, true},
      {{.key = "F10", .code = "F10"}, KeyPress{.scan = 0x44}, true},
      {{.key = "F11", .code = "F11"}, KeyPress{.scan = scan::kF11}, true},
      {{.key = "F12", .code = "F12"}, KeyPress{.scan = scan::kF12}, true},
      // Alt+letter by the key's place, whatever the layout types there.
      {{.key = "a", .code = "KeyQ", .alt = true}, KeyPress{.scan = 0x10}, true},
      {{.key = "z", .code = "KeyZ", .alt = true}, KeyPress{.scan = 0x2C}, true},
      {{.key = "&", .code = "Digit1", .alt = true}, KeyPress{.scan = 0x78}, true},
      {{.key = "0", .code = "Digit0", .alt = true}, KeyPress{.scan = 0x81}, true},
      // What the PC did not have, and the browser's own shortcuts, stay the browser's.
      {{.key = "F4", .code = "F4", .alt = true}, std::nullopt, false},
      {{.key = "r", .code = "KeyR", .ctrl = true}, std::nullopt, false},
      {{.key = "@", .code = "KeyQ", .alt = true, .ctrl = true}, std::nullopt, false},  // AltGr
      {{.key = "c", .code = "KeyC", .meta = true}, std::nullopt, false},
      {{.key = "F13", .code = "F13"}, std::nullopt, false},
      {{.key = "\xE2\x82\xAC", .code = "KeyE"}, std::nullopt, false},  // € is not in the code page
      {{.key = "Dead", .code = "BracketLeft"}, std::nullopt, false},
      {{.key = "CapsLock", .code = "CapsLock"}, std::nullopt, false},
      {{.key = "Unidentified", .code = ""}, std::nullopt, false},
  };
  for (const Case& c : cases) {
    // A new Keyboard for each row, so that a key or a count left by one row cannot satisfy the
    // next.
    Keyboard keyboard;
    EXPECT_EQ(PressBrowserKey(c.event, keyboard), c.taken) << c.event.key;
    EXPECT_EQ(keyboard.Take(), c.press) << c.event.key;
    // Read after Take, so it counts presses made and not keys still waiting.
    EXPECT_EQ(keyboard.presses(), c.press ? 1u : 0u) << c.event.key;
  }
}

// A modifier alone is a press that ends a pause and leaves nothing; holding it down repeats
// nothing.
TEST(BrowserKeys, AModifierAloneIsOnePressWithoutAKey) {
  Keyboard keyboard;
  // Eight events in all, but the four repeats add nothing, so the count ends at 4.
  for (const char* name : {"Shift", "Control", "Alt", "AltGraph"}) {
    EXPECT_TRUE(PressBrowserKey({.key = name, .code = ""}, keyboard));
    EXPECT_TRUE(PressBrowserKey({.key = name, .code = "", .repeat = true}, keyboard));
  }
  EXPECT_EQ(keyboard.presses(), 4u);
  EXPECT_TRUE(keyboard.Empty());
}

}  // namespace
