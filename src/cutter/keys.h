#pragma once

#include <string>

#include "platform/keyboard.h"

// The texts that PollKey gives for the keys the cutter acts on: one character, or byte 0 and the
// scan code.
inline const std::string kUpKey{'\0', static_cast<char>(scan::kUp)};
inline const std::string kDownKey{'\0', static_cast<char>(scan::kDown)};
inline const std::string kLeftKey{'\0', static_cast<char>(scan::kLeft)};
inline const std::string kRightKey{'\0', static_cast<char>(scan::kRight)};
inline const std::string kEscapeKey("\x1B");
inline const std::string kBackspaceKey("\b");
