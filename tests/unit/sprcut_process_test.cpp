// The sprcut program as it is started: its help and version, and its standard streams.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "installation_folder.h"
#include "platform/dos_files.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

const std::string kBin = SPRCUT_BIN_DIR;
const std::string kLicenceLine =
    "Licence: GPL-3.0-or-later, no warranty (THIRD_PARTY.md lists the libraries)\n";

std::string Text(const fs::path& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  return {bytes.begin(), bytes.end()};
}

// Starts sprcut in `folder` without a display: standard input from /dev/null, standard output
// and error into the files "out" and "err" there, then the descriptors in `closed` closed and
// `in_child` run.
pid_t StartSprcut(const fs::path& folder, const std::vector<std::string>& args,
                  const std::set<int>& closed = {}, const std::function<void()>& in_child = {}) {
  const std::string program = kBin + "/sprcut";
  std::vector<char*> argv = {const_cast<char*>(program.c_str())};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    if (chdir(folder.c_str()) != 0) _exit(120);
    const int streams[] = {open("/dev/null", O_RDONLY),
                           open("out", O_WRONLY | O_CREAT | O_TRUNC, 0644),
                           open("err", O_WRONLY | O_CREAT | O_TRUNC, 0644)};
    for (int descriptor = 0; descriptor < 3; ++descriptor) {
      if (streams[descriptor] < 0 || dup2(streams[descriptor], descriptor) < 0) _exit(121);
      close(streams[descriptor]);
    }
    for (const int descriptor : closed) close(descriptor);
    if (in_child) in_child();
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    alarm(30);  // a run that hangs is ended, and fails its test
    execv(program.c_str(), argv.data());
    _exit(122);
  }
  return child;
}

// The exit status of a started sprcut.
int WaitFor(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int RunSprcut(const fs::path& folder, const std::vector<std::string>& args,
              const std::set<int>& closed = {}) {
  return WaitFor(StartSprcut(folder, args, closed));
}

TEST(Sprcut, HelpAndVersionAnswerWithoutAWindow) {
  TempFolder folder;
  ASSERT_EQ(RunSprcut(folder.path(), {"--help"}), 0);
  const std::string help = Text(folder / "out");
  EXPECT_TRUE(help.starts_with("Usage: sprcut")) << help;
  EXPECT_EQ(Text(folder / "err"), "");
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"-h"}, {"--scale", "4", "--help"}}) {
    EXPECT_EQ(RunSprcut(folder.path(), args), 0) << args.front();
    EXPECT_EQ(Text(folder / "out"), help) << args.front();
  }

  ASSERT_EQ(RunSprcut(folder.path(), {"--version"}), 0);
  EXPECT_EQ(Text(folder / "out"), "sprcut " SPRCUT_VERSION "\n" + kLicenceLine);
}

// Each program that is shipped names its licence with its version.
TEST(Programs, VersionNamesTheLicence) {
  const TempFolder folder;
  for (const std::string program : {"sprcut", "pixra", "sprconv", "make_demo"}) {
    const std::string command =
        "cd '" + folder.path().string() + "' && '" + kBin + "/" + program + "' --version >out";
    ASSERT_EQ(std::system(command.c_str()), 0) << program;
    EXPECT_EQ(Text(folder / "out"), program + " " SPRCUT_VERSION "\n" + kLicenceLine);
  }
}

struct Outcome {
  int status;
  std::string trace;
  std::vector<uint8_t> dump;
};

// A headless run of `script` in the installation `folder`, with its trace and its dump.
Outcome RunScript(const Installation& folder, const std::string& script,
                  const std::set<int>& closed) {
  WriteBytes(folder / "script.txt", std::vector<uint8_t>(script.begin(), script.end()));
  fs::remove(folder / "trace.txt");
  fs::remove(folder / "dump.bin");
  const int status = RunSprcut(
      folder.path(), {"--headless", "--script", "script.txt", "--trace", "trace.txt"}, closed);
  return {status, Text(folder / "trace.txt"), ReadBytes(folder / "dump.bin")};
}

