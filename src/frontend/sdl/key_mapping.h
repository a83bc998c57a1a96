#pragma once

#include <cstdint>
#include <string_view>

#include "platform/keyboard.h"

struct SDL_KeyboardEvent;

// Turns the host's keyboard events into presses of the PC keyboard. Characters come from text
// input, so the user's layout decides them; the keys without a character code come from
// key-down events as byte 0 and the PC scan code. Keys the PC did not have are ignored.
class KeyMapping {
 public:
  // Keys without a character code, the few with one that give no text (Enter, Escape,
  // Backspace, Tab), and Shift, Ctrl or Alt alone, which end a pause and leave nothing.
  void KeyDown(const SDL_KeyboardEvent& event, Keyboard& keyboard);
  // Each character the code page has, as its code page 437 byte.
  void TextInput(std::string_view utf8, Keyboard& keyboard);

 private:
  // Alt+letter is a scan code of its own; the text that the host may send for the same key
  // press must not add the letter as well.
  bool drop_next_text_ = false;
};
