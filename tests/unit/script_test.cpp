/*
 * Tests the headless front end from the text of a script to the files and exit status of a run.
 * The parser tests compare the steps ScriptReader yields with expected ones. ScriptedMachine then
 * joins a script, its host and a machine, and the tests call Idle, Pause or PollKey to make steps
 * happen on the host's virtual clock. The screen file tests read back a dump and a shot of a known
 * screen, and the last tests pass complete command lines to RunHeadless.
 */
#include "frontend/headless/script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "failure_code.h"
#include "frontend/headless/headless.h"
#include "frontend/headless/screen_files.h"
#include "frontend/headless/script_host.h"
#include "platform/error.h"
#include "png_reader.h"
#include "services/screen.h"
#include "temp_folder.h"

namespace {

// A press is a pair of character and scan code in which one is 0: Char('a') is {97, 0}, and
// Scan(0x48) is {0, 0x48}.
ScriptKey Char(char c) { return {{static_cast<uint8_t>(c), 0}}; }
ScriptKey Scan(uint8_t code) { return {{0, code}}; }
// Shift, ctrl and alt all parse to this one value: an empty press with the flag set, so a script
// cannot tell them apart.
const ScriptKey kModifier{{}, true};

// One step holds the keys pressed at the same moment: a single one for `key` and `type`, several
// for `burst`.
PressStep Press(std::vector<ScriptKey> keys) { return PressStep{std::move(keys)}; }

// Every step of a script, read as a run reads it.
std::vector<Step> Parse(const std::string& text) {
  std::istringstream stream(text);
  ScriptReader script(stream);
  std::vector<Step> steps;
  // Next returns false at the end of the script and at a bad line alike. Only the error line tells
  // the two apart, 0 meaning that nothing was wrong, hence the check after the loop.
  for (Step step; script.Next(step);) steps.push_back(step);
  EXPECT_EQ(script.error_line(), 0) << script.error();
  return steps;
}

// A line may yield several steps, all with its number: `key a enter` gives two and `type x #`
// three, one of them for the blank. `burst` stays a single step, so these eight lines make eleven
// steps.
TEST(ScriptParser, EveryStepKind) {
  const std::vector<Step> steps = Parse(
      "key a enter\n"
      "type x #\n"
      "burst up shift f10\n"
      "wait 18t\n"
      "wait 500ms\n"
      "wait 2s\n"
      "shot menu.png\n"
      "dump screen.bin\n");
  const std::vector<std::pair<int, decltype(Step::action)>> expected = {
      {1, Press({Char('a')})},
      {1, Press({Char(13)})},
      {2, Press({Char('x')})},
      {2, Press({Char(' ')})},
      {2, Press({Char('#')})},
      {3, Press({Scan(scan::kUp), kModifier, Scan(0x44)})},
      {4, WaitStep{std::llround(18 * kTickUs)}},
      {5, WaitStep{500'000}},
      {6, WaitStep{2'000'000}},
      {7, ShotStep{"menu.png"}},
      {8, DumpStep{"screen.bin"}},
  };
  // Must end the test on a mismatch, as the loop indexes both lists by the size of one.
  ASSERT_EQ(steps.size(), expected.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i].line, expected[i].first) << "step " << i;
    EXPECT_EQ(steps[i].action, expected[i].second) << "step " << i;
  }
}

// Up is positive, down negative. The other members keep their defaults, so comparing with this
// also shows that a wheel step neither moves the pointer nor presses the button.
MouseStep Turn(int notches) {
  MouseStep step;
  step.wheel_notches = notches;
  return step;
}

// Carries no position: the drag's last move has already put the pointer in place.
MouseStep Release() {
  MouseStep step;
  step.release = true;
  return step;
}

// A drag yields one step for each pixel along its longer side, the first with the button pressed,
// then a separate release. From (10, 20) to (13, 19) y falls by a third per step: 19.67 rounds to
// 20 at x 11, and 19.33 to 19 at x 12. A click, in contrast, moves, presses and releases in one
// step.
TEST(ScriptParser, MouseStepsAndADragPixelByPixel) {
  const std::vector<Step> steps = Parse(
      "mouse 319 199\n"
      "click 5 6\n"
      "wheel up\n"
      "wheel down\n"
      "drag 10 20 13 19\n");
  const std::vector<MouseStep> expected = {
      {.moves = true, .to = {319, 199}},
      {.moves = true, .to = {5, 6}, .press = true, .release = true},
      Turn(1),
      Turn(-1),
      {.moves = true, .to = {10, 20}, .press = true},
      {.moves = true, .to = {11, 20}},
      {.moves = true, .to = {12, 19}},
      {.moves = true, .to = {13, 19}},
      Release(),
  };
  ASSERT_EQ(steps.size(), expected.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    // The action is a variant, so the expected step is converted to that type before the two are
    // compared.
    EXPECT_EQ(steps[i].action, decltype(Step::action)(expected[i])) << "step " << i;
  }
}

TEST(ScriptParser, CommentsBlankLinesIndentAndCrLf) {
  const std::vector<Step> steps = Parse(
      "# a comment\r\n"
      "\r\n"
      "   # an indented comment\n"
      "\tkey #\r\n"
      "type a # b  \r\n"
      "wait 0t");
  ASSERT_EQ(steps.size(), 9u);
  EXPECT_EQ(steps[0].line, 4);
  EXPECT_EQ(steps[0].action, decltype(Step::action)(Press({Char('#')})));
  // The text of `type` is the rest of the line, trailing blanks and '#' included.
  std::string typed;
  for (size_t i = 1; i < 8; ++i) {
    EXPECT_EQ(steps[i].line, 5);
    // A step of another kind, or one without keys, throws here and so fails the test.
    typed += static_cast<char>(std::get<PressStep>(steps[i].action).keys.at(0).press.character);
  }
  EXPECT_EQ(typed, "a # b  ");
  EXPECT_EQ(steps[8].line, 6);
  EXPECT_EQ(steps[8].action, decltype(Step::action)(WaitStep{0}));
}

TEST(ScriptParser, KeyNames) {
  // The codes of f1 to f10 run on from 0x3B to 0x44, but f11 and f12 are 0x85 and 0x86, so one
  // formula cannot give all twelve. The single characters stand for themselves and keep their
  // case.
  const std::vector<std::pair<std::string_view, ScriptKey>> known = {
      {"enter", Char(13)},  {"esc", Char(27)},     {"backspace", Char(8)}, {"tab", Char(9)},
      {"space", Char(32)},  {"comma", Char(44)},   {"up", Scan(0x48)},     {"down", Scan(0x50)},
      {"left", Scan(0x4B)}, {"right", Scan(0x4D)}, {"home", Scan(0x47)},   {"end", Scan(0x4F)},
      {"pgup", Scan(0x49)}, {"pgdn", Scan(0x51)},  {"ins", Scan(0x52)},    {"del", Scan(0x53)},
      {"f1", Scan(0x3B)},   {"f9", Scan(0x43)},    {"f10", Scan(0x44)},    {"f11", Scan(0x85)},
      {"f12", Scan(0x86)},  {"shift", kModifier},  {"ctrl", kModifier},    {"alt", kModifier},
      {"a", Char('a')},     {"S", Char('S')},      {",", Char(',')},       {"~", Char('~')},
  };
  for (const auto& [name, expected] : known) {
    ScriptKey key;
    EXPECT_TRUE(ParseKeyName(name, key)) << name;
    EXPECT_EQ(key, expected) << name;
  }
  // Names are matched exactly: a capital letter in `Enter`, a leading zero in `f01` or a number
  // outside 1 to 12 makes them unknown, and so does a single character that is not printable, such
  // as 0x7f.
  for (const std::string_view name : {"", "Enter", "f0", "f01", "f13", "f-1", "ab", "\x7f"}) {
    ScriptKey key;
    EXPECT_FALSE(ParseKeyName(name, key)) << name;
  }
}

TEST(ScriptParser, BadLinesNameTheirLine) {
  // Messages are matched in part, so a case may give only the beginning. The wait of twenty nines
  // is more than 64 bits can hold and has to be refused, not wrapped round to a short one.
  // Coordinates end at 319 and 199, so 320 and 200 are the first ones refused.
  const std::vector<std::tuple<std::string_view, int, std::string_view>> cases = {
      {"key a\n# fine\n\nkey foo\n", 4, "unknown key name 'foo'"},
      {"key\n", 1, "key needs at least one key name"},
      {"burst   \n", 1, "burst needs at least one key name"},
      {"type\n", 1, "type needs text"},
      {"type \n", 1, "type needs text"},
      {"type a\tb\n", 1, "not printable"},
      {"wait 5\n", 1, "wait needs one duration"},
      {"wait 1.5s\n", 1, "wait needs one duration"},
      {"wait -1s\n", 1, "wait needs one duration"},
      {"wait 1s 2s\n", 1, "wait needs one duration"},
      {"wait 99999999999999999999s\n", 1, "wait needs one duration"},
      {"wait\n", 1, "wait needs one duration"},
      {"shot\n", 1, "shot needs one file name"},
      {"dump a b\n", 1, "dump needs one file name"},
      {"key a\r\nKEY b\r\n", 2, "unknown step 'KEY'"},
      {"key a # not a comment\n", 1, "unknown key name 'not'"},
      {"mouse 320 0\n", 1, "mouse needs X Y on the screen"},
      {"click 10\n", 1, "click needs X Y"},
      {"click 10 200\n", 1, "click needs X Y"},
      {"click 1 2 3\n", 1, "click needs X Y"},
      {"drag 0 0 -1 5\n", 1, "drag needs X1 Y1 X2 Y2"},
      {"wheel left\n", 1, "wheel needs up or down"},
  };
  for (const auto& [text, line, message] : cases) {
    std::istringstream stream{std::string(text)};
    ScriptReader script(stream);
    // The steps before the bad line are of no interest here; reading on until Next returns false
    // is what brings up the error.
    for (Step step; script.Next(step);) {
    }
    EXPECT_EQ(script.error_line(), line) << text;
    EXPECT_NE(script.error().find(message), std::string::npos) << text << " -> " << script.error();
  }
}

// A line may be a mebibyte long; one byte more is a bad line, so that a script of endless bytes
// without a line end costs no more.
TEST(ScriptParser, LinesAreBoundInLength) {
  // Made of '#', the line is a comment and yields no step, so `key a` is the only one left. With
  // one more '#' it is refused although it is a comment: the length counts whatever the line
  // holds.
  const std::string longest(size_t{1} << 20, '#');
  EXPECT_TRUE(Parse(longest + "\nkey a\n").size() == 1);
  std::istringstream stream("key a\n" + longest + "#\nkey b\n");
  ScriptReader script(stream);
  for (Step step; script.Next(step);) {
  }
  EXPECT_EQ(script.error_line(), 2);
  EXPECT_EQ(script.error(), "line longer than 1048576 characters");
}

// A machine driven by a script, as the headless front end builds it.
struct ScriptedMachine {
  explicit ScriptedMachine(const std::string& text) : script(text), host(script), m(host) {
    // The machine needs its host when it is built, so the host can be given the machine only now,
    // when both exist.
    host.Attach(m);
  }
  // Character and scan code of each key waiting in the buffer, oldest first.
  std::vector<std::pair<int, int>> TakeAll() {
    // Empties the buffer, so a later call shows only the keys pressed since this one.
    std::vector<std::pair<int, int>> keys;
    while (auto key = m.keyboard.Take()) keys.emplace_back(key->character, key->scan);
    return keys;
  }
  // The order matters: the host is built on the script and the machine on the host.
  std::istringstream script;
  ScriptHost host;
  Machine m;
};

// The moments are a, then b, then c and left together, then shift alone: five presses in four
// moments. The fifth idle moment finds no step and ends the run.
TEST(ScriptHost, OneStepPerIdleMomentThenStatus3) {
  ScriptedMachine run("key a b\nburst c left\nkey shift\n");
  const std::vector<std::vector<std::pair<int, int>>> per_moment = {
      {{'a', 0}}, {{'b', 0}}, {{'c', 0}, {0, scan::kLeft}}, {}};
  for (const auto& expected : per_moment) {
    run.host.Idle(std::nullopt);
    EXPECT_EQ(run.TakeAll(), expected);
  }
  // The modifier counted as a press without filling the buffer.
  EXPECT_EQ(run.m.keyboard.presses(), 5u);
  EXPECT_EQ(EndStatus([&] { run.host.Idle(std::nullopt); }), kScriptUsedUpStatus)
      << "the used-up script did not end the run";
}

// A step runs at an idle poll, the sixth empty one in a row, which still answers empty; the key
// it presses comes with the next poll.
TEST(ScriptHost, EmptyPollAnswersEmptyAndTheKeyComesNext) {
  ScriptedMachine run("key x\nkey up\n");
  // Counts the empty answers before a key. The limit of 10 keeps a key that never comes from
  // holding the test up for ever.
  auto empty_polls_then_key = [&run] {
    int empty = 0;
    std::string key;
    while ((key = PollKey(run.m)).empty() && empty < 10) ++empty;
    return std::pair(empty, key);
  };
  EXPECT_EQ(empty_polls_then_key(), std::pair(6, std::string("x")));
  // An extended key is answered as a zero byte and its scan code, 0x48 or 'H' for up. The length 2
  // is needed because a plain literal would end at the zero.
  EXPECT_EQ(empty_polls_then_key(), std::pair(6, std::string("\0H", 2)));
  EXPECT_THROW(empty_polls_then_key(), ProgramEnd);
}

TEST(ScriptHost, VirtualTimeMovesOnlyByWaits) {
  ScriptedMachine run("wait 2s\nkey a\nwait 18t\n");
  EXPECT_EQ(run.host.NowUs(), 0);
  run.host.Idle(std::nullopt);
  EXPECT_EQ(run.host.NowUs(), 2'000'000);
  // Pressing a key takes no time, so the clock still shows the two seconds of the first wait.
  run.host.Idle(std::nullopt);
  EXPECT_EQ(run.host.NowUs(), 2'000'000);
  run.host.Idle(std::nullopt);
  EXPECT_EQ(run.host.NowUs(), 2'000'000 + std::llround(18 * kTickUs));
  run.host.WaitUntil(5'000'000);
  EXPECT_EQ(run.host.NowUs(), 5'000'000);
  run.host.WaitUntil(1'000'000);  // never backwards
  EXPECT_EQ(run.host.NowUs(), 5'000'000);
}

TEST(ScriptHost, UsedUpScriptLetsAPauseRunOutThenEnds) {
  ScriptedMachine run("wait 100ms\n");
  Pause(run.m, 1);  // the wait step, then the rest of the second runs out
  // 18 ticks in all, not 18 ticks and 100 ms: the wait is spent inside the pause. The next pause
  // begins with the script used up and so ends the run.
  EXPECT_EQ(run.host.NowUs(), std::llround(18 * kTickUs));
  EXPECT_THROW(Pause(run.m, 1), ProgramEnd);
}

TEST(ScriptHost, KeyEndsAPauseAndStaysInTheBuffer) {
  ScriptedMachine run("key q\n");
  Pause(run.m, 1);
  // The key was pressed at the first idle moment, before any of the pause had passed.
  EXPECT_EQ(run.host.NowUs(), 0);
  EXPECT_EQ(PollKey(run.m), "q");
}

TEST(ScriptHost, UnwritableShotEndsTheRunNamingTheLine) {
  const TempFolder folder;
  ScriptedMachine run("\nshot " + folder / "no/such/folder/a.png" + "\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(EndStatus([&] { run.host.Idle(std::nullopt); }), kBadScriptStatus);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("script:2: cannot write"),
            std::string::npos);
}

// A line that turns bad after the check (the file changed on disk) still ends the run, naming it.
TEST(ScriptHost, ATraceThatFailsEndsTheRunAtTheNextIdleMoment) {
  ScriptedMachine run("key a\nkey b\n");
  std::ostringstream trace;
  run.m.trace = &trace;
  run.host.Idle(std::nullopt);
  // The first step has run with a working trace. The next idle moment ends the run before its
  // step, so b never reaches the buffer.
  trace.setstate(std::ios::badbit);
  EXPECT_EQ(EndStatus([&] { run.host.Idle(std::nullopt); }), kBadScriptStatus);
  EXPECT_EQ(run.TakeAll(), (std::vector<std::pair<int, int>>{{'a', 0}}));
}

TEST(ScriptHost, BadLineMetDuringTheRunEndsItNamingTheLine) {
  // The keys of a line are read one by one: b is pressed at its own idle moment, and only the next
  // one comes upon `nokey`. The keys before a bad name thus still reach the program.
  ScriptedMachine run("key a\nkey b nokey\n");
  run.host.Idle(std::nullopt);
  run.host.Idle(std::nullopt);
  EXPECT_EQ(run.TakeAll(), (std::vector<std::pair<int, int>>{{'a', 0}, {'b', 0}}));
  testing::internal::CaptureStderr();
  EXPECT_EQ(EndStatus([&] { run.host.Idle(std::nullopt); }), kBadScriptStatus);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("script:2: unknown key name 'nokey'"),
            std::string::npos);
}

