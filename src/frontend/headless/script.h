#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/keyboard.h"

// One press of a script: a key with its character or scan code, or a modifier alone (Shift,
// Ctrl, Alt), which ends a pause but leaves nothing in the buffer.
struct ScriptKey {
  KeyPress press;
  bool modifier = false;
  bool operator==(const ScriptKey&) const = default;
};

// Presses that enter the type-ahead buffer together in one idle moment.
struct PressStep {
  std::vector<ScriptKey> keys;
  bool operator==(const PressStep&) const = default;
};
struct WaitStep {
  int64_t duration_us = 0;
  bool operator==(const WaitStep&) const = default;
};
struct ShotStep {
  std::string path;
  bool operator==(const ShotStep&) const = default;
};
struct DumpStep {
  std::string path;
  bool operator==(const DumpStep&) const = default;
};

// What one idle moment of the program does, with the script line it came from.
struct Step {
  int line = 0;
  std::variant<PressStep, WaitStep, ShotStep, DumpStep> action;
};

// Either the steps of a script or why it is bad, with the line that is.
struct ParsedScript {
  std::vector<Step> steps;
  int error_line = 0;  // 0 when the script is good
  std::string error;
};

// Turns a key script into steps, one per idle moment: `key a b` and `type ab` become one step
// per press, `burst a b` one step of both. Lines whose first non-blank character is '#' are
// comments; a '#' anywhere else is text or a key.
ParsedScript ParseScript(std::string_view text);

// The press a script key name stands for ("enter", "f11", "shift", "a"), or false when the name
// is unknown.
bool ParseKeyName(std::string_view name, ScriptKey& key);
