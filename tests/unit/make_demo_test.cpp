// make_demo and sprcut --home as a user starts them: what they lay out, and what they leave alone.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

const std::string kBin = SPRCUT_BIN_DIR;

// The status is the exit code, or -1 when the shell itself did not end by exiting.
struct Outcome {
  int status;
  std::string out, err;
};

std::string Text(const fs::path& path) {
  const std::vector<uint8_t> bytes = ReadBytes(path);
  return {bytes.begin(), bytes.end()};
}

// Runs `command` (a shell command line) in `folder` with standard input from /dev/null.
Outcome RunLine(const fs::path& folder, const std::string& command) {
  // The redirections come last and so bind to the last command of `command` alone; a pipeline has
  // to be put in braces. Paths stand in single quotes, which a path holding a quote of its own
  // would end early.
  const std::string line = "cd '" + folder.string() + "' && " + command + " </dev/null >'" +
                           (folder / ".out").string() + "' 2>'" + (folder / ".err").string() + "'";
  const int status = std::system(line.c_str());
  Outcome outcome{WIFEXITED(status) ? WEXITSTATUS(status) : -1, Text(folder / ".out"),
                  Text(folder / ".err")};
  // The captures go once they are read, or a test that lists the folder would find them among the
  // files laid out.
  fs::remove(folder / ".out");
  fs::remove(folder / ".err");
  return outcome;
}

std::string MakeDemoLine(const std::string& arguments) {
  return "'" + kBin + "/make_demo' " + arguments;
}

class MakeDemo : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(RunLine(work.path(), MakeDemoLine("demo")).status, 0); }
  fs::path Demo(const std::string& name = "") const { return work.path() / "demo" / name; }

  TempFolder work;
};

TEST_F(MakeDemo, RefusesAnInstallationWithoutForceAndChangesNothing) {
  // The sample is edited before the snapshot, so a run that wrote the original again would show as
  // a difference.
  WriteBytes(Demo("PICS/nave.sci"), {1, 2, 3});
  const auto before = FilesUnder(Demo());
  const Outcome again = RunLine(work.path(), MakeDemoLine("demo"));
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("is an installation already"), std::string::npos) << again.err;
  EXPECT_EQ(FilesUnder(Demo()), before);
}

TEST_F(MakeDemo, WithForceRestoresTheProgramsFilesAndKeepsTheUsers) {
  const std::vector<uint8_t> edited = {1, 2, 3};
  // An edited sample, a sample saved again in another letter case, a sprite and a picture of
  // the user's own.
  WriteBytes(Demo("PICS/nave.sci"), edited);
  fs::rename(Demo("PICS/bosque.pal"), Demo("PICS/BOSQUE.PAL"));
  WriteBytes(Demo("SPRITES/SHIP.SPR"), edited);
  WriteBytes(Demo("PICS/MINE.SCI"), edited);
  // The resource is emptied, not removed: with --force an existing file of the program's own has
  // to be written over.
  const std::vector<uint8_t> icon = ReadBytes(Demo("DATA/icono.dat"));
  WriteBytes(Demo("DATA/icono.dat"), {});
  fs::remove(Demo("PICS/mazmorra.sci"));
  fs::remove(Demo("PICS/PIXRA"));

  const Outcome forced = RunLine(work.path(), MakeDemoLine("--force demo"));
  ASSERT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(ReadBytes(Demo("PICS/nave.sci")), edited);
  // BOSQUE.PAL counts as the sample bosque.pal, so no second file may appear beside it in lower
  // case.
  EXPECT_FALSE(fs::exists(Demo("PICS/bosque.pal")));
  EXPECT_EQ(ReadBytes(Demo("SPRITES/SHIP.SPR")), edited);
  EXPECT_EQ(ReadBytes(Demo("PICS/MINE.SCI")), edited);
  EXPECT_EQ(ReadBytes(Demo("DATA/icono.dat")), icon);
  EXPECT_EQ(ReadBytes(Demo("PICS/mazmorra.sci")).size(), 64778u);
  EXPECT_EQ(ReadBytes(Demo("PICS/PIXRA")), ReadBytes(kBin + "/pixra"));
  // It says what it made and what it kept.
  EXPECT_NE(forced.out.find("PICS/mazmorra.sci"), std::string::npos) << forced.out;
  // The list gives the program's own spelling, bosque.pal for the file now named BOSQUE.PAL, and
  // also names bosque.dat, which this test leaves alone.
  EXPECT_NE(forced.out.find("kept as they were: PICS/nave.sci PICS/bosque.pal PICS/bosque.dat"),
            std::string::npos)
      << forced.out;
}

