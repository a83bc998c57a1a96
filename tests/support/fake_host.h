#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/host.h"
#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/speaker.h"

// A key press as a test delivers it: a key into the type-ahead buffer, or a modifier alone.
struct FakeKey {
  FakeKey() = default;
  // Not explicit, so that the key names (kEnterKey, ...) serve where a FakeKey is wanted.
  FakeKey(KeyPress key) : press(key) {}

  static FakeKey Char(char c) { return KeyPress{static_cast<uint8_t>(c), 0}; }
  static FakeKey Scan(uint8_t scan_code) { return KeyPress{0, scan_code}; }
  static FakeKey Modifier() {
    FakeKey key;
    key.modifier = true;
    return key;
  }

  KeyPress press;
  bool modifier = false;
};

// A host for the in-process tests and the benchmarks: virtual time that moves only when the
// program waits, and one group of key presses per idle moment. A group without keys lets a
// waiting program's deadline pass. With the queued groups used up, `next_group` gives each idle
// moment's group when it is set; without it the run ends with ProgramEnd(3) at an idle moment
// without a deadline, so a test never spins, and a deadline just passes.
//
//   FakeMachine fake;                               // a FakeHost and its Machine
//   fake.host.Type("ab");                           // two idle moments, one key each
//   fake.host.Keys({kUpKey, FakeKey::Char('x')});   // both at one idle moment
struct FakeHost : Host {
  // What one idle moment brings: key presses, and an optional action run before they are pressed
  // (to look at the screen the program shows while it waits, or to make a file fail).
  struct Group {
    std::vector<FakeKey> keys;
    std::function<void()> action;
  };

  int64_t NowUs() override { return now_us; }

  void Idle(std::optional<int64_t> deadline_us) override {
    ++idle_calls;
    last_idle_deadline = deadline_us;
    Group group;
    if (!groups.empty()) {
      group = std::move(groups.front());
      groups.pop_front();
    } else if (next_group) {
      group = next_group(deadline_us);
    } else if (!deadline_us) {
      throw ProgramEnd(3);
    }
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
  void Keys(std::vector<FakeKey> keys) { groups.push_back({std::move(keys), nullptr}); }
  // One idle moment per character.
  void Type(std::string_view text) {
    for (char c : text) groups.push_back({{FakeKey::Char(c)}, nullptr});
  }
  // One idle moment that delivers nothing (and lets a waiting program's deadline pass).
  void Nothing() { groups.push_back({}); }
  // One idle moment that runs `action`, then presses `keys`.
  void AtIdle(std::function<void()> action, std::vector<FakeKey> keys = {}) {
    groups.push_back({std::move(keys), std::move(action)});
  }

  int64_t now_us = 0;
  Machine* machine = nullptr;
  std::deque<Group> groups;
  std::function<Group(std::optional<int64_t> deadline_us)> next_group;
  int idle_calls = 0;
  std::optional<int64_t> last_idle_deadline;
  std::vector<int64_t> waits;
  std::vector<Tone> tones;
  std::vector<int64_t> silences;  // the virtual time of each silence
};

// A machine on a FakeHost that presses keys into it.
struct FakeMachine {
  FakeMachine() { host.machine = &m; }
  FakeMachine(const FakeMachine&) = delete;
  FakeMachine& operator=(const FakeMachine&) = delete;

  FakeHost host;
  Machine m{host};
};
