// The sprcut program as it is started: its help and version.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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
  EXPECT_TRUE(help.starts_with("usage: sprcut")) << help;
  EXPECT_EQ(Text(folder / "err"), "");
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"-h"}, {"--scale", "4", "--help"}}) {
    EXPECT_EQ(RunSprcut(folder.path(), args), 0) << args.front();
    EXPECT_EQ(Text(folder / "out"), help) << args.front();
  }

  ASSERT_EQ(RunSprcut(folder.path(), {"--version"}), 0);
  EXPECT_EQ(Text(folder / "out"), "sprcut " SPRCUT_VERSION "\n");
}

}  // namespace