TEST_F(MakeDemo, HelpAndBadCommandLinesLayOutNothing) {
  const Outcome help = RunLine(work.path(), MakeDemoLine("--help"));
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: make_demo [--force] [--lang es|en] FOLDER")) << help.out;
  // No folder, two folders and unknown options end with 2 and the usage on standard error; status
  // 1 is for a lay out that was refused or failed.
  for (const std::string arguments : {"", "a b", "--fast a", "-x"}) {
    const Outcome bad = RunLine(work.path(), MakeDemoLine(arguments));
    EXPECT_EQ(bad.status, 2) << arguments;
    EXPECT_NE(bad.err.find("Usage: make_demo"), std::string::npos) << arguments;
  }
  EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(work.path()), {}),
            std::vector<fs::path>{work.path() / "demo"});
}

TEST_F(MakeDemo, ALayOutThatFailsHalfWayLeavesNoInstallation) {
  // A folder where one of the resources cannot be written.
  fs::create_directories(work.path() / "broken/DATA/icono.dat");
  const Outcome outcome = RunLine(work.path(), MakeDemoLine("broken"));
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("icono.dat"), std::string::npos) << outcome.err;
  // ruta.inf marks a folder as an installation: sprcut --home refuses one without it, so a
  // half-made folder is not taken for a whole one.
  EXPECT_FALSE(fs::exists(work.path() / "broken/ruta.inf"));
}

// An installed tree: the programs in bin/, the demo without its converter in share/sprcut/demo.
class InstalledMakeDemo : public MakeDemo {
 protected:
  // The tree gets copies of both programs and of the finished demo. PIXRA is taken out and
  // nave.sci gets the bytes 7, 7, so that a copy made from share can be told from a demo made
  // afresh.
  void SetUp() override {
    MakeDemo::SetUp();
    fs::create_directories(work.path() / "tree/bin");
    for (const char* program : {"make_demo", "pixra"})
      fs::copy_file(kBin + "/" + program, work.path() / "tree/bin" / program);
    fs::create_directories(share().parent_path());
    fs::copy(Demo(), share(), fs::copy_options::recursive);
    fs::remove(share() / "PICS/PIXRA");
    WriteBytes(share() / "PICS/nave.sci", {7, 7});
  }
  fs::path share() const { return work.path() / "tree/share/sprcut/demo"; }
  std::string Installed(const std::string& arguments) const {
    return "'" + (work.path() / "tree/bin/make_demo").string() + "' " + arguments;
  }
};

TEST_F(InstalledMakeDemo, CopiesTheDemoBesideIt) {
  ASSERT_EQ(RunLine(work.path(), Installed("copy")).status, 0);
  auto expected = FilesUnder(share());
  expected["PICS/PIXRA"] = ReadBytes(kBin + "/pixra");
  EXPECT_EQ(FilesUnder(work.path() / "copy"), expected);
}

TEST_F(InstalledMakeDemo, ADemoThatCannotBeReadIsNamedAndNothingIsLaidOut) {
  // An empty file takes the folder's place: the path exists but cannot be listed, and make_demo
  // has to stop rather than lay out a demo of its own.
  fs::remove_all(share());
  WriteBytes(share(), {});
  const Outcome outcome = RunLine(work.path(), Installed("copy"));
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("cannot read the demo installation in " + share().string()),
            std::string::npos)
      << outcome.err;
  EXPECT_FALSE(fs::exists(work.path() / "copy/ruta.inf"));
}

