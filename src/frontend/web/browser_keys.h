#pragma once

#include <string_view>

#include "platform/keyboard.h"

// A keydown event of the browser: `key` is what the key means on the user's layout ("a", "é",
// "ArrowUp", "F5", "Shift"), `code` the key's position ("KeyA", "Digit1").
struct BrowserKey {
  std::string_view key;
  std::string_view code;
  bool alt = false;
  bool ctrl = false;
  bool meta = false;
  bool repeat = false;
};

// Presses the PC key that a keydown means: a character of code page 437 as its code; Enter,
// Escape, Backspace and Tab as theirs; cursor and function keys as byte 0 and the PC scan code;
// Alt with a letter or digit as its Alt scan code (by position, as on a PC); Shift, Ctrl or Alt
// alone as a modifier press. Keys the PC did not have, and those held with Ctrl or the system
// key, are left to the browser. Returns whether the program took the key, so that the page keeps
// the browser from acting on it too.
bool PressBrowserKey(const BrowserKey& event, Keyboard& keyboard);
