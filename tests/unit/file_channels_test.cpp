/*
 * Exercises FileChannels on real files in a temporary folder, checking both the results of calls
 * and what is left on disk. Failures are compared as numeric codes through FailureCode, where 0
 * means the call went through. Errors that are hard to provoke for real, such as a full disk, are
 * injected with an errno below the channel layer. Output opened on a channel reaches its target
 * only through CommitOutput, and several tests rely on a plain close dropping it.
 */
#include "platform/file_channels.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "dos_faults.h"
#include "failure_code.h"
#include "platform/error.h"
#include "temp_folder.h"

namespace {

class FileChannelsTest : public ::testing::Test {
 protected:
  // Injected faults outlive the fixture's members, so one left unused would otherwise strike the
  // next test.
  void TearDown() override { dos::ClearFaults(); }

  TempFolder folder;
  FileChannels channels;
};

TEST_F(FileChannelsTest, EachKindOfOpenMapsItsFailuresToTheCuttersCodes) {
  WriteBytes(folder / "plain", {1});
  std::filesystem::create_directory(folder / "sub");
  struct Case {
    std::string name;
    int input_code;
    int record_code;
    int output_code;
  } cases[] = {
      {"missing", kFileNotFound, 0, 0},
      {"nofolder/x", kPathNotFound, kPathNotFound, kPathNotFound},
      {"sub", kPathFileAccessError, kPathFileAccessError, kPathFileAccessError},
      {"A+B", kBadFileName, kBadFileName, kBadFileName},
      {"sub|x/plain", kBadFileName, kBadFileName, kBadFileName},
  };
  // The order matters for "missing": input must come first, while the file is still absent, and
  // the record open last, since it creates the file.
  for (const Case& c : cases) {
    std::string path = folder / c.name;
    EXPECT_EQ(FailureCode([&] { channels.OpenForInput(1, path); }), c.input_code) << c.name;
    channels.CloseAll();
    EXPECT_EQ(FailureCode([&] { channels.OpenForOutput(1, path); }), c.output_code) << c.name;
    channels.CloseAll();
    EXPECT_EQ(FailureCode([&] { channels.OpenRecord(1, path); }), c.record_code) << c.name;
    channels.CloseAll();
    EXPECT_FALSE(channels.IsOpen(1));
  }
  dos::InjectFault({dos::Fault::kOpen, 1, EMFILE});
  EXPECT_EQ(FailureCode([&] { channels.OpenForInput(2, folder / "plain"); }), kTooManyFiles);
}

TEST_F(FileChannelsTest, RecordOpenCreatesAMissingFileAndReadsAReadOnlyOne) {
  channels.OpenRecord(2, folder / "NEW.PAL");
  uint8_t buffer[4];
  EXPECT_EQ(channels.Read(2, buffer), 0u);
  channels.Close(2);
  EXPECT_TRUE(std::filesystem::exists(folder / "NEW.PAL"));

  WriteBytes(folder / "Old.Pal", {5, 6});
  MakeReadOnly(folder / "Old.Pal");
  channels.OpenRecord(2, folder / "OLD.PAL");
  // A read at the end of the file is short, not a failure: 2 of the 4 bytes asked for, then 0.
  EXPECT_EQ(channels.Read(2, buffer), 2u);
  EXPECT_EQ(buffer[1], 6);
  EXPECT_EQ(channels.Read(2, buffer), 0u);
  channels.Close(2);
  // Closing a channel that is already closed must not throw.
  channels.Close(2);

  // A write-protected medium refuses the first try, and the fallback goes on.
  dos::InjectFault({dos::Fault::kOpen, 1, EROFS});
  channels.OpenRecord(2, folder / "OLD.PAL");
  EXPECT_EQ(channels.Read(2, buffer), 2u);
  channels.Close(2);
}

TEST_F(FileChannelsTest, BytesReadAsASequenceEndAtThePhysicalEnd) {
  std::vector<uint8_t> bytes(FileChannels::kReadAhead + 1000);
  // The cast wraps the values modulo 256, so index 37 holds 259 - 256 = 3.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<uint8_t>(i * 7);
  WriteBytes(folder / "seq", bytes);
  channels.OpenForInput(6, folder / "SEQ");
  std::vector<uint8_t> got;
  for (std::span<const uint8_t> chunk; !(chunk = channels.ReadAhead(6)).empty();) {
    got.insert(got.end(), chunk.begin(), chunk.end());
  }
  EXPECT_EQ(got, bytes);
  EXPECT_TRUE(channels.ReadAhead(6).empty());
}

TEST_F(FileChannelsTest, OutputReplacesTheFileOnlyWhenCommittedAndWriteFailuresHaveCodes) {
  WriteBytes(folder / "Out.Txt", {1});
  const std::vector<uint8_t> data = {4, 5, 6};
  channels.OpenForOutput(1, folder / "OUT.TXT");
  channels.Write(1, data);
  channels.Close(1);
  // Closed without a commit, so the old byte is still there.
  EXPECT_EQ(ReadBytes(folder / "Out.Txt"), std::vector<uint8_t>{1});

  channels.OpenForOutput(1, folder / "OUT.TXT");
  channels.Write(1, data);
  channels.CommitOutput(1);
  EXPECT_FALSE(channels.IsOpen(1));
  EXPECT_EQ(ReadBytes(folder / "Out.Txt"), data);

  struct Case {
    int host_errno;
    int code;
  } cases[] = {{ENOSPC, kDiskFull}, {EIO, kDeviceIoError}, {EACCES, kPathFileAccessError}};
  channels.OpenForOutput(1, folder / "OUT.TXT");
  // The channel stays open across the failed writes, so one open serves each case.
  for (const Case& c : cases) {
    dos::InjectFault({dos::Fault::kWrite, 1, c.host_errno});
    EXPECT_EQ(FailureCode([&] { channels.Write(1, data); }), c.code) << c.host_errno;
  }
  channels.CloseAll();
  EXPECT_EQ(ReadBytes(folder / "Out.Txt"), data);
}

}  // namespace
