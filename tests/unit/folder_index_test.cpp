#include "platform/folder_index.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dos_files.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Longer than a step of the clock that stamps files, so that stamps read afterwards are settled.
void WaitForTheClockToStep() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

void Touch(const fs::path& path) {
  fs::create_directories(path.parent_path());
  WriteBytes(path, {1});
}

size_t EntryCount(const fs::path& folder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(folder), {}));
}

// The name of `folder` that a listing gives first among those SameName takes for `name`.
std::string FirstListed(const fs::path& folder, const std::string& name) {
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (dos::SameName(entry.path().filename().string(), name)) return entry.path().filename();
  }
  return "";
}

TEST(FolderIndexTest, TheNameAsGivenWinsThenUpperThenLowerThenTheFirstListed) {
  TempFolder folder;
  struct Case {
    std::vector<std::string> on_disk;
    std::string typed;
    std::optional<std::string> found;  // none: the first one the folder lists
  } cases[] = {
      {{"nave.sci", "NAVE.SCI", "Nave.Sci"}, "Nave.Sci", "Nave.Sci"},
      {{"nave.sci", "NAVE.SCI", "Nave.Sci"}, "nave.SCI", "NAVE.SCI"},
      {{"nave.sci", "Nave.Sci"}, "NAVE.SCI", "nave.sci"},
      {{"Nave.Sci"}, "NAVE.SCI", "Nave.Sci"},
      {{"Nave.Sci", "nAVE.sCI", "NaVe.ScI"}, "NAVE.sci", std::nullopt},
      {{"Pics/nave.sci"}, "PICS/NAVE.SCI", "Pics/nave.sci"},
      {{"Nave.Sci"}, "NAVE.PAL", "NAVE.PAL"},
  };
  auto case_folder = [&](size_t i) { return folder / ("case" + std::to_string(i)); };
  for (size_t i = 0; i < std::size(cases); ++i) {
    for (const std::string& name : cases[i].on_disk) Touch(case_folder(i) + "/" + name);
  }
  auto check = [&](const char* how) {
    for (size_t i = 0; i < std::size(cases); ++i) {
      const Case& c = cases[i];
      std::string found = c.found ? *c.found : FirstListed(case_folder(i), c.typed);
      EXPECT_EQ(dos::ResolvePath(case_folder(i) + "/" + c.typed), case_folder(i) + "/" + found)
          << c.typed << ", " << how;
    }
  };
  check("the folders read by name");
  // A missing name has each folder read whole; with settled stamps its index answers alone.
  WaitForTheClockToStep();
  for (size_t i = 0; i < std::size(cases); ++i) {
    dos::ResolvePath(case_folder(i) + "/" + cases[i].typed + ".NEW");
  }
  check("the folders indexed");
}

TEST(FolderIndexTest, AChangeBehindTheProgramsBackIsSeen) {
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> change;
    std::vector<std::pair<std::string, std::string>> typed_and_found;
  } cases[] = {
      {"a file added",
       [](const fs::path& f) { Touch(f / "Nave.Pal"); },
       {{"NAVE.PAL", "Nave.Pal"}}},
      {"a file removed",
       [](const fs::path& f) { fs::remove(f / "Nave.Sci"); },
       {{"NAVE.SCI", "NAVE.SCI"}}},
      {"a file renamed",
       [](const fs::path& f) { fs::rename(f / "Nave.Sci", f / "Nave.Old"); },
       {{"NAVE.SCI", "NAVE.SCI"}, {"NAVE.OLD", "Nave.Old"}}},
      // As an archiver restoring a folder does: only the change time tells.
      {"a file added, the modification time set back",
       [](const fs::path& f) {
         struct stat before;
         ASSERT_EQ(stat(f.c_str(), &before), 0);
         Touch(f / "Nave.Pal");
         const timespec times[] = {before.st_atim, before.st_mtim};
         ASSERT_EQ(utimensat(AT_FDCWD, f.c_str(), times, 0), 0);
       },
       {{"NAVE.PAL", "Nave.Pal"}}},
  };
  for (bool settled : {false, true}) {
    for (const Case& c : cases) {
      // Right after the folder is filled its stamps may stay the same through the change.
      TempFolder folder;
      Touch(folder / "Nave.Sci");
      Touch(folder / "Other.Dat");
      if (settled) WaitForTheClockToStep();
      ASSERT_EQ(dos::ResolvePath(folder / "NAVE.SCI"), folder / "Nave.Sci");
      c.change(folder.path());
      for (const auto& [typed, found] : c.typed_and_found) {
        EXPECT_EQ(dos::ResolvePath(folder / typed), folder / found)
            << c.what << (settled ? ", settled" : ", right after");
      }
    }
  }
}

