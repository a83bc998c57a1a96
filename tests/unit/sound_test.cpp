/*
 * Checks how PlayTone queues tones and what EndProgram leaves behind, using a fake host that
 * records tones, waits and silences and a clock the tests set by hand. A call does not wait for
 * its own tone; it first waits until the one before is almost over, then queues the new one to
 * start exactly at that end. Durations come in ticks and are cut to whole units, 22 to a tick, so
 * 0.2 gives 4. Accepted calls also leave a line in the trace.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "failure_code.h"
#include "fake_host.h"
#include "platform/error.h"
#include "services/screen.h"

namespace {

struct SoundRig : FakeMachine {
  // Set in the body, when the stream has been built; the base with the machine is built before it.
  SoundRig() { m.trace = &trace; }
  std::ostringstream trace;
};

// Rounds the whole length once, so that no error adds up over the units.
int64_t UnitsUs(int units) { return std::llround(units * kToneUnitUs); }

TEST(PlayTone, FirstToneReturnsAtOnceAndTheNextWaitsForItsAlmostEnd) {
  SoundRig rig;
  PlayTone(rig.m, 200, 0.2f);
  EXPECT_TRUE(rig.host.waits.empty());
  ASSERT_EQ(rig.host.tones.size(), 1u);
  const Tone first = rig.host.tones[0];
  EXPECT_EQ(first.start_us, 0);
  EXPECT_EQ(first.end_us, UnitsUs(4));
  EXPECT_EQ(first.units, 4);

  PlayTone(rig.m, 100, 2.0f);
  ASSERT_EQ(rig.host.waits.size(), 1u);
  // The wait stops short of the end by the margin, which leaves time to queue the next tone
  // without a gap.
  EXPECT_EQ(rig.host.waits[0], first.end_us - kToneAllButEndedUs);
  ASSERT_EQ(rig.host.tones.size(), 2u);
  EXPECT_EQ(rig.host.tones[1].start_us, first.end_us);  // no gap
  EXPECT_EQ(rig.host.tones[1].end_us, first.end_us + UnitsUs(44));
  EXPECT_EQ(rig.host.tones[1].frequency, 100);
  EXPECT_EQ(rig.trace.str(), "tone 0.0 200 4\ntone 0.2 100 44\n");
}

TEST(PlayTone, NoWaitWhenLessThanTheMarginIsLeftOrNothingSounds) {
  SoundRig rig;
  PlayTone(rig.m, 200, 0.2f);
  // Exactly at the margin counts as close enough: no wait, though the tone still starts at the end
  // of the one before.
  rig.host.now_us = rig.host.tones[0].end_us - kToneAllButEndedUs;
  PlayTone(rig.m, 300, 0.2f);
  EXPECT_TRUE(rig.host.waits.empty());
  EXPECT_EQ(rig.host.tones[1].start_us, rig.host.tones[0].end_us);
  // The queue ran dry 5 ms ago, so the next tone starts now and not at that past end.
  rig.host.now_us = rig.host.tones[1].end_us + 5000;
  PlayTone(rig.m, 400, 1.0f);
  EXPECT_TRUE(rig.host.waits.empty());
  EXPECT_EQ(rig.host.tones[2].start_us, rig.host.now_us);
  EXPECT_EQ(rig.host.tones[2].units, 22);
}

TEST(PlayTone, ZeroDurationSilencesAndDropsTheQueue) {
  SoundRig rig;
  PlayTone(rig.m, 100, 2.0f);
  rig.host.now_us = 55'000;  // about 1 tick, halfway through the tone
  PlayTone(rig.m, 0, 0.0f);
  EXPECT_EQ(rig.host.silences, (std::vector<int64_t>{55'000}));
  PlayTone(rig.m, 200, 0.2f);
  EXPECT_TRUE(rig.host.waits.empty());
  // Without the dropped queue this tone would start only after all 44 units of the first.
  EXPECT_EQ(rig.host.tones.back().start_us, 55'000);
  EXPECT_EQ(rig.trace.str(), "tone 0.0 100 44\nsilence 1.0\ntone 1.0 200 4\n");
}

TEST(PlayTone, FrequencyZeroIsASilentToneOfThatLength) {
  SoundRig rig;
  PlayTone(rig.m, 0, 1.0f);
  ASSERT_EQ(rig.host.tones.size(), 1u);
  EXPECT_EQ(rig.host.tones[0].frequency, 0);
  EXPECT_EQ(rig.host.tones[0].end_us, UnitsUs(22));
}

TEST(PlayTone, BadArgumentsFailAndSoundNothing) {
  struct Case {
    int frequency;
    float duration;
  };
  // Frequencies 1 and 36 lie in the refused gap between 0 and 37. A negative frequency fails even
  // with duration 0, which otherwise means silence.
  for (const Case& c : {Case{1, 1}, Case{36, 1}, Case{-1, 1}, Case{-37, 0}, Case{37, -0.5f},
                        Case{37, 65536.0f}, Case{37, std::nanf("")}}) {
    SoundRig rig;
    EXPECT_EQ(FailureCode([&] { PlayTone(rig.m, c.frequency, c.duration); }), kIllegalFunctionCall)
        << c.frequency << " Hz, " << c.duration << " ticks";
    EXPECT_TRUE(rig.host.tones.empty());
    EXPECT_TRUE(rig.host.silences.empty());
    EXPECT_EQ(rig.trace.str(), "");
  }
  SoundRig rig;
  // The accepted side of the limits: 37 is the lowest audible frequency, and 65535.5 ticks still
  // pass where 65536 fail.
  PlayTone(rig.m, 37, 65535.5f);
  PlayTone(rig.m, 32767, 0.1f);
  EXPECT_EQ(rig.host.tones.size(), 2u);
}

TEST(EndProgram, SilencesRestoresTheTextScreenAndExitsWithZero) {
  SoundRig rig;
  SetGraphicsMode(rig.m);
  rig.m.vga.memory[100] = 9;
  Locate(rig.m, 12, 30);
  PlayTone(rig.m, 100, 2.0f);
  rig.host.now_us = std::llround(2 * kTickUs);
  EXPECT_EQ(EndStatus([&] { EndProgram(rig.m); }), 0);
  EXPECT_EQ(rig.m.vga.mode, Vga::Mode::kText);
  EXPECT_EQ(rig.m.vga.memory[100], 0);
  EXPECT_EQ(TextRow(rig.m), 1);
  EXPECT_EQ(TextColumn(rig.m), 1);
  EXPECT_EQ(rig.host.silences.size(), 1u);
  // Nothing may stay queued beyond the present moment.
  EXPECT_LE(rig.m.speaker.queued_until_us(), rig.host.now_us);
  EXPECT_EQ(rig.trace.str(), "tone 0.0 100 44\nsilence 2.0\n");
}

}  // namespace