TEST(ScriptHost, PauseWithoutDeadlineEndsWhenScriptIsUsedUp) {
  ScriptedMachine run("");
  // A pause of 0 has no end of its own, so with no key to come, only the used-up script can end
  // it.
  EXPECT_EQ(EndStatus([&] { Pause(run.m, 0); }), kScriptUsedUpStatus);
}

// A screen with distinct corner pixels and registers, so that a swapped or shifted layout shows.
Vga SampleScreen() {
  Vga vga;
  // Offsets 0, 319 and 63999 are the top left, top right and bottom right pixels of a screen 320
  // wide and 200 high.
  vga.memory[0] = 1;
  vga.memory[319] = 2;
  vga.memory[63999] = 3;
  vga.memory[64000] = 99;  // past the screen: in neither file
  const std::vector<std::pair<int, std::array<uint8_t, 3>>> registers = {
      {0, {1, 2, 3}}, {1, {63, 0, 32}}, {255, {10, 20, 30}}};
  for (const auto& [index, colour] : registers) {
    // Port 0x3C8 selects the register, and the three writes to 0x3C9 that follow set its red,
    // green and blue, each from 0 to 63.
    vga.OutPort(0x3C8, static_cast<uint8_t>(index));
    for (uint8_t value : colour) vga.OutPort(0x3C9, value);
  }
  return vga;
}

