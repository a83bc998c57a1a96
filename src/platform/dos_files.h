#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/folder_index.h"

// DOS-style files on the host: letter case does not tell names apart, a file whose owner-write
// bit is clear is read-only (for root too), and failures are DOS error numbers.
namespace dos {

enum Error : int {
  kOk = 0,
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kSharingViolation = 32,
  kLockViolation = 33,
  // Disk faults: 0x100 + the critical-error code (0 write-protected, 2 drive not ready, 12
  // general failure); the converter reports them as 150 + that code.
  kFaultBase = 0x100,
  kWriteProtected = kFaultBase + 0,
  kDriveNotReady = kFaultBase + 2,
  kGeneralFailure = kFaultBase + 12,
};

enum class Access { kRead, kWrite, kReadWrite };

// Makes the nth open (or create), read, write or close from now on fail as if the host had
// reported `host_errno`, so that tests can reach the failures a healthy disk never gives.
struct Fault {
  enum Op { kOpen, kRead, kWrite, kClose } op;
  int nth;
  int host_errno;
};
void InjectFault(Fault fault);
void ClearFaults();
// The same from a text "op:nth:errno-name", e.g. "write:2:ENOSPC"; false when it is malformed.
bool InjectFaultFromText(std::string_view text);
// Reads the SPRCUT_DOS_FAULT environment variable, if set; false when it is malformed.
bool InjectFaultFromEnvironment();

// Whether DOS takes the two names for one: its letters have no case.
bool SameName(std::string_view a, std::string_view b);

// A name DOS accepts: no control character, quotation mark or one of + , : ; < = > [ ] |
// in any of its parts. Both '/' and '\' separate folders.
bool IsValidName(std::string_view path);

// The host path that a DOS-style path names: each part that exists in another letter case is
// taken in that case (FindEntry in folder_index.h says which, where several do). Parts that do not
// exist are kept as given.
std::string ResolvePath(std::string_view path);

// An open DOS file; closed when destroyed. Every call returns kOk or a DOS error number.
class File {
 public:
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  ~File();

  // Opens an existing plain file; anything else (a folder, a device, a named pipe) is refused
  // with kAccessDenied, without waiting for a pipe's other end.
  int Open(std::string_view path, Access access);
  // Creates a file of length 0, replacing a file of that name in any letter case. A symbolic link
  // of that name is replaced by the new file, except that a device it leads to is written.
  int Create(std::string_view path);
  // Creates a file beside `path` that Commit() later puts in its place, so that a write which
  // fails half-way leaves the old file as it was; a device is written in place instead. The
  // name itself is replaced, never the file a link of that name leads to. The temporary carries
  // the process id: until Commit or Close, a SIGINT, SIGTERM or SIGHUP that would end the program
  // removes it first, and the first replacement in a folder removes those of runs that are gone.
  int CreateReplacement(std::string_view path);
  // Puts a file from CreateReplacement in place of its target, then closes it. The data and then
  // the folder are flushed to the disk, so that the new file outlasts a power cut once it is in
  // place.
  int Commit();
  // Whether `path` leads to this open file (the same device and inode), by any name or link.
  bool SameFileAs(std::string_view path) const;

  // One request each; `done` is what was transferred (fewer than asked at the end of the file,
  // or when the disk is full).
  int Read(std::span<uint8_t> buffer, size_t& done);
  int Write(std::span<const uint8_t> data, size_t& done);
  int Seek(uint32_t offset);
  int Close();
  bool is_open() const { return fd_ >= 0; }

 private:
  friend class ReplacementBatch;

  // Create and CreateReplacement for a path already resolved to the host's.
  int CreateAt(const std::string& host_path);
  int CreateReplacementOf(const std::string& target);

  int fd_ = -1;
  std::string replacement_of_;  // target of a file from CreateReplacement
  std::string host_path_;
};

// Replacements put in place together, for a program that writes many files in one go: one flush
// of each disk for all of them instead of one a file, one pass of renames, and one flush of each
// folder. Until Commit, each file is guarded as a single replacement is: an ending signal, or the
// batch's end without Commit, removes it and leaves its target as it was.
class ReplacementBatch {
 public:
  ReplacementBatch() = default;
  ReplacementBatch(const ReplacementBatch&) = delete;
  ReplacementBatch& operator=(const ReplacementBatch&) = delete;
  ~ReplacementBatch();

  // File::CreateReplacement, for a file that Add then hands to the batch once it is written. The
  // name is looked up in its folder as the batch first found it, with the batch's own files since
  // (FoldersAsFound), so that the folder is not read again for each new file.
  int CreateReplacement(File& file, std::string_view path);
  // Closes `file`, from CreateReplacement, and keeps it to be put in place by Commit; a failure
  // removes it. A device written in place is only closed.
  int Add(File& file);
  // Flushes the files' data to their disks, checks that every target may still be written, puts
  // each file in place in the order added, and flushes their folders. On a failure the files not
  // yet in place are removed, and failed_target() is the host path the error concerns.
  int Commit();
  const std::string& failed_target() const { return failed_target_; }

 private:
  friend class File;

  struct Replacement {
    std::string temporary;
    std::string target;
  };
  struct Disk {
    dev_t device;
    int fd;  // of the batch's first file there, opened before anything was written to the disk
    std::string first_target;
  };
  // Puts each temporary in place of its target, in order, once every target may still be
  // written, and then flushes their folders; a single replacement is committed the same way.
  // `placed` is how many are in place, `failed_target` the host path an error concerns.
  static int PutInPlace(std::span<const Replacement> replacements, size_t& placed,
                        std::string& failed_target);
  int KeepDisk(const File& file);
  int FlushDisks();
  void Abandon(size_t first);
  void CloseDisks();

  FoldersAsFound folders_;
  std::vector<Replacement> replacements_;
  std::vector<Disk> disks_;
  std::string failed_target_;
};

}  // namespace dos
