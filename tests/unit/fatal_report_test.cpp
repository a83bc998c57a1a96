/*
 * Checks the wording of error codes and the whole course of a fatal error report on a host with
 * virtual time. The report runs in a single call, so an action queued for an idle moment copies
 * the screen, mode, time and buffer state while the program waits. By the time the call ends the
 * machine is back in text mode, and the copies are what the later checks look at.
 */
#include "services/fatal_report.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>

#include "failure_code.h"
#include "fake_host.h"
#include "platform/error.h"
#include "screen_checks.h"
#include "services/screen.h"

namespace {

TEST(ErrorText, KnownCodesAndTheRest) {
  EXPECT_EQ(ErrorText(5), "Illegal function call");
  EXPECT_EQ(ErrorText(19), "No RESUME");
  EXPECT_EQ(ErrorText(57), "Device I/O Error");
  EXPECT_EQ(ErrorText(61), "Disk full");
  EXPECT_EQ(ErrorText(75), "Path/File access error");
  EXPECT_EQ(ErrorText(0), "Unprintable error");
  EXPECT_EQ(ErrorText(255), "Unprintable error");
}

TEST(FatalErrorReport, ShowsTheReportWaitsForANewKeyAndExitsWith255) {
  FakeHost host;
  Machine m{host};
  host.machine = &m;
  std::ostringstream trace;
  m.trace = &trace;
  SetGraphicsMode(m);
  SetTextColour(m, 12);
  Locate(m, 10, 5);
  PrintText(m, "abc", false);
  m.keyboard.Press({'x', 0});  // pressed before the report: emptied away
  // These start values differ from the ones expected below, so the checks also fail when the idle
  // action does not run.
  Vga::Mode mode_while_waiting = Vga::Mode::kText;
  decltype(m.vga.memory) screen_while_waiting{};
  int64_t time_while_waiting = -1;
  bool buffer_empty_while_waiting = false;
  host.AtIdle([&] {
    mode_while_waiting = m.vga.mode;
    screen_while_waiting = m.vga.memory;
    time_while_waiting = host.now_us;
    buffer_empty_while_waiting = m.keyboard.Empty();
  });
  // Groups are taken in the order they were queued: the copies are made at the first idle moment,
  // and this key comes at the second.
  host.Type("y");

  testing::internal::CaptureStderr();
  const std::optional<int> status = EndStatus([&] { FatalErrorReport(m, kNoResume, "start-up"); });
  std::string error_output = testing::internal::GetCapturedStderr();

  EXPECT_EQ(status, 255);
  EXPECT_EQ(error_output, "No RESUME in start-up\n");
  EXPECT_EQ(time_while_waiting, 100'000);
  EXPECT_TRUE(buffer_empty_while_waiting);
  EXPECT_EQ(host.idle_calls, 2);  // it went on waiting until the key came
  EXPECT_EQ(mode_while_waiting, Vga::Mode::kGraphics);
  // TextShows takes a machine, so a second one holds the copied screen memory.
  Machine shown{host};
  shown.vga.memory = screen_while_waiting;
  EXPECT_TRUE(TextShows(shown, 10, 5, "abc", 12));
  EXPECT_TRUE(TextShows(shown, 11, 1, "No RESUME in start-up", 12));
  EXPECT_TRUE(TextShows(shown, 12, 1, std::string(40, ' '), 0));  // never drawn: all colour 0
  EXPECT_TRUE(TextShows(shown, 13, 1, "Hit any key to return to system", 12));
  EXPECT_EQ(m.vga.mode, Vga::Mode::kText);
  EXPECT_EQ(trace.str(), "silence 1.8\n");
}

}  // namespace
