/*
 * Exercises DOS-style file access on the host's file system: finding names in any case, turning
 * host errors into DOS error numbers, saving through temporaries that take their targets' places
 * at Commit, and cleaning up after signals and ended runs. Tests work in a TempFolder of their
 * own, and many compare its listing, so that a leftover temporary shows up as an extra name.
 * Faults are injected into state outside the File objects, which TearDown clears. Where a signal
 * has to end a process, a forked child takes it, and the parent reads the wait status before it
 * looks at the folder.
 */
#include "platform/dos_files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

#include "dos_faults.h"
#include "temp_folder.h"

namespace {

// The names in byte order, since a directory is listed in no set order. Capitals come before small
// letters, and the expected lists must follow that: NEW.SPR, Old.Spr, sub.
std::vector<std::string> Entries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

namespace fs = std::filesystem;

// The id of a process that has ended.
pid_t EndedProcess() {
  pid_t child = fork();
  // _exit skips the exit handlers and stream buffers that the child has copied from the test
  // program.
  if (child == 0) _exit(0);
  // Waiting also reaps the child; until then its id would still belong to a zombie process.
  waitpid(child, nullptr, 0);
  return child;
}

class DosFilesTest : public ::testing::Test {
 protected:
  // A fault that was set but not reached would otherwise strike in the next test.
  void TearDown() override { dos::ClearFaults(); }
  TempFolder folder;
};

TEST_F(DosFilesTest, NamesFindFilesAndFoldersInAnyCase) {
  std::filesystem::create_directory(folder / "Pics");
  WriteBytes(folder / "Pics/Sun.Pal", {1, 2, 3});

  // Parts that exist take their spelling on disk, and a backslash separates parts as a slash does.
  // A part that does not exist keeps the spelling asked for, so pics/NEW.PAL becomes Pics/NEW.PAL.
  EXPECT_EQ(dos::ResolvePath(folder / "PICS\\SUN.PAL"), folder / "Pics/Sun.Pal");
  EXPECT_EQ(dos::ResolvePath(folder / "pics/NEW.PAL"), folder / "Pics/NEW.PAL");
  EXPECT_EQ(dos::ResolvePath(folder / "NONE/SUN.PAL"), folder / "NONE/SUN.PAL");

  dos::File file;
  ASSERT_EQ(file.Open(folder / "pics/sun.pal", dos::Access::kRead), dos::Error::kOk);
  uint8_t bytes[8];
  size_t done = 0;
  ASSERT_EQ(file.Read(bytes, done), dos::Error::kOk);
  // The buffer has room for 8 bytes and the file has 3: reading up to the end is a success with a
  // smaller count.
  EXPECT_EQ(done, 3u);
}

TEST_F(DosFilesTest, CreateReplacesTheFileOfAnyCaseInsteadOfAddingOne) {
  WriteBytes(folder / "Sun.Pal", {1, 2, 3});
  dos::File file;
  ASSERT_EQ(file.Create(folder / "SUN.PAL"), dos::Error::kOk);
  size_t done = 0;
  const uint8_t byte[] = {9};
  ASSERT_EQ(file.Write(byte, done), dos::Error::kOk);
  ASSERT_EQ(file.Close(), dos::Error::kOk);

  // The old spelling stays, and the single byte below shows that the former three were cut off
  // rather than overwritten in part.
  EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"Sun.Pal"});
  EXPECT_EQ(ReadBytes(folder / "Sun.Pal"), std::vector<uint8_t>{9});
}

