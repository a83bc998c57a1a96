#pragma once

#include <cstdint>
#include <deque>
#include <optional>

// One entry of the type-ahead buffer: a character code, or 0 and a scan code.
struct KeyPress {
  uint8_t character = 0;
  uint8_t scan = 0;
  bool operator==(const KeyPress&) const = default;
};

// PC scan codes of the keys without a character code.
namespace scan {
constexpr uint8_t kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D;
constexpr uint8_t kHome = 0x47, kEnd = 0x4F, kPageUp = 0x49, kPageDown = 0x51;
constexpr uint8_t kInsert = 0x52, kDelete = 0x53;
constexpr uint8_t kF1 = 0x3B;  // F1 to F10 are 0x3B to 0x44
constexpr uint8_t kF11 = 0x85, kF12 = 0x86;
}  // namespace scan

// The keyboard's type-ahead buffer. Every press counts, also a modifier alone, which ends a
// pause but leaves nothing in the buffer.
class Keyboard {
 public:
  static constexpr int kEmptyTakesWhenWaiting = 6;

  void Press(KeyPress key);
  // Shift, Ctrl or Alt alone.
  void PressModifier();
  // The oldest key, removed from the buffer.
  std::optional<KeyPress> Take();
  // Whether the program waits for a key: its last six takes found the buffer empty. Fewer empty
  // takes in a row are its own quick drains, which no typist on a real PC could hit.
  bool Waiting() const { return empty_takes_ >= kEmptyTakesWhenWaiting; }
  bool Empty() const { return buffer_.empty(); }
  void Clear() { buffer_.clear(); }
  // Every press so far, modifiers included: a pause ends when this grows.
  uint64_t presses() const { return presses_; }

 private:
  std::deque<KeyPress> buffer_;
  uint64_t presses_ = 0;
  int empty_takes_ = 0;  // in a row, up to the last take that found a key
};
