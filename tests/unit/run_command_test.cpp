#include "services/run_command.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "failure_code.h"
#include "fake_host.h"
#include "platform/error.h"
#include "temp_folder.h"

namespace {

class RunCommandTest : public ::testing::Test {
 protected:
  RunCommandTest() {
    m.trace = &trace;
    WriteScript("Record", "printf '%s|' \"$#\" \"$@\" > \"" + (folder / "args") + "\"");
  }

  int CodeOfRun(const std::string& line) {
    return FailureCode([&] { RunCommand(m, line); });
  }

  void WriteScript(const std::string& name, const std::string& body) {
    std::string path = folder / name;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
  }

  // What the last run of "Record" was given: the count of arguments, then each, each ended by "|".
  std::string RecordedArguments() {
    std::vector<uint8_t> bytes = ReadBytes(folder / "args");
    return {bytes.begin(), bytes.end()};
  }

  TempFolder folder;
  FakeHost host;
  Machine m{host};
  std::ostringstream trace;
};

TEST_F(RunCommandTest, LinesUpTo124CharactersRunAndLongerOnesStartNothing) {
  std::string line = folder / "RECORD" + " ran";
  ASSERT_LE(line.size(), 124u);
  line.resize(124, ' ');
  EXPECT_EQ(CodeOfRun(line), 0);
  EXPECT_EQ(RecordedArguments(), "1|ran|");

  std::string too_long = folder / "RECORD" + " too_long";
  too_long.resize(125, ' ');
  EXPECT_EQ(CodeOfRun(too_long), kIllegalFunctionCall);
  EXPECT_EQ(RecordedArguments(), "1|ran|");
  EXPECT_EQ(trace.str(), "run " + line + "\n");
}

// Without COMSPEC no shell reads the line: the program is found as a DOS-style name and the
// other words reach it as they are, whatever characters the folder and file names hold.
TEST_F(RunCommandTest, WithoutComspecTheProgramIsFoundAsADosNameAndGetsTheWords) {
  WriteScript("Odd'$(touch${IFS}HACKED)&`x`/Pixra",
              "printf '%s|' \"$#\" \"$@\" > \"" + (folder / "args") + "\"");
  struct Case {
    std::string line;
    std::string arguments;
  } cases[] = {
      {folder / "ODD'$(TOUCH${IFS}HACKED)&`X`\\PIXRA  A.SCI\t*  $HOME;B", "3|A.SCI|*|$HOME;B|"},
      {folder / "record", "0|"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CodeOfRun(c.line), 0) << c.line;
    EXPECT_EQ(RecordedArguments(), c.arguments) << c.line;
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "HACKED"));
  EXPECT_FALSE(std::filesystem::exists("HACKED"));

  // A name without a folder is the program in the current folder, not one on the PATH.
  {
    CurrentFolder current(folder.path());
    EXPECT_EQ(CodeOfRun("record FOO.SCI"), 0);
  }
  EXPECT_EQ(RecordedArguments(), "1|FOO.SCI|");
}

TEST_F(RunCommandTest, WithoutComspecNeitherAFailingNorAMissingProgramFailsTheRun) {
  WriteScript("FAIL", "echo shown; exit 3");
  WriteBytes(folder / "NOTEXEC", {'#', '!'});
  m.vga.memory.fill(0x21);
  m.text = {7, 12, 3};
  for (std::string line :
       {folder / "FAIL", folder / "MISSING A.SCI", folder / "NOTEXEC", folder.path().string()}) {
    EXPECT_EQ(CodeOfRun(line), 0) << line;
  }
  EXPECT_EQ(CodeOfRun(""), 0);
  EXPECT_EQ(m.vga.memory[0], 0x21);
  EXPECT_EQ(m.vga.memory[63999], 0x21);
  EXPECT_EQ(m.text.row, 7);
  EXPECT_EQ(m.text.column, 12);
}

// A host without processes runs its programs in process: the one the line names, in any letter
// case and with either separator, gets the other words; every other program is a host program.
TEST_F(RunCommandTest, ABuiltInProgramRunsInPlaceOfTheHostProgramOfItsName) {
  static std::vector<std::string> calls;
  calls.clear();
  WriteScript("PICS/PIXRA", "touch \"" + (folder / "host_ran") + "\"");
  m.built_in_programs = {
      {folder / "PICS/PIXRA", [](std::string_view arguments) { calls.emplace_back(arguments); }}};
  EXPECT_EQ(CodeOfRun(folder / "pics\\Pixra  PICS/NAVE.SCI\tx"), 0);
  EXPECT_EQ(CodeOfRun(folder / "PICS/PIXRA"), 0);
  EXPECT_EQ(calls, (std::vector<std::string>{"PICS/NAVE.SCI x", ""}));
  EXPECT_FALSE(std::filesystem::exists(folder / "host_ran"));

  EXPECT_EQ(CodeOfRun(folder / "RECORD ran"), 0);
  EXPECT_EQ(RecordedArguments(), "1|ran|");
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(RunCommandTest, ComspecGetsSlashCTheLineAndTheMachinesEnvironment) {
  WriteScript("Shell.Sh",
              "printf '%s|%s|%s' \"$1\" \"$2\" \"$PICS\" > \"" + (folder / "args") + "\"");
  m.environment = {"PATH=/usr/bin:/bin", "XCOMSPEC=/nothing", "COMSPEC=" + (folder / "SHELL.SH"),
                   "PICS=C:\\PICS"};
  EXPECT_EQ(CodeOfRun("PIXRA A.SCI  extra"), 0);
  EXPECT_EQ(RecordedArguments(), "/C|PIXRA A.SCI  extra|C:\\PICS");
}

// What a command prints goes to our standard error; one that cannot take it must not keep the
// command from running, nor make its output fail.
TEST_F(RunCommandTest, ACommandRunsAndPrintsWhereStandardErrorCannotTakeItsOutput) {
  WriteScript("PRINTS", "printf shown && touch \"" + (folder / "PRINTED") + "\"");
  const int saved = dup(STDERR_FILENO);
  ASSERT_GE(saved, 0);
  const int read_only = open("/dev/null", O_RDONLY);
  ASSERT_GE(read_only, 0);
  for (const bool closed : {true, false}) {
    SCOPED_TRACE(closed ? "closed" : "read only");
    std::filesystem::remove(folder / "PRINTED");
    if (closed) {
      close(STDERR_FILENO);
    } else {
      dup2(read_only, STDERR_FILENO);
    }
    const int code = CodeOfRun(folder / "PRINTS");
    dup2(saved, STDERR_FILENO);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(std::filesystem::exists(folder / "PRINTED"));
  }
  close(read_only);
  close(saved);
}

TEST_F(RunCommandTest, AnInterpreterThatCannotStartFailsWith5) {
  WriteBytes(folder / "NOTEXEC", {'#', '!'});
  for (std::string comspec : {folder / "MISSING.COM", folder / "NOTEXEC", folder.path().string()}) {
    m.environment = {"COMSPEC=" + comspec};
    EXPECT_EQ(CodeOfRun("PIXRA A.SCI"), kIllegalFunctionCall) << comspec;
  }
}

}  // namespace
