// File faults injected into the cutter's DOS-style file layer, one operation at a time: each
// must reach the place that handles it with its code, leave every earlier file as it was, and
// let the cutter go on as it should (start-up: the fatal report; menu: a restart; workspace: the
// message and the loop going on).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cutter/sprite_panel.h"
#include "dos_faults.h"
#include "failure_code.h"
#include "fake_host.h"
#include "formats/sprite_file.h"
#include "installation_folder.h"
#include "key_names.h"
#include "platform/dos_files.h"
#include "platform/error.h"
#include "screen_checks.h"
#include "services/screen.h"
#include "temp_folder.h"

namespace fs = std::filesystem;

namespace {

// The control panel's preview, where a saved sprite is cut from.
constexpr PixelRect kPreview{5, 150, 54, 189};

using Files = std::map<std::string, std::vector<uint8_t>>;

// What the program writes to standard error while it runs, taken once it has run.
class CapturedErrors {
 public:
  CapturedErrors() { testing::internal::CaptureStderr(); }
  ~CapturedErrors() { text(); }
  bool Holds(const std::string& line) { return text().find(line) != std::string::npos; }
  const std::string& text() {
    if (!text_) text_ = testing::internal::GetCapturedStderr();
    return *text_;
  }

 private:
  std::optional<std::string> text_;
};

void Inject(const std::string& fault) { ASSERT_TRUE(dos::InjectFaultFromText(fault)) << fault; }

// One run of the cutter over a fresh installation.
struct Session : FakeMachine {
  ~Session() { dos::ClearFaults(); }

  int Run() { return RunCutterIn(install.path(), m); }

  // The forest picture from the first form of the menu, through the comma key.
  void OpenForest(std::function<void()> at_enter = nullptr) {
    host.Keys({kCommaKey});
    NameForest(std::move(at_enter));
  }

  // The forest picture's two names in the palette-and-image form; `at_enter` runs at the Enter
  // that ends the second.
  void NameForest(std::function<void()> at_enter = nullptr) {
    host.Type("bosque.pal");
    host.Keys({kEnterKey});
    host.Type("bosque.dat");
    host.AtIdle(std::move(at_enter), {kEnterKey});
  }

  void OpenShip(std::function<void()> at_enter) {
    host.Type("nave.sci");
    host.AtIdle(std::move(at_enter), {kEnterKey});
  }

  void Leave() {
    host.Keys({kEscapeKey});
    host.Type("s");
    host.Keys({kEnterKey});
  }

  // The menu as a start leaves it once its first field waits: the screen of the form, `pixr.dat`
  // or `pixra.dat`, in the main colours, and the field's mark in its first cell.
  bool ShowsMenuWaiting(const std::string& form_screen) const {
    const auto screen = ReadBytes(install / "DATA" / form_screen);
    const auto palette = ReadBytes(install / "DATA/princi.pal");
    if (!TextShows(m, 10, 15, "\xDC", 15)) return false;
    for (int i = 0; i < 64000; ++i) {
      const bool in_mark = i / 320 / 8 == 9 && i % 320 / 8 == 14;
      if (!in_mark && m.vga.memory[i] != screen[7 + i]) return false;
    }
    for (int i = 0; i < 256; ++i) {
      for (int c = 0; c < 3; ++c) {
        if (m.vga.Register(i)[c] != palette[3 * i + c]) return false;
      }
    }
    return true;
  }

  // The workspace's legend, as each pass draws it before it polls.
  bool ShowsLegend() const { return TextShows(m, 20, 31, "X =", 138); }