TEST_F(DosFilesTest, HostFailuresBecomeDosErrorNumbers) {
  WriteBytes(folder / "plain", {1});
  WriteBytes(folder / "locked", {1});
  MakeReadOnly(folder / "locked");
  std::filesystem::create_directory(folder / "sub");
  // Names a DOS disk cannot hold: links that lead nowhere, round in a loop or to a folder or a
  // read-only file, and a name longer than the host allows.
  std::filesystem::create_symlink(folder / "missing", folder / "dangling");
  std::filesystem::create_symlink(folder / "loop", folder / "loop");
  std::filesystem::create_symlink(folder / "sub", folder / "to_sub");
  std::filesystem::create_symlink(folder / "locked", folder / "to_locked");
  // A missing last part gives kFileNotFound. A missing folder, a plain file used as a folder, a
  // loop of links and a name of 300 characters give kPathNotFound instead.
  struct Case {
    std::string name;
    dos::Access access;
    dos::Error expected;
  } cases[] = {
      {"missing", dos::Access::kRead, dos::Error::kFileNotFound},
      {"nofolder/missing", dos::Access::kRead, dos::Error::kPathNotFound},
      {"plain/missing", dos::Access::kRead, dos::Error::kPathNotFound},
      {"sub", dos::Access::kRead, dos::Error::kAccessDenied},
      {"locked", dos::Access::kReadWrite, dos::Error::kAccessDenied},
      {"locked", dos::Access::kWrite, dos::Error::kAccessDenied},
      {"locked", dos::Access::kRead, dos::Error::kOk},
      {"LOCKED", dos::Access::kRead, dos::Error::kOk},
      {"dangling", dos::Access::kRead, dos::Error::kFileNotFound},
      {"loop", dos::Access::kRead, dos::Error::kPathNotFound},
      {"to_sub", dos::Access::kRead, dos::Error::kAccessDenied},
      {"to_locked", dos::Access::kReadWrite, dos::Error::kAccessDenied},
      {std::string(300, 'N'), dos::Access::kRead, dos::Error::kPathNotFound},
  };
  for (const Case& c : cases) {
    dos::File file;
    EXPECT_EQ(file.Open(folder / c.name, c.access), c.expected) << c.name;
  }
  dos::File file;
  // Must find `locked` despite the capital and be refused, not add a second file beside it.
  EXPECT_EQ(file.Create(folder / "Locked"), dos::Error::kAccessDenied);
  EXPECT_EQ(file.Create(folder / "sub"), dos::Error::kAccessDenied);
  EXPECT_EQ(file.Create(folder / "nofolder/new"), dos::Error::kPathNotFound);
  // None of the refused calls may have emptied the file before failing.
  EXPECT_EQ(ReadBytes(folder / "locked"), std::vector<uint8_t>{1});
}

TEST_F(DosFilesTest, NamesWithReservedCharactersAreInvalidInEveryPart) {
  // The last name has its reserved character in the folder part, the file name itself being good.
  for (std::string_view bad : {"A\"B", "A+B", "A,B", "C:\\X", "A;B", "A<B", "A=B", "A>B", "A[B",
                               "A]B", "A|B", "A\tB", "DIR|X\\NAME.DAT"}) {
    EXPECT_FALSE(dos::IsValidName(bad)) << bad;
  }
  // Both separators, spaces, long names, a parent folder and even an empty name pass.
  for (std::string_view good : {"PICS\\SUNSET.SCI", "pics/a long name.pal", "..\\UP.DAT", ""}) {
    EXPECT_TRUE(dos::IsValidName(good)) << good;
  }
}

TEST_F(DosFilesTest, ReplacementTouchesTheTargetOnlyWhenCommitted) {
  WriteBytes(folder / "Sprite.Txt", {1, 2});
  const uint8_t data[] = {7, 7, 7};
  size_t done = 0;
  {
    // Leaves its scope without Commit, so its destructor has to remove the temporary and leave the
    // target alone.
    dos::File abandoned;
    ASSERT_EQ(abandoned.CreateReplacement(folder / "SPRITE.TXT"), dos::Error::kOk);
    ASSERT_EQ(abandoned.Write(data, done), dos::Error::kOk);
  }
  EXPECT_EQ(ReadBytes(folder / "Sprite.Txt"), (std::vector<uint8_t>{1, 2}));
  EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"Sprite.Txt"});

  dos::File committed;
  ASSERT_EQ(committed.CreateReplacement(folder / "SPRITE.TXT"), dos::Error::kOk);
  ASSERT_EQ(committed.Write(data, done), dos::Error::kOk);
  ASSERT_EQ(committed.Commit(), dos::Error::kOk);
  EXPECT_EQ(ReadBytes(folder / "Sprite.Txt"), (std::vector<uint8_t>{7, 7, 7}));
  EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"Sprite.Txt"});

  dos::File refused;
  ASSERT_EQ(refused.CreateReplacement(folder / "Sprite.Txt"), dos::Error::kOk);
  // The target loses its write permission after the temporary was made, so Commit has to look
  // again. On POSIX a rename needs write permission for the folder, not for the file it replaces,
  // and would not fail by itself.
  MakeReadOnly(folder / "Sprite.Txt");
  EXPECT_EQ(refused.Commit(), dos::Error::kAccessDenied);
  EXPECT_EQ(ReadBytes(folder / "Sprite.Txt"), (std::vector<uint8_t>{7, 7, 7}));
  EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"Sprite.Txt"});
  // With the target read-only from the start, the refusal comes already here, before any data is
  // written.
  EXPECT_EQ(refused.CreateReplacement(folder / "Sprite.Txt"), dos::Error::kAccessDenied);
}

