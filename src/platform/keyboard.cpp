/*
 * Queues key presses and counts empty takes in a row to tell when the program is waiting.
 */
#include "platform/keyboard.h"

void Keyboard::Press(KeyPress key) {
  buffer_.push_back(key);
  ++presses_;
}

void Keyboard::PressModifier() { ++presses_; }

std::optional<KeyPress> Keyboard::Take() {
  if (buffer_.empty()) {
    // The count stops at six, so endless polling cannot overflow it.
    if (!Waiting()) ++empty_takes_;
    return std::nullopt;
  }
  empty_takes_ = 0;
  KeyPress key = buffer_.front();
  buffer_.pop_front();
  return key;
}
