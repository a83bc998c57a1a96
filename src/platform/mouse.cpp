/*
 * Gathers host events into one pending report until Poll takes it.
 */
#include "platform/mouse.h"

#include <algorithm>

#include "platform/vga.h"

void Mouse::MoveTo(int x, int y) {
  pending_.at = {std::clamp(x, 0, Vga::kWidth - 1), std::clamp(y, 0, Vga::kHeight - 1)};
}

void Mouse::PressLeft() {
  // Repeated presses without a release count once.
  if (pending_.left_held) return;
  if (pending_.left_presses == 0) pending_.first_press_at = pending_.at;
  pending_.left_held = true;
  ++pending_.left_presses;
  ++presses_;
}

void Mouse::ReleaseLeft() { pending_.left_held = false; }

void Mouse::TurnWheel(int notches) {
  if (notches > 0) pending_.wheel_up += notches;
  // Subtracting a negative count adds: -2 raises wheel_down by 2.
  if (notches < 0) pending_.wheel_down -= notches;
}

MouseReport Mouse::Poll() {
  MouseReport report = pending_;
  // Position and held button carry over; first_press_at goes stale, so it means something only
  // when left_presses is above 0.
  pending_.left_presses = 0;
  pending_.wheel_up = 0;
  pending_.wheel_down = 0;
  return report;
}