// A batch writes each file beside its target and replaces none of them until Commit; a target
// that may no longer be written at Commit keeps every target as it was.
TEST_F(DosFilesTest, ABatchReplacesItsTargetsTogetherOrNotAtAll) {
  const std::vector<uint8_t> old_bytes = {1, 2};
  const std::vector<uint8_t> data = {7, 7, 7};
  // Puts one finished file into a batch. A failing ASSERT_EQ returns from the lambda alone, and
  // the test goes on after it.
  auto write = [&](dos::ReplacementBatch& batch, const std::string& path) {
    dos::File file;
    size_t done = 0;
    ASSERT_EQ(batch.CreateReplacement(file, path), dos::Error::kOk) << path;
    ASSERT_EQ(file.Write(data, done), dos::Error::kOk) << path;
    // Add takes the written temporary over and leaves the File closed, so the File can go away
    // before the batch is committed.
    ASSERT_EQ(batch.Add(file), dos::Error::kOk) << path;
    EXPECT_FALSE(file.is_open()) << path;
  };
  WriteBytes(folder / "Old.Spr", old_bytes);
  {
    dos::ReplacementBatch abandoned;
    write(abandoned, folder / "OLD.SPR");
    write(abandoned, folder / "NEW.SPR");
    EXPECT_EQ(ReadBytes(folder / "Old.Spr"), old_bytes);
    EXPECT_EQ(Entries(folder.path()).size(), 3u);  // the two temporaries beside it
  }
  EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"Old.Spr"});

  dos::ReplacementBatch refused;
  // The good target comes first, so that a batch which replaced files as it checked them would
  // leave NEW.SPR behind.
  write(refused, folder / "NEW.SPR");
  write(refused, folder / "OLD.SPR");
  MakeReadOnly(folder / "Old.Spr");
  EXPECT_EQ(refused.Commit(), dos::Error::kAccessDenied);
  // The failed target is reported in its spelling on disk, not as OLD.SPR, the name it was given.
  EXPECT_EQ(refused.failed_target(), folder / "Old.Spr");
  EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"Old.Spr"});
  EXPECT_EQ(ReadBytes(folder / "Old.Spr"), old_bytes);

  // Gives back the permission taken above, so that the next batch may replace the file.
  fs::permissions(folder / "Old.Spr", fs::perms::owner_write, fs::perm_options::add);
  fs::create_directory(folder / "sub");
  dos::ReplacementBatch committed;
  // One batch may span folders, and SUB has to lead to the existing `sub`.
  for (const char* name : {"old.spr", "NEW.SPR", "SUB/IN.SPR"}) write(committed, folder / name);
  ASSERT_EQ(committed.Commit(), dos::Error::kOk);
  EXPECT_EQ(Entries(folder.path()), (std::vector<std::string>{"NEW.SPR", "Old.Spr", "sub"}));
  EXPECT_EQ(Entries(folder / "sub"), std::vector<std::string>{"IN.SPR"});
  for (const char* name : {"Old.Spr", "NEW.SPR", "sub/IN.SPR"}) {
    EXPECT_EQ(ReadBytes(folder / name), data) << name;
  }
}

// Writes `data` as a replacement of `path` in `batch`: kOk or the first error.
dos::Error WriteInBatch(dos::ReplacementBatch& batch, const std::string& path,
                        const std::vector<uint8_t>& data) {
  dos::File file;
  size_t done = 0;
  if (dos::Error error = batch.CreateReplacement(file, path); error != dos::Error::kOk)
    return error;
  if (dos::Error error = file.Write(data, done); error != dos::Error::kOk) return error;
  return batch.Add(file);
}

TEST_F(DosFilesTest, ABatchTakesOneFileForEachDosName) {
  dos::ReplacementBatch batch;
  EXPECT_EQ(WriteInBatch(batch, folder / "ONE.SPR", {1}), dos::Error::kOk);
  // ONE.SPR is not on disk before Commit, so looking in the folder would not show the clash: the
  // batch has to compare the name with the targets it already has.
  EXPECT_EQ(WriteInBatch(batch, folder / "one.spr", {2}), dos::Error::kSharingViolation);
  EXPECT_EQ(WriteInBatch(batch, folder / "One.Spr", {3}), dos::Error::kSharingViolation);
  EXPECT_EQ(WriteInBatch(batch, folder / "Two.Spr", {4}), dos::Error::kOk);
  ASSERT_EQ(batch.Commit(), dos::Error::kOk);
  EXPECT_EQ(Entries(folder.path()), (std::vector<std::string>{"ONE.SPR", "Two.Spr"}));
  // The first file given for a name wins, and the refused ones leave the batch usable.
  EXPECT_EQ(ReadBytes(folder / "ONE.SPR"), std::vector<uint8_t>{1});
}