  Installation install{Language::kSpanish, Installation::Converter::kWithPlantedFaults};
};

// Every file that was there before is there still, with the same bytes.
testing::AssertionResult KeepsAll(const Files& before, const Files& after) {
  for (const auto& [name, bytes] : before) {
    auto found = after.find(name);
    if (found == after.end()) return testing::AssertionFailure() << name << " is gone";
    if (found->second != bytes) return testing::AssertionFailure() << name << " has changed";
  }
  return testing::AssertionSuccess();
}

TEST(FileFaults, StartUpAndMenuResourceFaultsEndWithTheFatalReport) {
  struct Case {
    const char* fault;
    const char* report;
  } cases[] = {
      {"open:1:EACCES", "No RESUME in start-up"},  // ruta.inf
      {"read:1:EIO", "No RESUME in start-up"},
      {"close:1:EIO", "No RESUME in start-up"},
      {"open:2:EMFILE", "No RESUME in start-up"},  // ICONO.DAT
      {"close:2:EIO", "No RESUME in start-up"},
      {"open:3:EIO", "Path/File access error in DATA/PRINCI.PAL"},
      {"close:3:EIO", "Device I/O Error in DATA/PRINCI.PAL"},
      {"open:4:EACCES", "Path/File access error in DATA/PIXR.DAT"},
      {"close:4:EIO", "Device I/O Error in DATA/PIXR.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Session session;
    const Files before = FilesUnder(session.install.path());
    session.host.Keys({kEnterKey});  // for "Hit any key to return to system"
    Inject(c.fault);
    CapturedErrors errors;
    EXPECT_EQ(session.Run(), 255);
    EXPECT_TRUE(errors.Holds(c.report)) << errors.text();
    EXPECT_TRUE(session.host.groups.empty());
    EXPECT_EQ(FilesUnder(session.install.path()), before);
  }
}

TEST(FileFaults, AMenuScreenThatFailsInAPassEndsWithTheReportNamingIt) {
  Session session;
  // The comma keys go to the second screen and back; the pass after them loads PIXR.DAT.
  session.host.Keys({kCommaKey});
  session.host.AtIdle([] { Inject("read:1:EIO"); }, {kCommaKey});
  session.host.Keys({kEnterKey});
  CapturedErrors errors;
  EXPECT_EQ(session.Run(), 255);
  EXPECT_TRUE(errors.Holds("Device I/O Error in DATA/PIXR.DAT")) << errors.text();
}

TEST(FileFaults, PictureFaultsRestartTheMenuAndTheNextTryGoesOn) {
  // Injected at the Enter that ends the last name: the counts start there.
  struct Case {
    bool ship;
    const char* fault;
  } cases[] = {
      {true, "open:1:EACCES"},   // proving that NAVE.SCI exists
      {true, "close:1:EIO"},     // ... and closing it again
      {true, "open:2:EIO"},      // NAVE.PAL
      {true, "read:1:EIO"},      // NAVE.PAL
      {true, "read:3:EIO"},      // the pixels of NAVE.DAT
      {true, "close:3:EIO"},     // NAVE.DAT
      {false, "open:1:EMFILE"},  // proving that BOSQUE.PAL exists
      {false, "read:2:EIO"},     // the header of BOSQUE.DAT
      {false, "close:2:EIO"},    // BOSQUE.PAL
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Session session;
    const Files before = FilesUnder(session.install.path());
    auto inject = [&] { Inject(c.fault); };
    c.ship ? session.OpenShip(inject) : session.OpenForest(inject);
    bool restarted = false;
    // The restart keeps the form of the menu.
    session.host.AtIdle(
        [&] { restarted = session.ShowsMenuWaiting(c.ship ? "pixr.dat" : "pixra.dat"); });
    c.ship ? session.OpenForest() : session.NameForest();
    bool in_workspace = false;
    session.host.AtIdle([&] { in_workspace = session.ShowsLegend(); });
    session.Leave();
    EXPECT_EQ(session.Run(), 0);
    EXPECT_TRUE(restarted);
    EXPECT_TRUE(in_workspace);
    EXPECT_TRUE(KeepsAll(before, FilesUnder(session.install.path())));
  }
}

// The converter puts its outputs in place only once both are complete, so a failed conversion of
// a picture that was never converted leaves no screen image file to load.
TEST(FileFaults, AConverterThatFailsRestartsTheMenuAndKeepsThePicture) {
  for (const char* fault : {"open:2:EACCES",    // creating NAVE.PAL
                            "write:2:EIO",      // the screen image header
                            "write:3:ENOSPC"})  // the pixels
  {
    SCOPED_TRACE(fault);
    Session session;
    const Files before = FilesUnder(session.install.path());
    session.m.environment = {std::string("SPRCUT_DOS_FAULT=") + fault};
    session.OpenShip(nullptr);
    bool restarted = false;
    session.host.AtIdle([&] { restarted = session.ShowsMenuWaiting("pixr.dat"); });
    session.OpenForest();
    session.Leave();
    EXPECT_EQ(session.Run(), 0);
    EXPECT_TRUE(restarted);
    EXPECT_FALSE(fs::exists(session.install / "PICS/NAVE.DAT"));
    EXPECT_TRUE(KeepsAll(before, FilesUnder(session.install.path())));
  }
}

// The save asks a name and four edges; the load a name. The fault comes with the last Enter.
TEST(FileFaults, WorkspaceFaultsShowTheMessageAndTheLoopGoesOn) {
  struct Case {
    char key;
    const char* fault;
    int column;
    const char* message;
  } cases[] = {
      {'S', "open:1:EACCES", 15, "Error"},
      {'S', "write:1:EIO", 15, "Error"},
      {'S', "write:1:ENOSPC", 15, "Error"},
      {'S', "close:1:EIO", 15, "Error"},
      {'L', "open:1:ENOENT", 12, "\xAD\xAD NO EXISTE ESE FICHERO !!"},
      {'L', "open:1:EACCES", 15, "Error"},
      {'L', "read:1:EIO", 15, "Error"},
      {'L', "open:2:EMFILE", 15, "Error"},  // the reader's own open of the same file
      {'L', "close:1:EIO", 15, "Error"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + " " + c.fault);
    Session session;
    // A sprite that fits the panel, under the name the save and the load use.
    fs::copy_file(session.install / "DATA/icono.dat", session.install / "SPRITES/KEEP.SPR");
    const Files before = FilesUnder(session.install.path());
    session.OpenForest();
    session.host.Keys({FakeKey::Char(c.key)});
    session.host.Type("keep.spr");
    if (c.key == 'S') {
      for (int edge = 0; edge < 4; ++edge) session.host.Keys({kEnterKey});
    }
    session.host.AtIdle([&] { Inject(c.fault); }, {kEnterKey});
    // The message's second; the arrow that cuts it short moves the frame in the next pass.
    bool message_shown = false;
    session.host.AtIdle([&] { message_shown = TextShows(session.m, 21, c.column, c.message, 15); },
                        {kRightKey});
    bool moved = false;
    session.host.AtIdle(
        [&] { moved = session.ShowsLegend() && TextShows(session.m, 20, 35, " 2 ", 15); });
    session.Leave();
    EXPECT_EQ(session.Run(), 0);
    EXPECT_TRUE(message_shown);
    EXPECT_TRUE(moved);
    const Files after = FilesUnder(session.install.path());
    EXPECT_TRUE(KeepsAll(before, after));
    EXPECT_EQ(after.size(), before.size());  // nothing half-written left beside them
  }
}

// The codes the workspace's message stands for, one operation at a time: the save's create,
// write and the putting in place, the load's open and reads.
TEST(FileFaults, EachSaveAndLoadOperationFailsWithItsCode) {
  struct Case {
    bool save;
    const char* fault;
    int code;
  } cases[] = {
      {true, "open:1:EACCES", kPathFileAccessError}, {true, "open:1:EMFILE", kTooManyFiles},
      {true, "write:1:EIO", kDeviceIoError},         {true, "write:1:ENOSPC", kDiskFull},
      {true, "close:1:EIO", kDeviceIoError},         {true, "rename:1:EBUSY", kDeviceIoError},
      {false, "open:1:ENOENT", kFileNotFound},       {false, "open:1:EACCES", kPathFileAccessError},
      {false, "read:1:EIO", kDeviceIoError},         {false, "open:2:EMFILE", kTooManyFiles},
      {false, "close:1:EIO", kDeviceIoError},
  };
  TempFolder folder;
  FakeMachine fake;
  Machine& m = fake.m;
  SetGraphicsMode(m);
  CutterState s(m);
  Workspace w(s);
  const std::string path = folder / "KEEP.SPR";
  WriteSpriteFile(m, s.channels, path, kPreview, 0, 0, 0, 0, 1595);
  const std::vector<uint8_t> kept = ReadBytes(path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    Inject(c.fault);
    EXPECT_EQ(FailureCode([&] {
                if (c.save) {
                  WriteSpriteFile(m, s.channels, path, kPreview, -10, 0, 0, 0, 1595);
                } else {
                  LoadSpriteIntoPanel(w, path);
                }
              }),
              c.code);
    dos::ClearFaults();
    s.channels.CloseAll();  // as the recovery and the next load would
    EXPECT_EQ(ReadBytes(path), kept);
  }
}

TEST(FileFaults, AFaultWhileTheRecoveryClosesTheSaveEndsWithTheFatalReport) {
  Session session;
  fs::copy_file(session.install / "DATA/icono.dat", session.install / "SPRITES/KEEP.SPR");
  const Files before = FilesUnder(session.install.path());
  session.OpenForest();
  session.host.Keys({FakeKey::Char('S')});
  session.host.Type("keep.spr");
  for (int edge = 0; edge < 4; ++edge) session.host.Keys({kEnterKey});
  session.host.AtIdle(
      [] {
        Inject("write:1:EIO");
        Inject("close:1:EIO");
      },
      {kEnterKey});
  session.host.Keys({kEnterKey});  // for "Hit any key to return to system"
  CapturedErrors errors;
  EXPECT_EQ(session.Run(), 255);
  EXPECT_TRUE(errors.Holds("Device I/O Error in error recovery")) << errors.text();
  EXPECT_EQ(FilesUnder(session.install.path()), before);
}

// Files that are no plain files or never end, in the roles the cutter reads files in: each is
// refused or given up at once, and the cutter goes on as after any other fault there.
enum class Special { kPipe, kEndlessDevice, kEndlessFile };

void MakeSpecial(const fs::path& path, Special kind) {
  fs::remove(path);
  switch (kind) {
    case Special::kPipe:
      ASSERT_EQ(mkfifo(path.c_str(), 0644), 0);
      break;
    case Special::kEndlessDevice:
      fs::create_symlink("/dev/zero", path);
      break;
    case Special::kEndlessFile:
      // 64 GiB of zeros that take no room on the disk.
      std::ofstream(path).put('\0');
      fs::resize_file(path, uint64_t{1} << 36);
      break;
  }
}

TEST(FileFaults, SpecialResourceFilesEndWithTheFatalReport) {
  struct Case {
    const char* name;
    Special kind;
    const char* report;
  } cases[] = {
      {"ruta.inf", Special::kPipe, "No RESUME in start-up"},
      {"ruta.inf", Special::kEndlessDevice, "No RESUME in start-up"},
      {"ruta.inf", Special::kEndlessFile, "No RESUME in start-up"},
      {"DATA/icono.dat", Special::kPipe, "No RESUME in start-up"},
      {"DATA/icono.dat", Special::kEndlessDevice, "No RESUME in start-up"},
      {"DATA/icono.dat", Special::kEndlessFile, "No RESUME in start-up"},
      {"DATA/princi.pal", Special::kPipe, "Path/File access error in DATA/PRINCI.PAL"},
      {"DATA/princi.pal", Special::kEndlessDevice, "Path/File access error in DATA/PRINCI.PAL"},
      {"DATA/pixr.dat", Special::kPipe, "Path/File access error in DATA/PIXR.DAT"},
      {"DATA/pixr.dat", Special::kEndlessDevice, "Path/File access error in DATA/PIXR.DAT"},
      {"DATA/pixr.dat", Special::kEndlessFile, "Bad file mode in DATA/PIXR.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(static_cast<int>(c.kind)));
    Session session;
    MakeSpecial(session.install / c.name, c.kind);
    session.host.Keys({kEnterKey});  // for "Hit any key to return to system"
    CapturedErrors errors;
    EXPECT_EQ(session.Run(), 255);
    EXPECT_TRUE(errors.Holds(c.report)) << errors.text();
  }
}

TEST(FileFaults, SpecialPictureFilesRestartTheMenu) {
  struct Case {
    const char* name;
    Special kind;
  } cases[] = {
      {"PICS/nave.sci", Special::kPipe},          {"PICS/nave.sci", Special::kEndlessDevice},
      {"PICS/bosque.pal", Special::kPipe},        {"PICS/bosque.pal", Special::kEndlessDevice},
      {"PICS/bosque.dat", Special::kPipe},        {"PICS/bosque.dat", Special::kEndlessDevice},
      {"PICS/bosque.dat", Special::kEndlessFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(static_cast<int>(c.kind)));
    Session session;
    MakeSpecial(session.install / c.name, c.kind);
    const bool ship = std::string_view(c.name).ends_with(".sci");
    ship ? session.OpenShip(nullptr) : session.OpenForest();
    bool restarted = false;
    session.host.AtIdle(
        [&] { restarted = session.ShowsMenuWaiting(ship ? "pixr.dat" : "pixra.dat"); });
    session.host.Keys({kEscapeKey});
    EXPECT_EQ(session.Run(), 0);
    EXPECT_TRUE(restarted);
  }
}

TEST(FileFaults, SpecialSpriteFilesShowTheMessageAndTheLoopGoesOn) {
  for (Special kind : {Special::kPipe, Special::kEndlessDevice, Special::kEndlessFile}) {
    SCOPED_TRACE(static_cast<int>(kind));
    Session session;
    MakeSpecial(session.install / "SPRITES/ODD.SPR", kind);
    session.OpenForest();
    session.host.Keys({FakeKey::Char('L')});
    session.host.Type("odd.spr");
    session.host.Keys({kEnterKey});
    bool message_shown = false;
    session.host.AtIdle([&] { message_shown = TextShows(session.m, 21, 15, "Error", 15); },
                        {kRightKey});
    session.Leave();
    EXPECT_EQ(session.Run(), 0);
    EXPECT_TRUE(message_shown);
  }
}

// A save onto a named pipe or a device is refused as a file it cannot access, and the special
// file stays as it was; a link to a pipe is no way round it.
TEST(FileFaults, ASaveOntoAPipeOrADeviceIsRefused) {
  TempFolder folder;
  FakeMachine fake;
  SetGraphicsMode(fake.m);
  CutterState s(fake.m);
  MakeSpecial(folder / "PIPE.SPR", Special::kPipe);
  fs::create_symlink("PIPE.SPR", folder / "LINK.SPR");
  MakeSpecial(folder / "ZERO.SPR", Special::kEndlessDevice);
  alarm(10);  // a pipe written in place would hang once it is full
  for (const char* name : {"PIPE.SPR", "link.spr", "ZERO.SPR"}) {
    EXPECT_EQ(FailureCode([&] {
                WriteSpriteFile(fake.m, s.channels, folder / name, kPreview, 0, 0, 0, 0, 1595);
              }),
              kPathFileAccessError)
        << name;
    s.channels.CloseAll();
  }
  alarm(0);
  EXPECT_TRUE(fs::is_fifo(folder / "PIPE.SPR"));
  EXPECT_TRUE(fs::is_symlink(folder / "LINK.SPR"));
  EXPECT_TRUE(fs::is_symlink(folder / "ZERO.SPR"));
}

// A termination while a save is put in place ends the program with the old file in place and
// nothing beside it.
TEST(FileFaults, ATerminationWhileASaveIsPutInPlaceKeepsTheOldFile) {
  TempFolder folder;
  const std::string path = folder / "KEEP.SPR";
  WriteBytes(path, {'1', '\r', '\n'});
  pid_t child = fork();
  if (child == 0) {
    FakeMachine fake;
    SetGraphicsMode(fake.m);
    CutterState s(fake.m);
    dos::SetFaultHook([](dos::Fault::Op op) {
      if (op == dos::Fault::kRename) raise(SIGTERM);
      return 0;
    });
    WriteSpriteFile(fake.m, s.channels, path, kPreview, 0, 0, 0, 0, 1595);
    _exit(1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(FilesUnder(folder.path()), (Files{{"KEEP.SPR", {'1', '\r', '\n'}}}));
}

}  // namespace
