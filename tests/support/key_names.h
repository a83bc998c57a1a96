#pragma once

#include "platform/keyboard.h"

// The keys the tests press, as the keyboard puts them into the type-ahead buffer.
constexpr KeyPress kEnterKey{13, 0};
constexpr KeyPress kEscapeKey{27, 0};
constexpr KeyPress kBackspaceKey{8, 0};
constexpr KeyPress kCommaKey{',', 0};
constexpr KeyPress kUpKey{0, scan::kUp};
constexpr KeyPress kDownKey{0, scan::kDown};
constexpr KeyPress kLeftKey{0, scan::kLeft};
constexpr KeyPress kRightKey{0, scan::kRight};
