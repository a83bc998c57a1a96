#include "cutter/run_command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "fake_host.h"
#include "platform/error.h"
#include "temp_folder.h"

namespace {

class RunCommandTest : public ::testing::Test {
 protected:
  RunCommandTest() { m.trace = &trace; }

  int CodeOfRun(const std::string& line) {
    try {
      RunCommand(m, line);
    } catch (const Failure& failure) {
      return failure.code();
    }
    return 0;
  }

  // A command line of exactly `length` characters that creates the file `name`.
  std::string LineOfLength(size_t length, const std::string& name) {
    std::string line = ": > '" + (folder / name) + "'";
    line.resize(length, ' ');
    return line;
  }

  TempFolder folder;
  FakeHost host;
  Machine m{host};
  std::ostringstream trace;
};

TEST_F(RunCommandTest, LinesUpTo124CharactersRunAndLongerOnesStartNothing) {
  std::string line = LineOfLength(124, "ran");
  ASSERT_LE(folder.path().string().size() + 10, 124u);
  EXPECT_EQ(CodeOfRun(line), 0);
  EXPECT_TRUE(std::filesystem::exists(folder / "ran"));

  EXPECT_EQ(CodeOfRun(LineOfLength(125, "too_long")), kIllegalFunctionCall);
  EXPECT_FALSE(std::filesystem::exists(folder / "too_long"));
  EXPECT_EQ(trace.str(), "run " + line + "\n");
}

TEST_F(RunCommandTest, WithoutComspecTheHostShellRunsTheLineAndItsFailureIsNotOurs) {
  m.vga.memory.fill(0x21);
  m.text = {7, 12, 3};
  EXPECT_EQ(CodeOfRun("echo shown; exit 3"), 0);
  EXPECT_EQ(m.vga.memory[0], 0x21);
  EXPECT_EQ(m.vga.memory[63999], 0x21);
  EXPECT_EQ(m.text.row, 7);
  EXPECT_EQ(m.text.column, 12);
}

TEST_F(RunCommandTest, ComspecGetsSlashCTheLineAndTheMachinesEnvironment) {
  std::string interpreter = folder / "Shell.Sh";
  std::ofstream(interpreter) << "#!/bin/sh\nprintf '%s|%s|%s' \"$1\" \"$2\" \"$PICS\" > \""
                             << (folder / "args") << "\"\n";
  chmod(interpreter.c_str(), 0755);
  m.environment = {"PATH=/usr/bin:/bin", "XCOMSPEC=/nothing", "COMSPEC=" + (folder / "SHELL.SH"),
                   "PICS=C:\\PICS"};
  EXPECT_EQ(CodeOfRun("PIXRA A.SCI  extra"), 0);
  std::vector<uint8_t> args = ReadBytes(folder / "args");
  EXPECT_EQ(std::string(args.begin(), args.end()), "/C|PIXRA A.SCI  extra|C:\\PICS");
}

TEST_F(RunCommandTest, AnInterpreterThatCannotStartFailsWith5) {
  WriteBytes(folder / "NOTEXEC", {'#', '!'});
  for (std::string comspec : {folder / "MISSING.COM", folder / "NOTEXEC", folder.path().string()}) {
    m.environment = {"COMSPEC=" + comspec};
    EXPECT_EQ(CodeOfRun("PIXRA A.SCI"), kIllegalFunctionCall) << comspec;
  }
}

}  // namespace