// A rename that fails half-way, or an ending signal in the rename pass, puts back every target
// the pass has replaced (and removes those it added): the folders are as before the batch.
TEST_F(DosFilesTest, ABatchThatFailsWhilePuttingInPlaceUndoesWhatItPlaced) {
  const std::vector<uint8_t> data = {7, 7, 7};
  fs::create_directory(folder / "sub");
  // A.SPR and C.SPR exist while the two in `sub` are new, so undoing has to put old files back as
  // well as remove added ones, in two folders.
  const char* names[] = {"A.SPR", "sub/B.SPR", "C.SPR", "sub/D.SPR"};
  WriteBytes(folder / "A.SPR", {1});
  WriteBytes(folder / "C.SPR", {3});
  const auto before = [&] {
    EXPECT_EQ(Entries(folder.path()), (std::vector<std::string>{"A.SPR", "C.SPR", "sub"}));
    EXPECT_TRUE(fs::is_empty(folder / "sub"));
    EXPECT_EQ(ReadBytes(folder / "A.SPR"), std::vector<uint8_t>{1});
    EXPECT_EQ(ReadBytes(folder / "C.SPR"), std::vector<uint8_t>{3});
  };
  // Where the disk has no hard links, a replaced file is moved aside instead of linked.
  static int failing_rename;
  const dos::FaultHook without_links = [](dos::Fault::Op op) {
    if (op == dos::Fault::kLink) return EPERM;
    // Counts renames down and fails the one that brings the counter to 0. Later ones take it below
    // 0 and pass, so the undoing is not disturbed.
    return op == dos::Fault::kRename && --failing_rename == 0 ? EBUSY : 0;
  };
  for (bool links : {true, false}) {
    for (int failing : {1, 2, 3, 4}) {
      SCOPED_TRACE(std::to_string(failing) + (links ? "" : " without links"));
      dos::ReplacementBatch batch;
      for (const char* name : names)
        ASSERT_EQ(WriteInBatch(batch, folder / name, data), dos::Error::kOk);
      if (links) {
        dos::InjectFault({dos::Fault::kRename, failing, EBUSY});
      } else {
        failing_rename = failing;
        dos::SetFaultHook(without_links);
      }
      EXPECT_EQ(batch.Commit(), dos::Error::kGeneralFailure);
      // The number of the failing rename is also the target's place in `names`: 3 fails on C.SPR.
      // This holds without links too, so setting old files aside must not add to the count of
      // renames.
      EXPECT_EQ(batch.failed_target(), folder / names[failing - 1]);
      // Taken off here so that the next round can write its temporaries without faults.
      dos::SetFaultHook(nullptr);
      before();
    }
  }
  {
    dos::ReplacementBatch batch;
    for (const char* name : names)
      ASSERT_EQ(WriteInBatch(batch, folder / name, data), dos::Error::kOk);
    // Starting from 0 the counter goes straight to -1, so no rename fails and just the links are
    // refused.
    failing_rename = 0;
    dos::SetFaultHook(without_links);
    EXPECT_EQ(batch.Commit(), dos::Error::kOk);
    dos::SetFaultHook(nullptr);
    EXPECT_EQ(Entries(folder.path()), (std::vector<std::string>{"A.SPR", "C.SPR", "sub"}));
    EXPECT_EQ(Entries(folder / "sub"), (std::vector<std::string>{"B.SPR", "D.SPR"}));
    for (const char* name : names) EXPECT_EQ(ReadBytes(folder / name), data) << name;
    // Restores the state that `before` checks, as the rounds with signals start from it.
    fs::remove(folder / "sub/B.SPR");
    fs::remove(folder / "sub/D.SPR");
    WriteBytes(folder / "A.SPR", {1});
    WriteBytes(folder / "C.SPR", {3});
  }

  for (int signalled : {1, 3, 4}) {
    SCOPED_TRACE(signalled);
    // The child has its own copy of memory, so the hook and counter set in it do not reach the
    // test program.
    pid_t child = fork();
    if (child == 0) {
      dos::ReplacementBatch batch;
      for (const char* name : names) {
        if (WriteInBatch(batch, folder / name, data) != dos::Error::kOk) _exit(1);
      }
      static int renames_left;
      renames_left = signalled;
      dos::SetFaultHook([](dos::Fault::Op op) {
        // The hook returns 0, so the rename is not made to fail: the signal alone interrupts the
        // pass.
        if (op == dos::Fault::kRename && --renames_left == 0) raise(SIGTERM);
        return 0;
      });
      // Reached only if the signal did not end the child; the code then tells whether Commit
      // succeeded (2) or failed (3).
      _exit(batch.Commit() == dos::Error::kOk ? 2 : 3);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), SIGTERM);
    before();
  }
}

