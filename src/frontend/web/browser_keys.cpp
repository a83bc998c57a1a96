#include "frontend/web/browser_keys.h"

#include <array>
#include <optional>
#include <string>
#include <utility>

#include "frontend/common/code_page_437.h"
#include "frontend/common/pc_keys.h"

namespace {

// The keys the PC had without a printable character, by the browser's names; the keypad's keys
// carry these names too while Num Lock is off.
std::optional<KeyPress> NamedKey(std::string_view key) {
  static constexpr std::array<std::pair<std::string_view, KeyPress>, 26> kKeys = {{
      {"Enter", {.character = 13}},         {"Escape", {.character = 27}},
      {"Backspace", {.character = 8}},      {"Tab", {.character = 9}},
      {"ArrowUp", {.scan = scan::kUp}},     {"ArrowDown", {.scan = scan::kDown}},
      {"ArrowLeft", {.scan = scan::kLeft}}, {"ArrowRight", {.scan = scan::kRight}},
      {"Home", {.scan = scan::kHome}},      {"End", {.scan = scan::kEnd}},
      {"PageUp", {.scan = scan::kPageUp}},  {"PageDown", {.scan = scan::kPageDown}},
      {"Insert", {.scan = scan::kInsert}},  {"Delete", {.scan = scan::kDelete}},
      {"F1", {.scan = scan::kF1}},          {"F2", {.scan = scan::kF1 + 1}},
      {"F3", {.scan = scan::kF1 + 2}},      {"F4", {.scan = scan::kF1 + 3}},
      {"F5", {.scan = scan::kF1 + 4}},      {"F6", {.scan = scan::kF1 + 5}},
      {"F7", {.scan = scan::kF1 + 6}},      {"F8", {.scan = scan::kF1 + 7}},
      {"F9", {.scan = scan::kF1 + 8}},      {"F10", {.scan = scan::kF1 + 9}},
      {"F11", {.scan = scan::kF11}},        {"F12", {.scan = scan::kF12}},
  }};
  for (const auto& [name, press] : kKeys) {
    if (name == key) return press;
  }
  return std::nullopt;
}

bool IsModifier(std::string_view key) {
  return key == "Shift" || key == "Control" || key == "Alt" || key == "AltGraph";
}

// "KeyQ" is 'Q', "Digit1" is '1'; other positions have no Alt scan code.
std::optional<uint8_t> AltScanAt(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key")) return AltScan(code[3]);
  if (code.size() == 6 && code.starts_with("Digit")) return AltScan(code[5]);
  return std::nullopt;
}

}  // namespace

bool PressBrowserKey(const BrowserKey& event, Keyboard& keyboard) {
  if (IsModifier(event.key)) {
    if (!event.repeat) keyboard.PressModifier();
    return true;
  }
  if (event.ctrl || event.meta) return false;
  if (event.alt) {
    const std::optional<uint8_t> alt_scan = AltScanAt(event.code);
    if (alt_scan) keyboard.Press({.scan = *alt_scan});
    return alt_scan.has_value();
  }
  if (const std::optional<KeyPress> named = NamedKey(event.key)) {
    keyboard.Press(*named);
    return true;
  }
  // A printable key's name is its character; every longer name ("Dead", "CapsLock") is left.
  const std::string codes = Utf8ToCodePage437(event.key);
  if (codes.size() != 1) return false;
  keyboard.Press({.character = static_cast<uint8_t>(codes[0])});
  return true;
}