// What the converter made of NAVE.SCI, whatever the letter case of its names.
void RemoveConvertedPicture(const Installation& folder) {
  for (const auto& entry : fs::directory_iterator(folder / "PICS")) {
    const std::string name = entry.path().filename().string();
    if (dos::SameName(name, "NAVE.PAL") || dos::SameName(name, "NAVE.DAT")) {
      fs::remove(entry.path());
    }
  }
}

// A closed standard error once kept the converter from starting (its output is sent there), and
// a file opened while it was closed took its number and received the fatal report's line.
TEST(Sprcut, WithStandardStreamsClosedARunGoesAsWithThemOpen) {
  const Installation folder;
  const std::string open_picture = "type NAVE.SCI\nkey enter\ndump dump.bin\n";
  const Outcome converted = RunScript(folder, open_picture, {});
  const std::vector<uint8_t> picture = ReadBytes(folder / "PICS/nave.sci");
  ASSERT_EQ(converted.dump.size(), 64000u + 768u);
  ASSERT_EQ(std::vector<uint8_t>(converted.dump.begin() + 64000, converted.dump.end()),
            std::vector<uint8_t>(picture.begin() + 10, picture.begin() + 778));
  for (const std::set<int>& closed : {std::set<int>{2}, std::set<int>{0, 1, 2}}) {
    SCOPED_TRACE(std::to_string(closed.size()) + " closed");
    RemoveConvertedPicture(folder);
    const Outcome run = RunScript(folder, open_picture, closed);
    EXPECT_EQ(run.status, converted.status);
    EXPECT_EQ(run.trace, converted.trace);
    EXPECT_TRUE(run.dump == converted.dump) << "the screen differs";
  }

  fs::remove(folder / "ruta.inf");
  const Outcome fatal = RunScript(folder, "key x\n", {});
  ASSERT_EQ(fatal.status, 255);
  for (const std::set<int>& closed : {std::set<int>{2}, std::set<int>{0, 1, 2}}) {
    SCOPED_TRACE(std::to_string(closed.size()) + " closed");
    EXPECT_EQ(RunScript(folder, "key x\n", closed).trace, fatal.trace);
  }
}

// With "-" the script comes from standard input a line at a time as the run goes, so a program
// can send a step, look at what it did, and send the next.
TEST(Sprcut, AScriptOnStandardInputIsReadAsTheRunGoes) {
  const TempFolder folder;  // no ruta.inf: the run waits in the fatal report
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  const pid_t child = StartSprcut(folder.path(), {"--headless", "--script", "-"}, {}, [&] {
    dup2(pipe_ends[0], STDIN_FILENO);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
  });
  close(pipe_ends[0]);
  // A run that has ended already makes a write fail, not end this test.
  const auto previous_action = signal(SIGPIPE, SIG_IGN);
  const std::string first = "dump first.bin\n";
  EXPECT_EQ(write(pipe_ends[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
  bool dumped = false;
  for (int i = 0; i < 2000 && !dumped; ++i) {
    dumped = fs::exists(folder / "first.bin");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const std::string bad = "key nokey\n";
  EXPECT_EQ(write(pipe_ends[1], bad.data(), bad.size()), static_cast<ssize_t>(bad.size()));
  close(pipe_ends[1]);
  signal(SIGPIPE, previous_action);
  EXPECT_EQ(WaitFor(child), 2);
  EXPECT_TRUE(dumped) << "the first step waited for the end of the input";
  EXPECT_NE(Text(folder / "err").find("script:2: unknown key name 'nokey'"), std::string::npos)
      << Text(folder / "err");
}

// A trace that takes no more (here a file at its size limit) ends the run with status 2 and says
// so, rather than losing the lines.
TEST(Sprcut, ATraceThatCannotBeWrittenEndsTheRunWithStatus2) {
  const TempFolder folder;
  WriteBytes(folder / "script", {'k', 'e', 'y', ' ', 'x', '\n'});
  WriteBytes(folder / "trace", std::vector<uint8_t>(4096, '#'));
  const int status = WaitFor(
      StartSprcut(folder.path(), {"--headless", "--script", "script", "--trace", "trace"}, {}, [] {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
        const struct rlimit limit = {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
      }));
  EXPECT_EQ(status, 2);
  EXPECT_NE(Text(folder / "err").find("sprcut: cannot write the trace trace"), std::string::npos)
      << Text(folder / "err");
}

}  // namespace
