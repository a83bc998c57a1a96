#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "fake_host.h"
#include "services/screen.h"

namespace {

struct KeyRig {
  KeyRig() { host.machine = &m; }
  FakeHost host;
  Machine m{host};
};

TEST(PollKey, GivesTheCharacterOrZeroAndTheScanCode) {
  KeyRig rig;
  rig.m.keyboard.Press({0, scan::kRight});
  rig.m.keyboard.Press({'a', 0x1E});
  rig.m.keyboard.Press({13, 0x1C});
  EXPECT_EQ(PollKey(rig.m), std::string("\0M", 2));
  EXPECT_EQ(PollKey(rig.m), "a");
  EXPECT_EQ(PollKey(rig.m), "\r");
  EXPECT_EQ(rig.host.idle_calls, 0);
}

TEST(PollKey, EmptyBufferIsAnIdleMomentAndAKeyFromItComesNextTime) {
  KeyRig rig;
  rig.host.Type("x");
  EXPECT_EQ(PollKey(rig.m), "");
  EXPECT_EQ(rig.host.idle_calls, 1);
  EXPECT_EQ(rig.host.idle_deadlines[0], std::nullopt);
  EXPECT_EQ(PollKey(rig.m), "x");
  EXPECT_THROW(PollKey(rig.m), ProgramEnd);  // the fake host has nothing more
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
  KeyRig rig;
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
  KeyRig rig;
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
    KeyRig rig;
    rig.host.now_us = 1000;
    Pause(rig.m, c.seconds);
    EXPECT_EQ(rig.host.now_us, 1000 + std::llround(c.ticks * kTickUs)) << c.seconds;
    EXPECT_EQ(rig.host.idle_deadlines.back(), rig.host.now_us);
  }
}

TEST(Pause, KeyBeforeTheDeadlineEndsItEarly) {
  KeyRig rig;
  rig.host.Type("k");
  Pause(rig.m, 1);
  EXPECT_EQ(rig.host.now_us, 0);
  EXPECT_EQ(PollKey(rig.m), "k");
}

}  // namespace
