/*
 * Translates SDL key events into PC key presses. KeyDown tries the modifiers, the keys with a
 * fixed character, the Alt combinations and then the cursor and function keys, and the first match
 * sends the press. Other keys send nothing there and reach the program through TextInput, if they
 * give text. The two share drop_next_text_, which relies on SDL delivering a key's text after its
 * key-down event.
 */
#define SDL_MAIN_HANDLED
#include "frontend/sdl/key_mapping.h"

#include <SDL.h>

#include <optional>

#include "frontend/common/code_page_437.h"
#include "frontend/common/pc_keys.h"

namespace {

std::optional<uint8_t> CharacterKey(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return 13;
    case SDL_SCANCODE_ESCAPE:
      return 27;
    case SDL_SCANCODE_BACKSPACE:
      return 8;
    case SDL_SCANCODE_TAB:
      return 9;
    default:
      return std::nullopt;
  }
}

// The separate cursor keys, and the keypad's when Num Lock is off (with it on, the keypad
// types digits through text input).
std::optional<uint8_t> CursorScan(SDL_Scancode key, bool num_lock) {
  switch (key) {
    case SDL_SCANCODE_UP:
      return scan::kUp;
    case SDL_SCANCODE_DOWN:
      return scan::kDown;
    case SDL_SCANCODE_LEFT:
      return scan::kLeft;
    case SDL_SCANCODE_RIGHT:
      return scan::kRight;
    case SDL_SCANCODE_HOME:
      return scan::kHome;
    case SDL_SCANCODE_END:
      return scan::kEnd;
    case SDL_SCANCODE_PAGEUP:
      return scan::kPageUp;
    case SDL_SCANCODE_PAGEDOWN:
      return scan::kPageDown;
    case SDL_SCANCODE_INSERT:
      return scan::kInsert;
    case SDL_SCANCODE_DELETE:
      return scan::kDelete;
    default:
      break;
  }
  // With Num Lock on, these keys arrive as text, so a scan code here would make two presses of
  // one.
  if (num_lock) return std::nullopt;
  switch (key) {
    case SDL_SCANCODE_KP_8:
      return scan::kUp;
    case SDL_SCANCODE_KP_2:
      return scan::kDown;
    case SDL_SCANCODE_KP_4:
      return scan::kLeft;
    case SDL_SCANCODE_KP_6:
      return scan::kRight;
    case SDL_SCANCODE_KP_7:
      return scan::kHome;
    case SDL_SCANCODE_KP_1:
      return scan::kEnd;
    case SDL_SCANCODE_KP_9:
      return scan::kPageUp;
    case SDL_SCANCODE_KP_3:
      return scan::kPageDown;
    case SDL_SCANCODE_KP_0:
      return scan::kInsert;
    case SDL_SCANCODE_KP_PERIOD:
      return scan::kDelete;
    default:
      return std::nullopt;
  }
}

std::optional<uint8_t> FunctionScan(SDL_Scancode key) {
  // F1 to F10 are consecutive in both numberings, so F3 gives kF1 + 2; the PC codes of F11 and F12
  // lie apart.
  if (key >= SDL_SCANCODE_F1 && key <= SDL_SCANCODE_F10) return scan::kF1 + (key - SDL_SCANCODE_F1);
  if (key == SDL_SCANCODE_F11) return scan::kF11;
  if (key == SDL_SCANCODE_F12) return scan::kF12;
  return std::nullopt;
}

// Alt with a letter or a digit of the main block.
std::optional<uint8_t> AltScanOf(SDL_Scancode key) {
  if (key >= SDL_SCANCODE_A && key <= SDL_SCANCODE_Z) return AltScan('A' + (key - SDL_SCANCODE_A));
  if (key >= SDL_SCANCODE_1 && key <= SDL_SCANCODE_9) return AltScan('1' + (key - SDL_SCANCODE_1));
  // SDL places 0 after 9, where the sum above would give ':', so it has its own case.
  if (key == SDL_SCANCODE_0) return AltScan('0');
  return std::nullopt;
}

bool IsModifier(SDL_Scancode key) {
  switch (key) {
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
    case SDL_SCANCODE_LCTRL:
    case SDL_SCANCODE_RCTRL:
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
      return true;
    default:
      return false;
  }
}

}  // namespace

void KeyMapping::KeyDown(const SDL_KeyboardEvent& event, Keyboard& keyboard) {
  // An Alt press may bring no text at all. Without this reset the flag would then swallow the
  // character of a later key.
  drop_next_text_ = false;
  const SDL_Scancode key = event.keysym.scancode;
  const uint16_t mod = event.keysym.mod;
  if (IsModifier(key)) {
    // A modifier held down repeats; only its first event counts as a press.
    if (!event.repeat) keyboard.PressModifier();
    return;
  }
  if (const auto character = CharacterKey(key)) {
    keyboard.Press({.character = *character});
    return;
  }
  // Only the left Alt: the right one is AltGr on many layouts and types characters.
  if ((mod & KMOD_LALT) && !(mod & KMOD_CTRL)) {
    // Alt with a key other than a letter or digit falls through, so Alt+F3 sends the plain F3
    // code.
    if (const auto alt_scan = AltScanOf(key)) {
      keyboard.Press({.scan = *alt_scan});
      drop_next_text_ = true;
      return;
    }
  }
  auto scan_code = CursorScan(key, (mod & KMOD_NUM) != 0);
  if (!scan_code) scan_code = FunctionScan(key);
  if (scan_code) keyboard.Press({.scan = *scan_code});
}

void KeyMapping::TextInput(std::string_view utf8, Keyboard& keyboard) {
  if (drop_next_text_) {
    drop_next_text_ = false;
    return;
  }
  for (const char code : Utf8ToCodePage437(utf8)) {
    // The cast keeps the byte where char is signed: é is 130 in code page 437 but would read as
    // -126.
    keyboard.Press({.character = static_cast<uint8_t>(code)});
  }
}
