/*
 * Runs the built converter as a child process in a temporary folder and compares its exit status,
 * its standard output and the files it leaves. A test writes source pictures of known bytes and
 * works out the expected palette and screen files from those same bytes. Standard output normally
 * goes to a second folder, so that a listing of the first shows just the sources and what the
 * converter made. Failures are brought about by the kinds of file in the folder, a fault named in
 * the environment or a file size limit. The folders are new for each test, but the runs within one
 * test share them.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <thread>

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// exit_code is -1 when the process was ended by a signal, as Wait reports it.
struct Outcome {
  int exit_code;
  std::string output;
};

std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// A picture whose every byte differs from its neighbours, so a shifted copy shows.
std::vector<uint8_t> Picture(size_t size) {
  std::vector<uint8_t> bytes(size);
  // Adding i / 256 also tells blocks of 256 apart: byte 0 is 0 and byte 256 is 1, where i * 13
  // alone would give 0 for both.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>((i * 13 + i / 256) % 256);
  return bytes;
}

std::vector<uint8_t> PaletteOf(const std::vector<uint8_t>& picture) {
  // The 256 * 3 = 768 palette bytes follow 10 bytes of header, so the picture must have at least
  // 778.
  return {picture.begin() + 10, picture.begin() + 778};
}

std::vector<uint8_t> ScreenImageOf(const std::vector<uint8_t>& picture) {
  // The last two header bytes, 00 FA, are the length of the pixels with the low byte first: FA00h
  // = 64000.
  std::vector<uint8_t> bytes = {0xFD, 0x00, 0x0A, 0x00, 0x00, 0x00, 0xFA};
  bytes.resize(7 + 64000);
  // 778 + 64000 = 64778, the length of a whole picture; what a longer one holds after that is not
  // expected in the output.
  std::copy(picture.begin() + 778, picture.begin() + 64778, bytes.begin() + 7);
  return bytes;
}

const std::string kUsage =
    "Programa para Traducir ficheros SCI A BASIC\r\n"
    "------- sprcut project 2026 -------\r\n"
    "Lo siento tiene que escribir el nombre del fichero origen\r\n"
    "PIXRA <Fich.Origen>\r\n";

class PixraTest : public ::testing::Test {
 protected:
  // Starts pixra in the folder with `args`; `fault` goes into SPRCUT_DOS_FAULT, and its files may
  // grow to `file_size_limit`.
  pid_t Start(const std::vector<std::string>& args, const std::string& fault = "",
              const std::string& output_path = "") {
    std::string output = output_path.empty() ? scratch / "stdout" : output_path;
    // The child leaves by _exit, so it neither runs the test program's exit handlers nor flushes
    // buffers copied from it. Statuses 120 to 123 tell which step of the start went wrong.
    pid_t child = fork();
    if (child == 0) {
      if (chdir(folder.path().c_str()) != 0) _exit(120);
      int fd = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fd < 0 || dup2(fd, STDOUT_FILENO) < 0) _exit(121);
      if (!fault.empty()) setenv("SPRCUT_DOS_FAULT", fault.c_str(), 1);
      if (file_size_limit != RLIM_INFINITY) {
        // The signal's default action would kill the converter. An ignored signal stays ignored
        // through execv, which a handler would not.
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit is then cut short
        const struct rlimit limit = {file_size_limit, file_size_limit};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(123);
      }
      // The pending alarm survives execv as well; when it ends the converter, Wait returns -1,
      // which no test expects.
      alarm(30);  // a converter that hangs is ended, and fails its test
      std::vector<char*> argv = {const_cast<char*>(PIXRA_PATH)};
      for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
      // execv finds the end of the arguments by this null pointer.
      argv.push_back(nullptr);
      execv(PIXRA_PATH, argv.data());
      _exit(122);
    }
    return child;
  }

  int Wait(pid_t child) {
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  Outcome Pixra(const std::vector<std::string>& args, const std::string& fault = "") {
    // The child must have ended before its output is read, or the text might be incomplete.
    int code = Wait(Start(args, fault));
    return {code, Text(ReadBytes(scratch / "stdout"))};
  }

  // A missing file gives nullopt, which differs from an empty file. A link that leads nowhere
  // counts as missing, since exists follows links.
  std::optional<std::vector<uint8_t>> Contents(const std::string& name) {
    if (!fs::exists(folder / name)) return std::nullopt;
    return ReadBytes(folder / name);
  }

  // Lists the top level alone, and as a set, because a directory is read in no fixed order.
  std::set<std::string> Names() {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      names.insert(entry.path().filename().string());
    }
    return names;
  }

  TempFolder folder;
  TempFolder scratch;
  rlim_t file_size_limit = RLIM_INFINITY;  // of the converter's files, in bytes
};

// The parameters are absent, blank, control characters, or names of fewer than three characters; "
// AB " has four and still counts as too short, so the blanks around a name are dropped.
TEST_F(PixraTest, WithoutAParameterItPrintsTheUsageAndTouchesNoFile) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{}, {"   "}, {"\t", "\x01"}, {"A"}, {" AB "}}) {
    Outcome run = Pixra(args);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, kUsage);
    EXPECT_TRUE(Names().empty());
  }
  // Every write to /dev/full fails as on a full disk, so even the usage can end with an error.
  int code = Wait(Start({}, "", "/dev/full"));
  EXPECT_EQ(code, 101);
}

TEST_F(PixraTest, HelpAndVersionAloneAnswerAndTouchNoFile) {
  // The last form shows that blanks around an option are ignored as they are around a name.
  for (const char* option : {"--help", "-h", " -h "}) {
    Outcome run = Pixra({option});
    EXPECT_EQ(run.exit_code, 0) << option;
    EXPECT_EQ(run.output.substr(0, kUsage.size()), kUsage) << option;
    EXPECT_NE(run.output.find("Exit status"), std::string::npos) << option;
  }
  Outcome version = Pixra({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.output, "pixra " SPRCUT_VERSION
                            "\nLicence: GPL-3.0-or-later, no warranty (THIRD_PARTY.md lists the "
                            "libraries)\n");
  EXPECT_TRUE(Names().empty());

  // Followed by another parameter, it is a name like any other.
  EXPECT_EQ(Pixra({"--help", "X"}).exit_code, 2);
}

TEST_F(PixraTest, AConversionCopiesTheBytesExactlyAndReplacesEarlierOutputs) {
  // 64778 bytes are exactly one picture; the longer one has 5222 bytes that must not reach an
  // output.
  std::vector<uint8_t> picture = Picture(64778);
  std::vector<uint8_t> longer = Picture(70000);
  WriteBytes(folder / "SUNSET.SCI", picture);
  WriteBytes(folder / "LONG.SCI", longer);
  // Both earlier outputs are longer than the new ones, 5000 bytes against 768 and 70000 against
  // 64007, so an old tail left in place would show.
  WriteBytes(folder / "LONG.PAL", std::vector<uint8_t>(5000, 1));
  WriteBytes(folder / "LONG.DAT", std::vector<uint8_t>(70000, 1));

  // The second round meets the outputs of the first. OTHER.SCI does not exist, which shows that
  // the second parameter is not opened.
  for (int run_number = 0; run_number < 2; ++run_number) {
    Outcome run = Pixra({"SUNSET.SCI", "OTHER.SCI"});
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(Contents("SUNSET.PAL"), PaletteOf(picture));
    EXPECT_EQ(Contents("SUNSET.DAT"), ScreenImageOf(picture));
  }
  // The lower-case parameter has to find LONG.SCI and to replace the upper-case outputs; the list
  // of names below would show a file added in the other case.
  EXPECT_EQ(Pixra({"long.sci"}).exit_code, 0);
  EXPECT_EQ(Contents("LONG.PAL"), PaletteOf(longer));
  EXPECT_EQ(Contents("LONG.DAT"), ScreenImageOf(longer));
  EXPECT_EQ(Contents("LONG.SCI"), longer);
  EXPECT_EQ(Names(), (std::set<std::string>{"SUNSET.SCI", "SUNSET.PAL", "SUNSET.DAT", "LONG.SCI",
                                            "LONG.PAL", "LONG.DAT"}));
}

TEST_F(PixraTest, OutputNamesOverwriteTheLastThreeCharactersOfTheParameter) {
  fs::create_directory(folder / "Sub");
  // 78 letters and "SCI" make 81 characters; cut to 79, the name keeps just the S, and each output
  // keeps just its P or D.
  std::string long_stem(78, 'L');
  struct Case {
    std::string source_file;
    std::string parameter;
    std::string palette_file;
    std::string screen_file;
  } cases[] = {
      {"SUNSET", "SUNSET", "SUNPAL", "SUNDAT"},
      {"A.SC", "A.SC", "APAL", "ADAT"},
      {"sunset.sci", "sunset.sci", "sunset.PAL", "sunset.DAT"},
      {"Sub/Pic.Sci", "SUB\\PIC.SCI", "Sub/PIC.PAL", "Sub/PIC.DAT"},
      // Names are cut to 79 characters: only the first overwritten one is left.
      {long_stem + "S", long_stem + "SCI", long_stem + "P", long_stem + "D"},
  };
  // The overwriting goes by position, not by the dot: "A.SC" loses ".SC" and becomes "APAL". In
  // "SUB\PIC.SCI" the existing folder keeps its spelling Sub, while the new files take PIC from
  // the parameter.
  for (const Case& c : cases) {
    std::vector<uint8_t> picture = Picture(64778 + c.parameter.size());
    WriteBytes(folder / c.source_file, picture);
    EXPECT_EQ(Pixra({c.parameter}).exit_code, 0) << c.parameter;
    EXPECT_EQ(Contents(c.palette_file), PaletteOf(picture)) << c.parameter;
    EXPECT_EQ(Contents(c.screen_file), ScreenImageOf(picture)) << c.parameter;
  }

  // An existing output in another case is replaced, not joined by a second file.
  fs::create_directory(folder / "case");
  std::vector<uint8_t> picture = Picture(64778);
  WriteBytes(folder / "case/Pic.Sci", picture);
  WriteBytes(folder / "case/pic.pal", {1, 2, 3});
  EXPECT_EQ(Pixra({"CASE/PIC.SCI"}).exit_code, 0);
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path() / "case")) {
    names.insert(entry.path().filename().string());
  }
  // pic.pal keeps the name it had, while PIC.DAT, which is new, is spelled as in the parameter.
  EXPECT_EQ(names, (std::set<std::string>{"Pic.Sci", "pic.pal", "PIC.DAT"}));
  EXPECT_EQ(Contents("case/pic.pal"), PaletteOf(picture));
}

TEST_F(PixraTest, AnOutputNameThatIsTheSourceNeverEmptiesIt) {
  std::vector<uint8_t> picture = Picture(64778);
  // The parameter made from this name has 89 characters. Its last three are overwritten beyond the
  // cut at 79, so source and outputs all come to the same 79 letters.
  std::string cut_name(79, 'S');
  WriteBytes(folder / cut_name, picture);
  WriteBytes(folder / "PIC.PAL", picture);
  // The same file under other names: neither output is created.
  WriteBytes(folder / "SOFT.SCI", picture);
  // Here the screen image's name leads back to the source, and in the hard link below the
  // palette's name does, so comparing names alone would not notice.
  fs::create_symlink("SOFT.SCI", folder / "SOFT.DAT");
  WriteBytes(folder / "HARD.SCI", picture);
  fs::create_hard_link(folder / "HARD.SCI", folder / "hard.pal");
  const std::set<std::string> names = Names();
  for (const std::string& parameter : {cut_name + "LONGER.SCI", std::string("pic.pal"),
                                       std::string("SOFT.SCI"), std::string("HARD.SCI")}) {
    Outcome run = Pixra({parameter});
    EXPECT_EQ(run.exit_code, 5) << parameter;
    EXPECT_EQ(run.output.substr(0, 18), "Runtime error 005 ");
  }
  for (const std::string& name : {cut_name, std::string("PIC.PAL"), std::string("HARD.SCI")}) {
    EXPECT_EQ(Contents(name), picture) << name;
  }
  // A refusal must come before the other output of the pair is made, or the folder would hold one
  // more name.
  EXPECT_EQ(Names(), names);
}

// An output name that is a link is replaced by the new file; what the link leads to, outside
// the folder or nowhere, stays as it was.
TEST_F(PixraTest, AnOutputThatIsALinkIsReplacedNotFollowed) {
  std::vector<uint8_t> picture = Picture(64778);
  WriteBytes(folder / "SUN.SCI", picture);
  WriteBytes(scratch / "settings", {1, 2, 3});
  fs::create_symlink(scratch / "settings", folder / "SUN.PAL");
  // Following this link would create the file it points to, so the test checks that nothing
  // appears there.
  fs::create_symlink(scratch / "nowhere", folder / "SUN.DAT");
  EXPECT_EQ(Pixra({"SUN.SCI"}).exit_code, 0);
  EXPECT_EQ(ReadBytes(scratch / "settings"), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_FALSE(fs::exists(scratch / "nowhere"));
  // The contents alone would look right through a link too; these checks make sure that plain
  // files took the links' places.
  EXPECT_FALSE(fs::is_symlink(folder / "SUN.PAL"));
  EXPECT_FALSE(fs::is_symlink(folder / "SUN.DAT"));
  EXPECT_EQ(Contents("SUN.PAL"), PaletteOf(picture));
  EXPECT_EQ(Contents("SUN.DAT"), ScreenImageOf(picture));
}

// A named pipe or a device never ends, or never starts: it is refused at once as no file.
TEST_F(PixraTest, ASourceThatIsNoPlainFileIsRefusedAtOnce) {
  // Opening a pipe that has no writer would block. The alarm would then end the converter and the
  // status would be -1 instead of 5.
  ASSERT_EQ(mkfifo((folder / "PIPE.SCI").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", folder / "ZERO.SCI");
  for (const std::string parameter : {"PIPE.SCI", "ZERO.SCI"}) {
    Outcome run = Pixra({parameter});
    EXPECT_EQ(run.exit_code, 5) << parameter;
    EXPECT_EQ(run.output.substr(0, 18), "Runtime error 005 ");
  }
  EXPECT_EQ(Names(), (std::set<std::string>{"PIPE.SCI", "ZERO.SCI"}));
}

// An output that is a named pipe or a device, itself or through a link, would take the picture
// nowhere or hold the converter up: it is refused before anything is written. /dev/null is the
// one device an output may be, and takes what it is given.
TEST_F(PixraTest, AnOutputThatIsAPipeOrADeviceIsRefusedButNullTakesIt) {
  const std::vector<uint8_t> picture = Picture(64778);
  ASSERT_EQ(mkfifo((folder / "PIPE.PAL").c_str(), 0644), 0);
  // The pipe and the device are reached through links here, so what counts is the file a link
  // leads to, not the link.
  fs::create_symlink("PIPE.PAL", folder / "LINK.DAT");
  fs::create_symlink("/dev/full", folder / "FULL.DAT");
  fs::create_symlink("/dev/null", folder / "NULL.PAL");
  for (const char* source : {"PIPE.SCI", "LINK.SCI", "FULL.SCI", "NULL.SCI"}) {
    WriteBytes(folder / source, picture);
  }
  const std::set<std::string> names = Names();
  for (const char* parameter : {"PIPE.SCI", "LINK.SCI", "FULL.SCI"}) {
    Outcome run = Pixra({parameter});
    EXPECT_EQ(run.exit_code, 5) << parameter;
    EXPECT_EQ(run.output.substr(0, 18), "Runtime error 005 ") << parameter;
  }
  // LINK.PAL and FULL.PAL could have been created without trouble; their absence shows that both
  // outputs are checked before either is made.
  EXPECT_EQ(Names(), names);
  EXPECT_EQ(Pixra({"NULL.SCI"}).exit_code, 0);
  // The palette went to /dev/null, so the screen image is the one output left to compare.
  EXPECT_EQ(Contents("NULL.DAT"), ScreenImageOf(picture));
}

// For each step that can fail: its number and its own location, and the pair an earlier run made
// left as it was, with nothing beside it.
TEST_F(PixraTest, EachFailingStepHasItsNumberItsLocationAndLeavesTheEarlierPair) {
  const std::vector<uint8_t> picture = Picture(64778);
  std::vector<uint8_t> earlier_picture = picture;
  // Turning over every bit makes each palette and pixel byte differ from the new picture's, so
  // even a partly replaced pair shows.
  for (uint8_t& byte : earlier_picture) byte ^= 0xFF;
  const std::vector<uint8_t> earlier_palette = PaletteOf(earlier_picture);
  const std::vector<uint8_t> earlier_screen = ScreenImageOf(earlier_picture);
  // Cases with the same step must report the same location, and different steps different ones.
  // The faults named write:1, write:2 and write:3 fall on steps 6, 7 and 9. Sources of 777 and
  // 64777 bytes are each one byte short, of the palette's end and of the pixels' end.
  struct Case {
    int step;
    std::function<void()> setup;  // after PIC.SCI and the earlier PIC.PAL and PIC.DAT are there
    std::string parameter;
    std::string fault;
    int number;
  } cases[] = {
      {1, [&] { fs::remove(folder / "PIC.SCI"); }, "PIC.SCI", "", 2},
      {1, [] {}, "NOPE/PIC.SCI", "", 3},
      {1, [&] { MakeReadOnly(folder / "PIC.SCI"); }, "PIC.SCI", "", 5},
      {1, [] {}, "PIC.SCI", "open:1:EMFILE", 4},
      {2, [&] { MakeReadOnly(folder / "PIC.PAL"); }, "PIC.SCI", "", 5},
      {2, [] {}, "PIC.SCI", "open:2:ENXIO", 152},
      {3, [&] { MakeReadOnly(folder / "PIC.DAT"); }, "PIC.SCI", "", 5},
      {5, [&] { WriteBytes(folder / "PIC.SCI", Picture(777)); }, "PIC.SCI", "", 100},
      {5, [] {}, "PIC.SCI", "read:1:EIO", 162},
      {6, [] {}, "PIC.SCI", "write:1:ENOSPC", 101},
      {6, [] {}, "PIC.SCI", "write:1:EROFS", 150},
      {7, [] {}, "PIC.SCI", "write:2:ENOSPC", 101},
      {8, [&] { WriteBytes(folder / "PIC.SCI", Picture(64777)); }, "PIC.SCI", "", 100},
      {9, [] {}, "PIC.SCI", "write:3:ENOSPC", 101},
      // A file size limit cuts the pixels' write short, as a full disk does.
      {9, [&] { file_size_limit = 10000; }, "PIC.SCI", "", 101},
      {10, [] {}, "PIC.SCI", "close:1:EIO", 162},
      {11, [] {}, "PIC.SCI", "close:2:EIO", 162},
      {12, [] {}, "PIC.SCI", "close:3:EIO", 162},
  };
  std::map<int, std::string> location_of_step;
  for (const Case& c : cases) {
    // An earlier case may have removed, shortened or locked its files, so each one starts from an
    // empty folder.
    for (const auto& entry : fs::directory_iterator(folder.path())) fs::remove_all(entry.path());
    WriteBytes(folder / "PIC.SCI", picture);
    WriteBytes(folder / "PIC.PAL", earlier_palette);
    WriteBytes(folder / "PIC.DAT", earlier_screen);
    // The limit belongs to the fixture and would carry over from the case that sets it, so it is
    // lifted before setup runs.
    file_size_limit = RLIM_INFINITY;
    c.setup();
    // Taken after setup, because the first case removes the source and the comparison at the end
    // must allow for that.
    const std::set<std::string> names = Names();
    std::vector<uint8_t> source = ReadBytes(folder / "PIC.SCI");
    Outcome run = Pixra({c.parameter}, c.fault);
    SCOPED_TRACE("step " + std::to_string(c.step) + " " + c.fault);

    // Three digits and the closing zero: error 2 becomes "002".
    char number[4];
    std::snprintf(number, sizeof number, "%03d", c.number);
    EXPECT_EQ(run.exit_code, c.number);
    // 14 characters of "Runtime error ", 3 digits, 4 for " at ", 9 of location and 3 at the end
    // make 33. The test stops here on another length, as the substr calls below count on it.
    ASSERT_EQ(run.output.size(), 33u) << run.output;
    EXPECT_EQ(run.output.substr(0, 21), std::string("Runtime error ") + number + " at ");
    std::string location = run.output.substr(21, 9);
    EXPECT_EQ(run.output.substr(30), ".\r\n");
    EXPECT_EQ(location.find_first_not_of("0123456789ABCDEF:"), std::string::npos) << location;
    EXPECT_EQ(location[4], ':');
    // emplace keeps an entry that is already there, so the first case of a step sets the location
    // and later ones are compared with it.
    auto [known, added] = location_of_step.emplace(c.step, location);
    EXPECT_EQ(known->second, location);

    EXPECT_TRUE(Contents("PIC.PAL") == earlier_palette) << "the palette file changed";
    EXPECT_TRUE(Contents("PIC.DAT") == earlier_screen) << "the screen image file changed";
    EXPECT_EQ(ReadBytes(folder / "PIC.SCI"), source);
    EXPECT_EQ(Names(), names);
  }
  std::set<std::string> locations;
  for (const auto& [step, location] : location_of_step) locations.insert(location);
  // If two steps shared a location, the set would be smaller than the map.
  EXPECT_EQ(locations.size(), location_of_step.size());
}

// Without an earlier pair a failure leaves no output at all, so that the cutter finds no file
// rather than a part of a picture.
TEST_F(PixraTest, AFailureWithoutAnEarlierPairLeavesNoOutput) {
  // The first source ends within the palette and the second within the pixels; the other two are
  // whole and fail at the third write and the third close, when most of the work is done.
  const std::vector<std::pair<size_t, std::string>> cases = {
      {777, ""}, {64777, ""}, {64778, "write:3:ENOSPC"}, {64778, "close:3:EIO"}};
  for (const auto& [size, fault] : cases) {
    for (const auto& entry : fs::directory_iterator(folder.path())) fs::remove_all(entry.path());
    WriteBytes(folder / "PIC.SCI", Picture(size));
    EXPECT_NE(Pixra({"PIC.SCI"}, fault).exit_code, 0) << size << " " << fault;
    EXPECT_EQ(Names(), (std::set<std::string>{"PIC.SCI"})) << size << " " << fault;
  }
}

TEST_F(PixraTest, AnInterruptionEndsItWith255AndNoMessage) {
  // Standard output is a full pipe, so the converter waits in its first usage line.
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  // Without blocking, the write that finds the pipe full returns an error and ends the filling
  // loop; a blocking one would wait forever, as nobody reads yet.
  fcntl(pipe_ends[1], F_SETFL, O_NONBLOCK);
  std::vector<char> filler(4096, 'x');
  size_t filled = 0;
  for (ssize_t n; (n = write(pipe_ends[1], filler.data(), filler.size())) > 0;) filled += n;
  fcntl(pipe_ends[1], F_SETFL, 0);

  // The child inherits the descriptor through fork and opens it again by its /dev/fd name.
  pid_t child = Start({}, "", "/dev/fd/" + std::to_string(pipe_ends[1]));
  // The test has to give up its own writing end, or the reading loop at the bottom would never see
  // the end of the data.
  close(pipe_ends[1]);
  std::string stat_path = "/proc/" + std::to_string(child) + "/stat";
  // Waits up to 1000 * 5 ms = 5 seconds for the sleeping state S, so that the signal does not
  // arrive while the child is still starting.
  for (int i = 0; i < 1000; ++i) {
    std::string stat = Text(ReadBytes(stat_path));
    if (stat.find(") S ") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  kill(child, SIGINT);
  // Wait gives 255 only for a process that exited by itself; one killed by the signal would give
  // -1.
  EXPECT_EQ(Wait(child), 255);

  size_t drained = 0;
  for (ssize_t n; (n = read(pipe_ends[0], filler.data(), filler.size())) > 0;) drained += n;
  close(pipe_ends[0]);
  // Equal counts mean that the pipe held the filler alone: the converter added nothing to it,
  // neither usage nor message.
  EXPECT_EQ(drained, filled);
}

}  // namespace