TEST(ScreenFiles, DumpIsVideoBytesThenRegisters) {
  const Vga vga = SampleScreen();
  const TempFolder folder;
  const std::string path = folder / "dump.bin";
  ASSERT_TRUE(WriteDump(vga, path));
  const std::vector<uint8_t> bytes = ReadBytes(path);
  // The registers take 256 times 3, or 768 bytes. The size must be right before the iterators
  // below step to 64006 and back from the end.
  ASSERT_EQ(bytes.size(), 64000u + 768u);
  EXPECT_TRUE(std::equal(bytes.begin(), bytes.begin() + 64000, vga.memory.begin()));
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + 64000, bytes.begin() + 64006),
            (std::vector<uint8_t>{1, 2, 3, 63, 0, 32}));
  EXPECT_EQ(std::vector<uint8_t>(bytes.end() - 3, bytes.end()), (std::vector<uint8_t>{10, 20, 30}));
}

TEST(ScreenFiles, ShotHoldsIndexesAndScaledRegisters) {
  const Vga vga = SampleScreen();
  const TempFolder folder;
  const std::string path = folder / "shot.png";
  ASSERT_TRUE(WriteShot(vga, path));
  IndexedPng image;
  std::string error;
  ASSERT_TRUE(ReadIndexedPng(path, image, error)) << error;
  EXPECT_EQ(image.width, 320);
  EXPECT_EQ(image.height, 200);
  EXPECT_TRUE(std::equal(image.pixels.begin(), image.pixels.end(), vga.memory.begin()));
  ASSERT_EQ(image.palette.size(), 256u);
  // Register values from 0 to 63 are spread over 0 to 255 and rounded: 32 × 255 / 63 is 129.5 and
  // becomes 130, 20 gives 80.95 and becomes 81. Plain multiplying by four would give 128 and 80,
  // and 252 for full brightness.
  EXPECT_EQ(image.palette[0], (std::array<uint8_t, 3>{4, 8, 12}));
  EXPECT_EQ(image.palette[1], (std::array<uint8_t, 3>{255, 0, 130}));
  EXPECT_EQ(image.palette[255], (std::array<uint8_t, 3>{40, 81, 121}));
}

