#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/host.h"
#include "platform/machine.h"
#include "platform/speaker.h"

// A host for unit tests: virtual time that moves only when the program waits, and key presses
// delivered one group per idle moment. When the groups are used up and the program is idle
// without a deadline, the run ends with ProgramEnd(3), so a test never spins.
//
//   FakeHost host;
//   Machine m(host);
//   host.machine = &m;
//   host.Type("ab");                          // two idle moments, one key each
//   host.Keys({FakeKey::Scan(scan::kUp), FakeKey::Char('x')});  // both at one idle moment
struct FakeKey {
  KeyPress press;
  bool modifier = false;

  static FakeKey Char(char c) { return {KeyPress{static_cast<uint8_t>(c), 0}, false}; }
  static FakeKey Scan(uint8_t scan_code) { return {KeyPress{0, scan_code}, false}; }
  static FakeKey Modifier() { return {KeyPress{}, true}; }
};

struct FakeHost : Host {
  // What one idle moment brings: key presses, and an optional check run before they are pressed
  // (to look at the screen the program shows while it waits).
  struct Group {
    std::vector<FakeKey> keys;
    std::function<void()> action;
  };

  int64_t NowUs() override { return now_us; }

  void Idle(std::optional<int64_t> deadline_us) override {
    ++idle_calls;
    idle_deadlines.push_back(deadline_us);
    if (groups.empty()) {
      if (!deadline_us) throw ProgramEnd(3);
      now_us = std::max(now_us, *deadline_us);
      return;
    }
    Group group = std::move(groups.front());
    groups.pop_front();
    if (group.action) group.action();
    if (!group.keys.empty() && machine == nullptr) {
      throw std::logic_error("FakeHost: set host.machine before queueing keys");
    }
    for (const FakeKey& key : group.keys) {
      if (key.modifier) {
        machine->keyboard.PressModifier();
      } else {
        machine->keyboard.Press(key.press);
      }
    }
    if (group.keys.empty() && deadline_us) now_us = std::max(now_us, *deadline_us);
  }

  void WaitUntil(int64_t time_us) override {
    waits.push_back(time_us);
    now_us = std::max(now_us, time_us);
  }

  void SoundTone(const Tone& tone) override { tones.push_back(tone); }
  void SoundSilence() override { silences.push_back(now_us); }

  // One idle moment that presses all of `keys` at once.
  void Keys(std::initializer_list<FakeKey> keys) { groups.push_back({keys, nullptr}); }
  // One idle moment per character.
  void Type(std::string_view text) {
    for (char c : text) groups.push_back({{FakeKey::Char(c)}, nullptr});
  }
  // One idle moment that delivers nothing (and lets a waiting program's deadline pass).
  void Nothing() { groups.push_back({}); }
  // One idle moment that runs `action` and delivers nothing.
  void AtIdle(std::function<void()> action) { groups.push_back({{}, std::move(action)}); }

  int64_t now_us = 0;
  Machine* machine = nullptr;
  std::deque<Group> groups;
  int idle_calls = 0;
  std::vector<std::optional<int64_t>> idle_deadlines;
  std::vector<int64_t> waits;
  std::vector<Tone> tones;
  std::vector<int64_t> silences;  // the virtual time of each silence
};