TEST(FolderIndexTest, OwnChangesKeepTheIndexCurrentWithoutHidingOthers) {
  TempFolder folder;
  Touch(folder / "Nave.Sci");
  WaitForTheClockToStep();
  ASSERT_EQ(dos::ResolvePath(folder / "NAVE.SCI"), folder / "Nave.Sci");

  dos::File file;
  ASSERT_EQ(file.Create(folder / "Nave.Dat"), dos::Error::kOk);
  ASSERT_EQ(file.Close(), dos::Error::kOk);
  EXPECT_EQ(dos::ResolvePath(folder / "NAVE.DAT"), folder / "Nave.Dat");

  // Someone else adds a file while the program writes a replacement.
  ASSERT_EQ(file.CreateReplacement(folder / "NAVE.DAT"), dos::Error::kOk);
  Touch(folder / "Nave.Pal");
  ASSERT_EQ(file.Commit(), dos::Error::kOk);
  EXPECT_EQ(dos::ResolvePath(folder / "NAVE.PAL"), folder / "Nave.Pal");

  ASSERT_EQ(file.CreateReplacement(folder / "NAVE.DAT"), dos::Error::kOk);
  ASSERT_EQ(file.Close(), dos::Error::kOk);  // abandoned
  EXPECT_EQ(dos::ResolvePath(folder / "NAVE.DAT"), folder / "Nave.Dat");
  EXPECT_EQ(EntryCount(folder.path()), 3u);
}

// A batch does not read its folder again for each new file, yet a file that someone else adds
// between two of its files, once the clock has moved on, is replaced and not named twice.
TEST(FolderIndexTest, ABatchSeesAChangeThatMovesTheFoldersStamps) {
  TempFolder folder;
  const std::vector<uint8_t> data = {7};
  dos::ReplacementBatch batch;
  auto write = [&](const char* name) {
    dos::File file;
    size_t done = 0;
    ASSERT_EQ(batch.CreateReplacement(file, folder / name), dos::Error::kOk) << name;
    ASSERT_EQ(file.Write(data, done), dos::Error::kOk) << name;
    ASSERT_EQ(batch.Add(file), dos::Error::kOk) << name;
  };
  write("ONE.SPR");
  WaitForTheClockToStep();
  Touch(folder / "two.spr");
  write("TWO.SPR");
  ASSERT_EQ(batch.Commit(), dos::Error::kOk);
  EXPECT_EQ(FilesUnder(folder.path()),
            (std::map<std::string, std::vector<uint8_t>>{{"ONE.SPR", data}, {"two.spr", data}}));
}

TEST(FolderIndexTest, AStampIsSettledOnceTheClockIsAStepPastIt) {
  struct Case {
    timespec stamp;
    timespec before;  // the clock just before the stamp was read
    bool settled;
  } cases[] = {
      {{100, 677485078}, {100, 677485078}, false},  // the clock has not stepped
      {{100, 677485078}, {100, 677485079}, true},
      {{100, 10000000}, {100, 19999999}, false},  // a stamp of 10 ms steps
      {{100, 10000000}, {100, 20000000}, true},
      {{100, 0}, {101, 500000000}, false},  // whole seconds, perhaps two
      {{100, 0}, {102, 0}, true},
      {{100, 677485078}, {100, 674000000}, false},  // from a finer clock
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos::IsSettled(c.stamp, c.before), c.settled)
        << c.stamp.tv_sec << "." << c.stamp.tv_nsec << " before " << c.before.tv_sec << "."
        << c.before.tv_nsec;
  }
}

// In a folder in memory a change that nobody has looked at may keep the folder's stamps as they
// were, however fine they are: the program must still see a file that another program has just
// put in the place of one of its own under another letter case.
TEST(FolderIndexTest, AFileAnotherProgramPutInPlaceJustNowIsFound) {
  char pattern[] = "/dev/shm/sprcut-test-XXXXXX";
  if (!fs::is_directory("/dev/shm") || mkdtemp(pattern) == nullptr) {
    GTEST_SKIP() << "no folder in memory";
  }
  const fs::path folder = pattern;
  int missed = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    dos::File one;
    dos::File two;
    ASSERT_EQ(one.Create((folder / "ONE.SPR").string()), dos::Error::kOk);
    ASSERT_EQ(two.Create((folder / "TWO.SPR").string()), dos::Error::kOk);
    ASSERT_EQ(one.Close(), dos::Error::kOk);
    ASSERT_EQ(two.Close(), dos::Error::kOk);
    // Plain calls: a look at the folder's stamps (Touch makes its folders) would make the next
    // change stamp it afresh.
    unlink((folder / "ONE.SPR").c_str());
    close(open((folder / "one.spr").c_str(), O_WRONLY | O_CREAT, 0644));
    dos::File again;
    if (again.Open((folder / "ONE.SPR").string(), dos::Access::kRead) != dos::Error::kOk) ++missed;
    ASSERT_EQ(again.Close(), dos::Error::kOk);
    fs::remove(folder / "one.spr");
    fs::remove(folder / "TWO.SPR");
  }
  fs::remove_all(folder);
  EXPECT_EQ(missed, 0);
}

}  // namespace