// A named pipe may block a writer for ever and a device may keep nothing: neither is an output,
// by its own name or through a link, whichever way it is written; /dev/null alone is written.
TEST_F(DosFilesTest, OutputsThatAreNoFilesAreRefusedButDevNull) {
  ASSERT_EQ(mkfifo((folder / "PIPE").c_str(), 0644), 0);
  fs::create_symlink(folder / "PIPE", folder / "TO_PIPE");
  fs::create_symlink("/dev/full", folder / "FULL");
  fs::create_symlink("/dev/null", folder / "NULL");
  const int listening = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socket_path = folder / "SOCKET";
  // The size must be strictly smaller, because copy writes no terminator and the path relies on a
  // zero left from the cleared structure.
  ASSERT_LT(socket_path.size(), sizeof address.sun_path);
  socket_path.copy(address.sun_path, socket_path.size());
  // Binding is what creates the socket's entry in the folder.
  ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  const uint8_t data[] = {1, 2, 3};
  using Write = std::function<dos::Error(const std::string&)>;
  // The three writers return the first error of whichever step refuses, so the test does not fix
  // whether opening, writing or finishing has to notice the wrong kind of output.
  const Write create = [&](const std::string& path) {
    dos::File file;
    size_t done = 0;
    dos::Error error = file.Create(path);
    if (error == dos::Error::kOk) error = file.Write(data, done);
    return error == dos::Error::kOk ? file.Close() : error;
  };
  const Write replace = [&](const std::string& path) {
    dos::File file;
    size_t done = 0;
    dos::Error error = file.CreateReplacement(path);
    if (error == dos::Error::kOk) error = file.Write(data, done);
    return error == dos::Error::kOk ? file.Commit() : error;
  };
  const Write batch = [&](const std::string& path) {
    dos::ReplacementBatch replacements;
    dos::Error error = WriteInBatch(replacements, path, {1, 2, 3});
    return error == dos::Error::kOk ? replacements.Commit() : error;
  };
  alarm(10);  // a pipe written in place would hang the test
  for (const Write& write : {create, replace, batch}) {
    // The names are in small letters while the entries are in capitals, so the kind must be
    // checked on the entry found, not on the name given.
    for (const char* name : {"pipe", "to_pipe", "full", "socket"}) {
      EXPECT_EQ(write(folder / name), dos::Error::kAccessDenied) << name;
    }
    EXPECT_EQ(write("/dev/full"), dos::Error::kAccessDenied);
    EXPECT_EQ(write(folder / "null"), dos::Error::kOk);
    EXPECT_EQ(write("/dev/null"), dos::Error::kOk);
  }
  alarm(0);
  close(listening);
  // Being refused must not cost the entries either: a replacement renamed over them would have
  // turned them into plain files.
  EXPECT_TRUE(fs::is_fifo(folder / "PIPE"));
  EXPECT_TRUE(fs::is_socket(folder / "SOCKET"));
  // NULL was written successfully and has to remain a link all the same.
  for (const char* name : {"TO_PIPE", "FULL", "NULL"}) EXPECT_TRUE(fs::is_symlink(folder / name));
  EXPECT_EQ(Entries(folder.path()),
            (std::vector<std::string>{"FULL", "NULL", "PIPE", "SOCKET", "TO_PIPE"}));
}

TEST_F(DosFilesTest, InjectedFaultsHitTheNthOperationOnce) {
  // The file stays open through the write cases, so the counts apply to Write calls on one object.
  dos::File file;
  ASSERT_EQ(file.Create(folder / "out"), dos::Error::kOk);
  const uint8_t data[] = {1, 2, 3};
  size_t done = 0;
  struct Case {
    const char* fault;
    dos::Error expected;
  } cases[] = {{"write:1:ENOSPC", dos::Error::kOk},
               {"write:1:EIO", dos::Error::kGeneralFailure},
               {"write:1:EROFS", dos::Error::kWriteProtected},
               {"write:1:EACCES", dos::Error::kAccessDenied}};
  // A full disk is no error for a DOS write: the call gives kOk and a count that falls short, here
  // 0 of 3. Callers therefore have to compare the count as well as the result.
  for (const Case& c : cases) {
    // Set anew for each case, since a fault is used up when it strikes.
    ASSERT_TRUE(dos::InjectFaultFromText(c.fault));
    EXPECT_EQ(file.Write(data, done), c.expected) << c.fault;
    EXPECT_EQ(done, 0u) << c.fault;
  }
  // The text reads operation, count, host error. With a count of 2 the first write passes, the
  // second fails and the third passes again.
  ASSERT_TRUE(dos::InjectFaultFromText("write:2:EIO"));
  EXPECT_EQ(file.Write(data, done), dos::Error::kOk);
  EXPECT_EQ(file.Write(data, done), dos::Error::kGeneralFailure);
  EXPECT_EQ(file.Write(data, done), dos::Error::kOk);

  dos::InjectFault({dos::Fault::kOpen, 1, EMFILE});
  EXPECT_EQ(file.Open(folder / "out", dos::Access::kRead), dos::Error::kTooManyOpenFiles);

  // In turn: parts missing, a count of 0, an unknown error name, an unknown operation and a count
  // that is no number.
  for (const char* bad : {"write", "write:0:EIO", "write:1:EWHAT", "seek:1:EIO", "write:x:EIO"}) {
    EXPECT_FALSE(dos::InjectFaultFromText(bad)) << bad;
  }
}

