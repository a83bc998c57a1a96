// The sprcut program as it is started: its help and version, and its standard streams.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "installation_folder.h"
#include "platform/dos_files.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

const std::string kBin = SPRCUT_BIN_DIR;

std::string Text(const fs::path& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  return {bytes.begin(), bytes.end()};
}

// Runs sprcut in `folder` without a display: standard input from /dev/null, standard output and
// error into the files "out" and "err" there, then the descriptors in `closed` closed. Returns
// its exit status.
int RunSprcut(const fs::path& folder, const std::vector<std::string>& args,
              const std::set<int>& closed = {}) {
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
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    execv(program.c_str(), argv.data());
    _exit(122);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
  EXPECT_EQ(Text(folder / "out"), "sprcut " SPRCUT_VERSION "\n");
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

}  // namespace