// sprcut --home with HOME and XDG_DATA_HOME as given, running a script that dumps the screen.
Outcome RunHome(const fs::path& folder, const std::string& environment) {
  // The script is found from the folder the command starts in, while the dump it writes lands in
  // the installation.
  WriteBytes(folder / "script", {'d', 'u', 'm', 'p', ' ', 'd', 'u', 'm', 'p', '\n'});
  // XDG_DATA_HOME is unset first, so the tester's own value has no say. `environment` goes in
  // unquoted because it may hold two assignments; a blank in a path would split it.
  return RunLine(folder, "env -u XDG_DATA_HOME " + environment + " '" + kBin +
                             "/sprcut' --home --headless --script script");
}

TEST(SprcutHome, LaysOutTheUsersInstallationTheFirstTimeAndStartsThere) {
  TempFolder work;
  struct Case {
    std::string environment;
    fs::path folder;
  };
  // HOME alone gives .local/share below it, an absolute XDG_DATA_HOME goes before HOME, and a
  // relative one is passed over for HOME.
  for (const Case& c :
       {Case{"HOME=" + work / "home", work.path() / "home/.local/share/sprcut"},
        Case{"HOME=/nowhere XDG_DATA_HOME=" + work / "data", work.path() / "data/sprcut"},
        Case{"HOME=" + work / "home2 XDG_DATA_HOME=relative",
             work.path() / "home2/.local/share/sprcut"}}) {
    SCOPED_TRACE(c.environment);
    // The first run lays the installation out and the second finds it there. The dump is removed
    // after each run, so the second has to write its own: 320 x 200 pixels, then 256 colours of 3
    // bytes.
    for (int run = 0; run < 2; ++run) {
      const Outcome outcome = RunHome(work.path(), c.environment);
      EXPECT_EQ(outcome.status, 3) << outcome.err;
      EXPECT_EQ(ReadBytes(c.folder / "dump").size(), 64000u + 768u);
      fs::remove(c.folder / "dump");
    }
    EXPECT_TRUE(fs::exists(c.folder / "PICS/PIXRA"));
  }
}

TEST(SprcutHome, ReadsAScriptOfDashFromStandardInput) {
  TempFolder work;
  // The braces let the redirection from /dev/null fall on the whole group; without them it would
  // replace the pipe as sprcut's input.
  const Outcome outcome =
      RunLine(work.path(), "{ echo 'dump dump' | env -u XDG_DATA_HOME HOME='" + work / "home" +
                               "' '" + kBin + "/sprcut' --home --headless --script -; }");
  EXPECT_EQ(outcome.status, 3) << outcome.err;
  EXPECT_EQ(ReadBytes(work.path() / "home/.local/share/sprcut/dump").size(), 64000u + 768u);
}

TEST(SprcutHome, RefusesAFolderThatIsNoInstallation) {
  TempFolder work;
  const fs::path folder = work.path() / "data/sprcut";
  // PICS makes the folder look like part of an installation, but without ruta.inf it must not be
  // filled in.
  fs::create_directories(folder / "PICS");
  WriteBytes(folder / "notes.txt", {'h', 'i'});
  const auto before = FilesUnder(work.path() / "data");
  const Outcome outcome = RunHome(work.path(), "HOME=/nowhere XDG_DATA_HOME=" + work / "data");
  EXPECT_EQ(outcome.status, 2);
  EXPECT_NE(outcome.err.find(folder.string() + " is there but holds no ruta.inf"),
            std::string::npos)
      << outcome.err;
  EXPECT_EQ(FilesUnder(work.path() / "data"), before);
  EXPECT_TRUE(fs::is_empty(folder / "PICS"));
}

}  // namespace
