/*
 * Turns script text into steps, handed out one per call of Next. A key, type or drag line gives
 * several steps, so kind_, rest_ and the drag fields remember between calls how far the line has
 * got; NextLine reads on only when it is used up. The other lines give a single step through
 * LineStep. The first bad line is recorded by Fail, after which Next returns false for good. rest_
 * is a view into line_, so it holds only until the next line is read.
 */
#include "frontend/headless/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "platform/speaker.h"

namespace {

// The press pairs a character code with a scan code; in the table below one of the two is 0 in
// each entry.
struct NamedKey {
  std::string_view name;
  KeyPress press;
};

// The space bar needs a name because blanks part the names on a line; a comma can also be given as
// the bare character.
constexpr NamedKey kNamedKeys[] = {
    {"enter", {13, 0}},           {"esc", {27, 0}},
    {"backspace", {8, 0}},        {"tab", {9, 0}},
    {"space", {32, 0}},           {"comma", {44, 0}},
    {"left", {0, scan::kLeft}},   {"right", {0, scan::kRight}},
    {"up", {0, scan::kUp}},       {"down", {0, scan::kDown}},
    {"home", {0, scan::kHome}},   {"end", {0, scan::kEnd}},
    {"pgup", {0, scan::kPageUp}}, {"pgdn", {0, scan::kPageDown}},
    {"ins", {0, scan::kInsert}},  {"del", {0, scan::kDelete}},
    {"f11", {0, scan::kF11}},     {"f12", {0, scan::kF12}},
};

// Far longer than any step needs; the bound keeps a script that is no text (a stream of zeros
// without a line end) from costing memory without end.
constexpr size_t kLongestLine = size_t{1} << 20;

// After kTooLong the rest of the line is still unread, so reading cannot simply go on from there.
enum class LineRead { kLine, kEnd, kTooLong };

// The next line of `text` into `line`, without its line feed.
LineRead ReadLine(std::istream& text, std::string& line) {
  line.clear();
  // Taking bytes from the buffer itself leaves the stream's own end and fail flags unchanged.
  std::streambuf& buffer = *text.rdbuf();
  for (int c = buffer.sbumpc(); c != std::char_traits<char>::eof(); c = buffer.sbumpc()) {
    if (c == '\n') return LineRead::kLine;
    // Checked after the line feed test, so a line of exactly kLongestLine characters still passes.
    if (line.size() == kLongestLine) return LineRead::kTooLong;
    line.push_back(static_cast<char>(c));
  }
  // A last line without a line feed still counts, while a text that ends in one gives no extra
  // empty line.
  return line.empty() ? LineRead::kEnd : LineRead::kLine;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsPrintable(char c) { return c >= 32 && c <= 126; }

std::string_view WithoutLeadingBlanks(std::string_view text) {
  size_t first = 0;
  while (first < text.size() && IsBlank(text[first])) ++first;
  return text.substr(first);
}

// Takes the first word off `text`; empty when there is none.
std::string_view TakeWord(std::string_view& text) {
  // The word is a view into the caller's text, and the blank after it stays at the front of what
  // is left.
  text = WithoutLeadingBlanks(text);
  size_t end = 0;
  while (end < text.size() && !IsBlank(text[end])) ++end;
  const std::string_view word = text.substr(0, end);
  text.remove_prefix(end);
  return word;
}

// "18t", "500ms", "2s" in microseconds; false for anything else.
bool ParseDuration(std::string_view text, int64_t& duration_us) {
  int64_t count = 0;
  // Parsing stops at the first character that is no digit, and the unit is what remains: "500ms"
  // gives 500 and "ms".
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (error != std::errc() || end == text.data() || count < 0) return false;
  // A bound that keeps every unit well inside 64 bits of microseconds.
  if (count > 1'000'000'000) return false;
  const std::string_view unit(end, text.data() + text.size() - end);
  if (unit == "t") {
    // The whole product is rounded once, so the rounding error does not grow with the number of
    // ticks.
    duration_us = std::llround(static_cast<double>(count) * kTickUs);
  } else if (unit == "ms") {
    duration_us = count * 1000;
  } else if (unit == "s") {
    duration_us = count * 1'000'000;
  } else {
    return false;
  }
  return true;
}

// The step's action as a `Kind`, keeping the storage it has when it already is one.
template <typename Kind>
Kind& Become(Step& step) {
  // A step that already is a `Kind` keeps its old values, so callers must overwrite or clear
  // whatever the new step should not inherit.
  if (!std::holds_alternative<Kind>(step.action)) step.action.template emplace<Kind>();
  return std::get<Kind>(step.action);
}

// "X Y" pairs of screen points; false unless exactly `count` points on the screen follow.
bool ParsePoints(std::string_view text, ScreenPoint* points, int count) {
  // Even turns read an X up to 319, odd ones a Y up to 199. Points are stored as they are read, so
  // a failure may leave the first ones changed.
  for (int i = 0; i < count * 2; ++i) {
    const std::string_view word = TakeWord(text);
    int value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    const int limit = i % 2 == 0 ? 319 : 199;
    // The number must fill its word: "10x" stops short of the end and is refused.
    if (word.empty() || error != std::errc() || end != word.data() + word.size() || value < 0 ||
        value > limit) {
      return false;
    }
    (i % 2 == 0 ? points[i / 2].x : points[i / 2].y) = value;
  }
  return TakeWord(text).empty();
}

// The point `done` one-pixel steps along the straight way from `from` to `to`, of `steps` in all.
ScreenPoint PointOnTheWay(ScreenPoint from, ScreenPoint to, int done, int steps) {
  // Without this a way of no length would divide by zero below.
  if (steps == 0) return to;
  const auto along = [&](int a, int b) {
    // From (0, 0) to (10, 3) in 10 steps, step 5 has y = 3 * 5 / 10 = 1.5, which rounds to 2,
    // giving (5, 2).
    return a + static_cast<int>(std::lround(static_cast<double>(b - a) * done / steps));
  };
  return {along(from.x, to.x), along(from.y, to.y)};
}

// The longer of the two distances, so that neither coordinate moves more than one pixel per step:
// (0, 0) to (10, 3) takes 10.
int StepsBetween(ScreenPoint from, ScreenPoint to) {
  return std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
}

PressStep& BecomeEmptyPress(Step& step) {
  PressStep& press = Become<PressStep>(step);
  press.keys.clear();
  return press;
}

}  // namespace

// A single character is tried first and keeps its case, so "f" is the letter and not the start of
// a function key. `key` is left alone when the name is unknown.
bool ParseKeyName(std::string_view name, ScriptKey& key) {
  if (name.size() == 1 && IsPrintable(name[0]) && name[0] != ' ') {
    key = {{static_cast<uint8_t>(name[0]), 0}};
    return true;
  }
  if (name == "shift" || name == "ctrl" || name == "alt") {
    key = {{}, true};
    return true;
  }
  for (const NamedKey& named : kNamedKeys) {
    if (named.name == name) {
      key = {named.press};
      return true;
    }
  }
  // f1 to f10 have consecutive scan codes.
  int number = 0;
  if (name.size() >= 2 && name[0] == 'f') {
    const auto [end, error] = std::from_chars(name.data() + 1, name.data() + name.size(), number);
    // f11 and f12 have been found in the table by now. The test for '0' refuses names such as
    // "f01", which would otherwise parse as 1.
    if (error == std::errc() && end == name.data() + name.size() && name[1] != '0' && number >= 1 &&
        number <= 10) {
      key = {{0, static_cast<uint8_t>(scan::kF1 + number - 1)}};
      return true;
    }
  }
  return false;
}

bool ScriptReader::Next(Step& step) {
  // An error line of 0 stands for no failure; once it is set, no more of the script is read.
  while (error_line_ == 0) {
    if (kind_ == Kind::kKey) {
      rest_ = WithoutLeadingBlanks(rest_);
      // Only blanks left means the key line is used up, and control falls through to the next
      // line.
      if (!rest_.empty()) return KeyStep(step);
    } else if (kind_ == Kind::kType && !rest_.empty()) {
      return TypeStep(step);
    } else if (kind_ == Kind::kDrag) {
      // A drag has two steps more than its length, the press and the release: a length of 10 gives
      // counts 0 to 11, 12 steps.
      if (drag_steps_given_ <= StepsBetween(drag_from_, drag_to_) + 1) return DragStep(step);
    }
    if (!NextLine()) return false;
    // The kinds with several steps go round the loop again to take their first one.
    if (kind_ != Kind::kKey && kind_ != Kind::kType && kind_ != Kind::kDrag) return LineStep(step);
  }
  return false;
}

// Reads on to the next line that holds steps and takes its step word. False at the end of the
// script or at a bad line.
bool ScriptReader::NextLine() {
  kind_ = Kind::kNone;
  for (LineRead read; (read = ReadLine(text_, line_)) != LineRead::kEnd;) {
    // Blank lines and comments are counted too, so that the number given in an error matches the
    // script.
    ++line_number_;
    if (read == LineRead::kTooLong) {
      return Fail("line longer than " + std::to_string(kLongestLine) + " characters");
    }
    std::string_view line = line_;
    // Scripts with carriage return and line feed endings work as well; left in, the return would
    // become part of the last word or of the typed text.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = WithoutLeadingBlanks(line);
    if (line.empty() || line[0] == '#') continue;

    rest_ = line;
    const std::string_view word = TakeWord(rest_);
    // With two blanks after `type`, the second one is typed.
    if (!rest_.empty()) rest_.remove_prefix(1);  // the blank after the word: `type` keeps the rest
    if (word == "type") {
      if (rest_.empty()) return Fail("type needs text");
      kind_ = Kind::kType;
    } else if (word == "key" || word == "burst") {
      // Only the presence of a name is checked here; a wrong name shows when TakeKey reaches it.
      if (WithoutLeadingBlanks(rest_).empty()) {
        return Fail(std::string(word) + " needs at least one key name");
      }
      kind_ = word == "key" ? Kind::kKey : Kind::kBurst;
    } else if (word == "wait") {
      kind_ = Kind::kWait;
    } else if (word == "shot") {
      kind_ = Kind::kShot;
    } else if (word == "dump") {
      kind_ = Kind::kDump;
    } else if (word == "mouse" || word == "click") {
      kind_ = word == "mouse" ? Kind::kMouse : Kind::kClick;
    } else if (word == "drag") {
      ScreenPoint points[2];
      if (!ParsePoints(rest_, points, 2)) return Fail("drag needs X1 Y1 X2 Y2 on the screen");
      drag_from_ = points[0];
      drag_to_ = points[1];
      drag_steps_given_ = 0;
      kind_ = Kind::kDrag;
    } else if (word == "wheel") {
      kind_ = Kind::kWheel;
    } else {
      return Fail("unknown step '" + std::string(word) + "'");
    }
    return true;
  }
  return false;
}

// Returns false so that callers can fail in one statement.
bool ScriptReader::Fail(std::string why) {
  error_line_ = line_number_;
  error_ = std::move(why);
  kind_ = Kind::kNone;
  return false;
}

bool ScriptReader::TakeKey(ScriptKey& key) {
  const std::string_view name = TakeWord(rest_);
  if (ParseKeyName(name, key)) return true;
  return Fail("unknown key name '" + std::string(name) + "'");
}

bool ScriptReader::KeyStep(Step& step) {
  ScriptKey key;
  // Names are checked one at a time, so the keys before a bad name have already been handed out.
  if (!TakeKey(key)) return false;
  step.line = line_number_;
  BecomeEmptyPress(step).keys.push_back(key);
  return true;
}

bool ScriptReader::TypeStep(Step& step) {
  const char c = rest_.front();
  rest_.remove_prefix(1);
  // A tab or a byte above 126 fails here, after the characters before it have been given as steps.
  if (!IsPrintable(c)) return Fail("type text holds a character that is not printable");
  step.line = line_number_;
  BecomeEmptyPress(step).keys.push_back({{static_cast<uint8_t>(c), 0}});
  return true;
}

// The press at the start, each pixel of the way, and the release at the end.
bool ScriptReader::DragStep(Step& step) {
  const int steps = StepsBetween(drag_from_, drag_to_);
  MouseStep& mouse = Become<MouseStep>(step);
  mouse = {};
  step.line = line_number_;
  // For (0, 0) to (10, 3), count 0 presses at the start, 1 to 10 move and end exactly on (10, 3),
  // and 11 releases. Equal points give just the press and the release.
  if (drag_steps_given_ == 0) {
    mouse = {.moves = true, .to = drag_from_, .press = true};
  } else if (drag_steps_given_ <= steps) {
    mouse = {.moves = true, .to = PointOnTheWay(drag_from_, drag_to_, drag_steps_given_, steps)};
  } else {
    mouse.release = true;
  }
  ++drag_steps_given_;
  return true;
}

bool ScriptReader::MouseLineStep(Kind kind, Step& step) {
  MouseStep& mouse = Become<MouseStep>(step);
  // Become may return the previous mouse step, whose buttons or wheel notches would otherwise
  // carry over.
  mouse = {};
  if (kind == Kind::kWheel) {
    const std::string_view way = TakeWord(rest_);
    if ((way != "up" && way != "down") || !TakeWord(rest_).empty()) {
      return Fail("wheel needs up or down");
    }
    mouse.wheel_notches = way == "up" ? 1 : -1;
    return true;
  }
  const bool click = kind == Kind::kClick;
  if (!ParsePoints(rest_, &mouse.to, 1)) {
    return Fail(click ? "click needs X Y on the screen" : "mouse needs X Y on the screen");
  }
  mouse.moves = true;
  // A click is one step that moves, presses and releases, unlike a drag, which spreads these out.
  mouse.press = mouse.release = click;
  return true;
}

// The one step of a `burst`, `wait`, `shot`, `dump`, `mouse`, `click` or `wheel` line.
bool ScriptReader::LineStep(Step& step) {
  const Kind kind = kind_;
  kind_ = Kind::kNone;
  step.line = line_number_;
  if (kind == Kind::kMouse || kind == Kind::kClick || kind == Kind::kWheel) {
    return MouseLineStep(kind, step);
  }
  if (kind == Kind::kBurst) {
    // All the keys of a burst share one step, where a `key` line gives one step each. After a bad
    // name the step holds the keys before it and must not be used.
    PressStep& together = BecomeEmptyPress(step);
    while (!WithoutLeadingBlanks(rest_).empty()) {
      ScriptKey key;
      if (!TakeKey(key)) return false;
      together.keys.push_back(key);
    }
    return true;
  }
  const std::string_view argument = TakeWord(rest_);
  // The second TakeWord must find nothing, so a file name cannot contain blanks.
  const bool one_argument = !argument.empty() && TakeWord(rest_).empty();
  if (kind == Kind::kWait) {
    int64_t duration_us = 0;
    if (!one_argument || !ParseDuration(argument, duration_us)) {
      return Fail("wait needs one duration such as 18t, 500ms or 2s");
    }
    Become<WaitStep>(step).duration_us = duration_us;
    return true;
  }
  const bool shot = kind == Kind::kShot;
  if (!one_argument) return Fail(shot ? "shot needs one file name" : "dump needs one file name");
  if (shot) {
    Become<ShotStep>(step).path.assign(argument);
  } else {
    Become<DumpStep>(step).path.assign(argument);
  }
  return true;
}
