#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "fake_host.h"
#include "services/screen.h"

namespace {

TEST(PollKey, GivesTheCharacterOrZeroAndTheScanCode) {
  FakeMachine rig;
  rig.m.keyboard.Press({0, scan::kRight});
  rig.m.keyboard.Press({'a', 0x1E});
  rig.m.keyboard.Press({13, 0x1C});
  EXPECT_EQ(PollKey(rig.m), std::string("\0M", 2));
  EXPECT_EQ(PollKey(rig.m), "a");
  EXPECT_EQ(PollKey(rig.m), "\r");
  EXPECT_EQ(rig.host.idle_calls, 0);
}

// Up to five empty polls in a row are the program's own quick drains; the sixth and every one
// after it are idle moments, until a poll finds a key. An idle poll still answers empty.
TEST(PollKey, IdleFromTheSixthEmptyPollInARowAndAKeyFromItComesNextTime) {
  FakeMachine rig;
  rig.host.Nothing();
  rig.host.Type("x");
  for (int poll = 1; poll <= 7; ++poll) {
    EXPECT_EQ(PollKey(rig.m), "") << poll;
    EXPECT_EQ(rig.host.idle_calls, std::max(0, poll - 5)) << poll;
  }
  EXPECT_EQ(rig.host.last_idle_deadline, std::nullopt);
  EXPECT_EQ(PollKey(rig.m), "x");
  // The key starts the count again; the fake host, with nothing more, ends the run at the sixth.
  for (int poll = 1; poll <= 5; ++poll) EXPECT_EQ(PollKey(rig.m), "") << poll;
  EXPECT_EQ(rig.host.idle_calls, 2);
  EXPECT_THROW(PollKey(rig.m), ProgramEnd);
}

TEST(Keyboard, ModifierAloneCountsAsAPressButLeavesNothing) {
  Keyboard keyboard;
  keyboard.PressModifier();
  EXPECT_EQ(keyboard.presses(), 1u);
  EXPECT_TRUE(keyboard.Empty());
  keyboard.Press({'q', 0});
  EXPECT_EQ(keyboard.presses(), 2u);
  EXPECT_EQ(keyboard.Take()->character, 'q');
  EXPECT_FALSE(keyboard.Take());
}

TEST(Pause, KeyAlreadyWaitingDoesNotEndItAndStaysFirst) {
  FakeMachine rig;
  rig.m.keyboard.Press({'a', 0});
  rig.host.Nothing();
  rig.host.Type("b");
  Pause(rig.m, 0);
  EXPECT_EQ(rig.host.idle_calls, 2);
  EXPECT_EQ(rig.host.now_us, 0);
  EXPECT_EQ(PollKey(rig.m), "a");
  EXPECT_EQ(PollKey(rig.m), "b");
}

TEST(Pause, ModifierAloneEndsItAndLeavesTheBufferEmpty) {
  FakeMachine rig;
  rig.host.Keys({FakeKey::Modifier()});
  Pause(rig.m, 0);
  EXPECT_TRUE(rig.m.keyboard.Empty());
}

TEST(Pause, WithoutAKeyLastsTheRoundedNumberOfTicks) {
  struct Case {
    int seconds;
    int ticks;  // 18 n + n / 5, to the nearest whole number
  };
  for (const Case& c : {Case{1, 18}, Case{2, 36}, Case{3, 55}, Case{5, 91}}) {
    FakeMachine rig;
    rig.host.now_us = 1000;
    Pause(rig.m, c.seconds);
    EXPECT_EQ(rig.host.now_us, 1000 + std::llround(c.ticks * kTickUs)) << c.seconds;
    EXPECT_EQ(rig.host.last_idle_deadline, rig.host.now_us);
  }
}

TEST(Pause, KeyBeforeTheDeadlineEndsItEarly) {
  FakeMachine rig;
  rig.host.Type("k");
  Pause(rig.m, 1);
  EXPECT_EQ(rig.host.now_us, 0);
  EXPECT_EQ(PollKey(rig.m), "k");
}

}  // namespace
