#pragma once

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/keyboard.h"
#include "platform/mouse.h"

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

// The mouse at one idle moment: moved to `to` when `moves`, then the left button pressed and/or
// released, then the wheel turned (positive notches up).
struct MouseStep {
  bool moves = false;
  ScreenPoint to;
  bool press = false;
  bool release = false;
  int wheel_notches = 0;
  bool operator==(const MouseStep&) const = default;
};

// What one idle moment of the program does, with the script line it came from.
struct Step {
  int line = 0;
  std::variant<PressStep, WaitStep, ShotStep, DumpStep, MouseStep> action;
};

// Reads a key script a line at a time, keeping only the line it is on, and turns it into steps,
// one per idle moment: `key a b` and `type ab` become one step per press, `burst a b` one step of
// both, `drag` one step for the press, one per pixel of the way and one for the release. Lines
// whose first non-blank character is '#' are comments; a '#' anywhere else is text or a key.
class ScriptReader {
 public:
  explicit ScriptReader(std::istream& text) : text_(text) {}

  // Makes `step` the next step of the script, reusing its storage, so that reading a long script
  // does not allocate per line. False at the end of the script, or at a line that is bad or
  // cannot be read: error_line() and error() then say which and why.
  bool Next(Step& step);
  int error_line() const { return error_line_; }  // 0 while every line read was good
  const std::string& error() const { return error_; }

 private:
  enum class Kind {
    kNone,
    kKey,
    kType,
    kBurst,
    kWait,
    kShot,
    kDump,
    kMouse,
    kClick,
    kDrag,
    kWheel
  };

  bool NextLine();
  bool Fail(std::string why);
  bool TakeKey(ScriptKey& key);
  bool KeyStep(Step& step);
  bool TypeStep(Step& step);
  bool LineStep(Step& step);
  bool MouseLineStep(Kind kind, Step& step);
  bool DragStep(Step& step);

  std::istream& text_;
  std::string line_;
  int line_number_ = 0;
  Kind kind_ = Kind::kNone;
  std::string_view rest_;  // what of the line has not become steps yet
  // A drag under way: from, to, and how many of its steps have been given.
  ScreenPoint drag_from_, drag_to_;
  int drag_steps_given_ = 0;
  int error_line_ = 0;
  std::string error_;
};

// The press a script key name stands for ("enter", "f11", "shift", "a"), or false when the name
// is unknown.
bool ParseKeyName(std::string_view name, ScriptKey& key);