TEST_F(DosFilesTest, OnlyPlainFilesAreOpenedAndAPipeNeverHoldsTheOpenUp) {
  ASSERT_EQ(mkfifo((folder / "pipe").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", folder / "zero");
  // /dev/null is accepted as an output elsewhere in these tests, but as an input it is refused
  // like the other devices.
  struct Case {
    std::string path;
    dos::Access access;
    dos::Error expected;
  } cases[] = {
      {folder / "pipe", dos::Access::kRead, dos::Error::kAccessDenied},
      {folder / "pipe", dos::Access::kReadWrite, dos::Error::kAccessDenied},
      // With nobody reading, a pipe cannot be opened to write: the device is not ready.
      {folder / "pipe", dos::Access::kWrite, dos::Error::kDriveNotReady},
      {folder / "zero", dos::Access::kRead, dos::Error::kAccessDenied},
      {folder / "ZERO", dos::Access::kReadWrite, dos::Error::kAccessDenied},
      {"/dev/null", dos::Access::kRead, dos::Error::kAccessDenied},
  };
  alarm(10);  // a pipe that held the open up would hang the test
  for (const Case& c : cases) {
    dos::File file;
    EXPECT_EQ(file.Open(c.path, c.access), c.expected) << c.path;
    // Callers may rely on a refused Open leaving nothing open.
    EXPECT_FALSE(file.is_open()) << c.path;
  }
  alarm(0);
}

// A link in the folder, symbolic or hard, gives way to the new file, whichever way the file is
// written, and nothing it leads to changes; only /dev/null is written through a link.
TEST_F(DosFilesTest, WritingANameThatIsALinkReplacesTheLink) {
  fs::create_directory(folder / "sprites");
  const std::vector<uint8_t> settings = {'D', 'A', 'T', 'A'};
  // These two files lie behind the links made below; if their bytes change, a write went through a
  // link.
  WriteBytes(folder / "ruta.inf", settings);
  WriteBytes(folder / "shared.dat", settings);
  const uint8_t data[] = {7, 7};
  auto create = [&](const std::string& path) {
    dos::File file;
    size_t done = 0;
    return file.Create(path) == dos::Error::kOk && file.Write(data, done) == dos::Error::kOk &&
           file.Close() == dos::Error::kOk;
  };
  auto replace = [&](const std::string& path) {
    dos::File file;
    size_t done = 0;
    return file.CreateReplacement(path) == dos::Error::kOk &&
           file.Write(data, done) == dos::Error::kOk && file.Commit() == dos::Error::kOk;
  };
  using Write = std::function<bool(const std::string&)>;
  for (const Write& write : {Write(create), Write(replace)}) {
    // A relative link is followed from the folder it stands in, so this one leads from `sprites`
    // up to ruta.inf.
    fs::create_symlink("../ruta.inf", folder / "sprites/R.SPR");
    fs::create_symlink("../nowhere", folder / "sprites/Gone.Spr");
    fs::create_symlink("/dev/null", folder / "sprites/null.spr");
    // A hard link shares its data with shared.dat, so emptying and rewriting it in place would
    // change both. The name has to get a new file.
    fs::create_hard_link(folder / "shared.dat", folder / "sprites/Hard.spr");
    for (const char* name : {"sprites/r.spr", "sprites/GONE.SPR", "sprites/HARD.SPR"}) {
      EXPECT_TRUE(write(folder / name)) << name;
    }
    EXPECT_TRUE(write(folder / "sprites/NULL.SPR"));
    EXPECT_EQ(ReadBytes(folder / "ruta.inf"), settings);
    EXPECT_EQ(ReadBytes(folder / "shared.dat"), settings);
    // symlink_status does not follow links, so this sees whether writing Gone.Spr created the file
    // its link pointed to.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder / "nowhere")));
    for (const char* name : {"sprites/R.SPR", "sprites/Gone.Spr", "sprites/Hard.spr"}) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / name))) << name;
      EXPECT_EQ(ReadBytes(folder / name), std::vector<uint8_t>(std::begin(data), std::end(data)));
    }
    EXPECT_TRUE(fs::is_symlink(folder / "sprites/null.spr"));
    EXPECT_EQ(Entries(folder / "sprites"),
              (std::vector<std::string>{"Gone.Spr", "Hard.spr", "R.SPR", "null.spr"}));
    // Clears the folder for the second way of writing, which makes the same links again. Removing
    // a link leaves its target in place.
    for (const auto& entry : fs::directory_iterator(folder / "sprites")) fs::remove(entry);
  }
}