TEST(ScreenFiles, UnwritableFileFails) {
  const Vga vga;
  const TempFolder folder;
  // Neither writer creates missing folders; both report the failure by returning false.
  EXPECT_FALSE(WriteDump(vga, folder / "no/such/folder/dump.bin"));
  EXPECT_FALSE(WriteShot(vga, folder / "no/such/folder/shot.png"));
}

int RunWith(std::vector<std::string_view> args, std::string& errors) {
  // The capture has to start before the run and be fetched after it, even when a case expects no
  // message, or it would stay open into the next one.
  testing::internal::CaptureStderr();
  const int status = RunHeadless(args);
  errors = testing::internal::GetCapturedStderr();
  return status;
}

TEST(RunHeadless, BadCommandLinesAndScriptsEndWithStatus2) {
  const TempFolder folder;
  const std::string bad_script = folder / "bad_script";
  std::ofstream(bad_script) << "key a\nwait 1s\nprses x\n";
  const std::string missing_script = folder / "missing";
  const std::string good_script = folder / "good_script";
  std::ofstream(good_script) << "key a\n";
  // A named pipe with no writer, or one with no reader, would hold the run up for ever.
  const std::string pipe = folder / "pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
  const std::string trace_in_no_folder = folder / "no/trace";
  const std::string a_folder = folder.path().string();
  // The arguments are views into the strings above, which therefore need names and must outlive
  // this list. The trace cases all use the good script, so that nothing but the trace can be at
  // fault.
  const std::vector<std::pair<std::vector<std::string_view>, std::string_view>> cases = {
      {{"--headless"}, "usage: sprcut --headless --script FILE"},
      {{"--headless", "--script"}, "usage:"},
      {{"--headless", "--script", bad_script, "--fast"}, "usage:"},
      {{"--headless", "--script", missing_script}, "cannot read the script"},
      {{"--headless", "--script", bad_script}, "script:3: unknown step 'prses'"},
      {{"--headless", "--script", "/dev/zero"}, "the script /dev/zero is not a plain file"},
      {{"--headless", "--script", pipe}, "is not a plain file"},
      {{"--headless", "--script", a_folder}, "is not a plain file"},
      {{"--headless", "--script", good_script, "--trace", pipe},
       "is neither a plain file nor /dev/null"},
      {{"--headless", "--script", good_script, "--trace", "/dev/full"},
       "the trace /dev/full is neither a plain file nor /dev/null"},
      {{"--headless", "--script", good_script, "--trace", trace_in_no_folder},
       "cannot open the trace"},
  };
  for (const auto& [args, message] : cases) {
    std::string errors;
    EXPECT_EQ(RunWith(args, errors), kBadScriptStatus) << args.back();
    EXPECT_NE(errors.find(message), std::string::npos) << errors;
  }
}

