#pragma once

#include <cstdint>

// A point of the 320 x 200 screen.
struct ScreenPoint {
  int x = 0;
  int y = 0;
  bool operator==(const ScreenPoint&) const = default;
};

// What one poll of the mouse tells: where the pointer is, whether the left button is held, and
// what happened since the poll before, so that a click between two polls is not lost.
struct MouseReport {
  ScreenPoint at;
  bool left_held = false;
  int left_presses = 0;
  ScreenPoint first_press_at;  // where the first of those presses was made
  int wheel_up = 0;
  int wheel_down = 0;
};

// The mouse as a program polls it: the host moves, presses and turns it; the program asks.
class Mouse {
 public:
  // Clamped to the screen, as a pointer never leaves it.
  void MoveTo(int x, int y);
  void PressLeft();
  void ReleaseLeft();
  // Positive notches turn the wheel up (away from the user), negative down.
  void TurnWheel(int notches);

  // The report, and the counts start again from 0.
  MouseReport Poll();
  // Every left press so far: a wait that a click ends looks for this to grow.
  uint64_t presses() const { return presses_; }

 private:
  MouseReport pending_;
  uint64_t presses_ = 0;
};
