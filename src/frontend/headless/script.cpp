#include "frontend/headless/script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "platform/speaker.h"

namespace {

struct NamedKey {
  std::string_view name;
  KeyPress press;
};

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

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsPrintable(char c) { return c >= 32 && c <= 126; }

std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsBlank(text[i])) ++i;
    const size_t start = i;
    while (i < text.size() && !IsBlank(text[i])) ++i;
    if (i > start) words.push_back(text.substr(start, i - start));
  }
  return words;
}

// "18t", "500ms", "2s" in microseconds; false for anything else.
bool ParseDuration(std::string_view text, int64_t& duration_us) {
  int64_t count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (error != std::errc() || end == text.data() || count < 0) return false;
  // A bound that keeps every unit well inside 64 bits of microseconds.
  if (count > 1'000'000'000) return false;
  const std::string_view unit(end, text.data() + text.size() - end);
  if (unit == "t") {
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

// Appends the steps of one line, or returns why the line is bad.
std::string ParseLine(std::string_view line, int number, std::vector<Step>& steps) {
  size_t word_end = 0;
  while (word_end < line.size() && !IsBlank(line[word_end])) ++word_end;
  const std::string_view word = line.substr(0, word_end);
  const std::string_view rest = line.substr(std::min(word_end + 1, line.size()));

  if (word == "type") {
    if (rest.empty()) return "type needs text";
    for (const char c : rest) {
      if (!IsPrintable(c)) return "type text holds a character that is not printable";
      steps.push_back({number, PressStep{{ScriptKey{{static_cast<uint8_t>(c), 0}}}}});
    }
    return "";
  }

  const std::vector<std::string_view> args = SplitWords(rest);
  if (word == "key" || word == "burst") {
    if (args.empty()) return std::string(word) + " needs at least one key name";
    PressStep together;
    for (const std::string_view name : args) {
      ScriptKey key;
      if (!ParseKeyName(name, key)) return "unknown key name '" + std::string(name) + "'";
      if (word == "key") {
        steps.push_back({number, PressStep{{key}}});
      } else {
        together.keys.push_back(key);
      }
    }
    if (word == "burst") steps.push_back({number, std::move(together)});
    return "";
  }
  if (word == "wait") {
    int64_t duration_us = 0;
    if (args.size() != 1 || !ParseDuration(args[0], duration_us)) {
      return "wait needs one duration such as 18t, 500ms or 2s";
    }
    steps.push_back({number, WaitStep{duration_us}});
    return "";
  }
  if (word == "shot" || word == "dump") {
    if (args.size() != 1) return std::string(word) + " needs one file name";
    if (word == "shot") {
      steps.push_back({number, ShotStep{std::string(args[0])}});
    } else {
      steps.push_back({number, DumpStep{std::string(args[0])}});
    }
    return "";
  }
  return "unknown step '" + std::string(word) + "'";
}

}  // namespace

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
    if (error == std::errc() && end == name.data() + name.size() && name[1] != '0' && number >= 1 &&
        number <= 10) {
      key = {{0, static_cast<uint8_t>(scan::kF1 + number - 1)}};
      return true;
    }
  }
  return false;
}

ParsedScript ParseScript(std::string_view text) {
  ParsedScript script;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

    size_t first = 0;
    while (first < line.size() && IsBlank(line[first])) ++first;
    line.remove_prefix(first);
    if (line.empty() || line[0] == '#') continue;

    std::string error = ParseLine(line, number, script.steps);
    if (!error.empty()) {
      script.steps.clear();
      script.error_line = number;
      script.error = std::move(error);
      return script;
    }
  }
  return script;
}