TEST_F(DosFilesTest, AFileKnowsItsOtherNames) {
  WriteBytes(folder / "Pic.Sci", {1});
  // Has the same bytes as Pic.Sci, so a comparison by content would wrongly take the two for one
  // file.
  WriteBytes(folder / "other", {1});
  fs::create_symlink("Pic.Sci", folder / "soft");
  fs::create_hard_link(folder / "Pic.Sci", folder / "hard");
  dos::File file;
  ASSERT_EQ(file.Open(folder / "PIC.SCI", dos::Access::kRead), dos::Error::kOk);
  // The open file is recognised through any case, a symbolic link and a hard link; a name that
  // does not exist simply gives false.
  for (const char* name : {"pic.sci", "soft", "HARD"}) EXPECT_TRUE(file.SameFileAs(folder / name));
  for (const char* name : {"other", "missing"}) EXPECT_FALSE(file.SameFileAs(folder / name));
}

// Each ending signal that arrives while a replacement is written removes its temporary, and the
// program ends by that signal as it would have; the old file stays. A signal the program
// handles itself is left to it, and the save then goes on.
TEST_F(DosFilesTest, AnEndingSignalDuringASaveRemovesItsTemporary) {
  const std::vector<uint8_t> old_bytes = {1, 2};
  const uint8_t data[] = {7, 7, 7};
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    WriteBytes(folder / "KEEP.SPR", old_bytes);
    pid_t child = fork();
    if (child == 0) {
      // A save before leaves the signal as it found it.
      dos::File first;
      size_t done = 0;
      if (first.CreateReplacement(folder / "KEEP.SPR") != dos::Error::kOk ||
          first.Write(old_bytes, done) != dos::Error::kOk || first.Commit() != dos::Error::kOk) {
        _exit(1);
      }
      struct sigaction action {};
      // With a null new action this only reads the current one, which has to be the default again
      // after a finished save.
      sigaction(signal_number, nullptr, &action);
      if (action.sa_handler != SIG_DFL) _exit(2);
      dos::File file;
      if (file.CreateReplacement(folder / "KEEP.SPR") != dos::Error::kOk) _exit(3);
      if (file.Write(data, done) != dos::Error::kOk) _exit(4);
      // The temporary now exists with data in it, and the signal should end the child here. Each
      // exit code marks the step that went wrong instead, 5 meaning that the child outlived the
      // signal.
      raise(signal_number);
      _exit(5);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << signal_number << ": status " << status;
    EXPECT_EQ(WTERMSIG(status), signal_number);
    EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"KEEP.SPR"});
    EXPECT_EQ(ReadBytes(folder / "KEEP.SPR"), old_bytes);
  }

  pid_t child = fork();
  if (child == 0) {
    // volatile sig_atomic_t is a type that a signal handler may write and the interrupted code may
    // read.
    static volatile sig_atomic_t asked_to_end = 0;
    // Installed before the save begins, so that the save finds a handler of the program's own in
    // place.
    signal(SIGTERM, [](int) { asked_to_end = 1; });
    dos::File file;
    size_t done = 0;
    if (file.CreateReplacement(folder / "KEEP.SPR") != dos::Error::kOk) _exit(3);
    raise(SIGTERM);
    if (file.Write(data, done) != dos::Error::kOk || file.Commit() != dos::Error::kOk) _exit(4);
    // 0 needs both a finished save and a handler that ran; a signal that was swallowed gives 5.
    _exit(asked_to_end ? 0 : 5);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadBytes(folder / "KEEP.SPR"), std::vector<uint8_t>(std::begin(data), std::end(data)));
}