// The whole script is checked before the program starts: no step of it runs.
TEST(RunHeadless, BadLineStopsTheRunBeforeItsFirstStep) {
  const TempFolder folder;
  const std::string script = folder / "script";
  std::ofstream(script) << "dump first.bin\n"
                        << std::string(100'000, '#') << "\nkey a\nkey nokey\n";
  const CurrentFolder current(folder.path());
  std::string errors;
  EXPECT_EQ(RunWith({"--headless", "--script", script}, errors), kBadScriptStatus);
  EXPECT_NE(errors.find("script:4: unknown key name 'nokey'"), std::string::npos) << errors;
  EXPECT_FALSE(std::filesystem::exists(folder / "first.bin"));
}

// The trace is appended to, and the run's status closes it.
TEST(RunHeadless, AppendsTheExitStatusToTheTrace) {
  const TempFolder folder;
  const std::string script = folder / "script";
  const std::string trace = folder / "trace";
  std::ofstream(script) << "key enter\n";  // leaves the fatal report of the missing settings
  std::ofstream(trace) << "earlier run\n";

  {
    // The folder holds only the script and the trace, so the program stops at its report of the
    // missing settings, and Enter leaves it. The 255 is thus the program's own status, not the 3
    // of a used-up script.
    const CurrentFolder current(folder.path());
    std::string errors;
    EXPECT_EQ(RunWith({"--headless", "--script", script, "--trace", trace}, errors), 255);
    // /dev/null is the trace of a run that keeps none.
    EXPECT_EQ(RunWith({"--headless", "--script", script, "--trace", "/dev/null"}, errors), 255);
  }
  std::ifstream file(trace);
  const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  // Opening the trace anew instead of appending would lose this first line.
  EXPECT_TRUE(text.starts_with("earlier run\n")) << text;
  EXPECT_TRUE(text.ends_with("\nexit 255\n")) << text;
}

}  // namespace