// An ending signal in the middle of a batch removes every temporary of the run, those handed to
// the batch, the one being written and a single replacement's beside them; no target changes.
// A committed batch gives the signals back as it found them.
TEST_F(DosFilesTest, AnEndingSignalDuringABatchRemovesAllItsTemporaries) {
  const std::vector<uint8_t> old_bytes = {1, 2};
  const uint8_t data[] = {7, 7, 7};
  WriteBytes(folder / "A.SPR", old_bytes);
  pid_t child = fork();
  if (child == 0) {
    size_t done = 0;
    {
      // This first batch writes the old bytes again, so the parent's check of A.SPR at the end
      // holds for them and would fail if the later batch got through.
      dos::ReplacementBatch batch;
      dos::File file;
      if (batch.CreateReplacement(file, folder / "A.SPR") != dos::Error::kOk ||
          file.Write(old_bytes, done) != dos::Error::kOk || batch.Add(file) != dos::Error::kOk ||
          batch.Commit() != dos::Error::kOk) {
        _exit(1);
      }
    }
    struct sigaction action {};
    sigaction(SIGTERM, nullptr, &action);
    if (action.sa_handler != SIG_DFL) _exit(2);
    // Stays open until the signal, so a temporary that belongs to no batch is there to be removed
    // as well.
    dos::File single;
    if (single.CreateReplacement(folder / "C.SPR") != dos::Error::kOk) _exit(3);
    dos::ReplacementBatch batch;
    for (const char* name : {"A.SPR", "B.SPR"}) {
      // Gone at the end of each turn, while its temporary lives on in the batch.
      dos::File file;
      if (batch.CreateReplacement(file, folder / name) != dos::Error::kOk ||
          file.Write(data, done) != dos::Error::kOk || batch.Add(file) != dos::Error::kOk) {
        _exit(4);
      }
    }
    dos::File being_written;
    // Not handed to the batch with Add, which makes it the file still being written when the
    // signal comes.
    if (batch.CreateReplacement(being_written, folder / "D.SPR") != dos::Error::kOk) _exit(5);
    raise(SIGTERM);
    _exit(6);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  // Four temporaries existed: for C.SPR, A.SPR, B.SPR and D.SPR. Neither they nor the three new
  // targets may remain.
  EXPECT_EQ(Entries(folder.path()), std::vector<std::string>{"A.SPR"});
  EXPECT_EQ(ReadBytes(folder / "A.SPR"), old_bytes);
}

// A temporary whose process is gone is a killed run's, and the next save into its folder
// removes it; those of live processes, of other folders and of other programs stay, and so do
// those of a process id that is gone here but whose writer holds a lock on one of them (a writer
// in another process id space, or on another machine sharing the folder).
TEST_F(DosFilesTest, ASaveRemovesTheTemporariesOfRunsThatAreGone) {
  fs::create_directory(folder / "other");
  // A temporary's name carries the id of the process that wrote it, which is how a later save
  // tells whether the writer is gone.
  const std::string dead = ".~sprcut-" + std::to_string(EndedProcess()) + "-Ab12Cd";
  const std::string live = ".~sprcut-" + std::to_string(getpid()) + "-Ab12Cd";
  const std::string elsewhere = ".~sprcut-" + std::to_string(EndedProcess());
  // The name without a process id and the plain `x` stand for files of other programs, which have
  // to stay.
  for (const std::string& name : {dead, live, std::string(".~sprcut-Ab12Cd"), std::string("x"),
                                  elsewhere + "-Locked", elsewhere + "-Closed"}) {
    WriteBytes(folder / name, {1});
  }
  WriteBytes(folder / ("other/" + dead), {1});
  const int locked = open((folder / (elsewhere + "-Locked")).c_str(), O_RDONLY);
  // flock belongs to the open descriptor, not to the process, so the lock also holds against a
  // second open of the file by the save in this same process.
  ASSERT_EQ(flock(locked, LOCK_EX), 0);
  auto save = [&] {
    dos::File file;
    ASSERT_EQ(file.CreateReplacement(folder / "NEW.SPR"), dos::Error::kOk);
    ASSERT_EQ(file.Commit(), dos::Error::kOk);
  };
  save();
  // The -Closed file is not locked itself; it stays because the locked one carries the same
  // process id.
  std::vector<std::string> kept = {
      ".~sprcut-Ab12Cd",    live, "NEW.SPR", "other", "x", elsewhere + "-Closed",
      elsewhere + "-Locked"};
  // Sorted here because the process ids in the names decide the order and differ from run to run.
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Entries(folder.path()), kept);
  EXPECT_TRUE(fs::exists(folder / ("other/" + dead)));

  // Closing the descriptor drops the lock, so the next save may remove both files of that id.
  close(locked);
  save();
  kept = {".~sprcut-Ab12Cd", live, "NEW.SPR", "other", "x"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Entries(folder.path()), kept);
}

// The ending signals are held back from before a temporary exists until it is guarded, so that
// a signal at any moment of a save leaves nothing behind.
TEST_F(DosFilesTest, AnEndingSignalAtAnyMomentLeavesNoTemporary) {
  // Forty runs with growing delays, from 200 to 200 + 39 * 50 = 2150 microseconds, let the signal
  // fall at different points of the child's loop.
  for (int run = 0; run < 40; ++run) {
    pid_t child = fork();
    if (child == 0) {
      for (;;) {
        // Dropped without Commit at the end of each turn, so the child keeps making and removing
        // temporaries until it is killed.
        dos::File file;
        if (file.CreateReplacement(folder / "KEEP.SPR") != dos::Error::kOk) _exit(1);
      }
    }
    usleep(static_cast<useconds_t>(200 + run * 50));
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    // KEEP.SPR is not committed either, so the folder must be empty. A leftover stops the test,
    // since it would also spoil the listings of the runs after it.
    ASSERT_EQ(Entries(folder.path()), std::vector<std::string>{}) << "run " << run;
  }
}

}  // namespace
