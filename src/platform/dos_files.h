#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_error.h"
#include "platform/dos_names.h"
#include "platform/folder_index.h"

// DOS-style files on the host: letter case does not tell names apart, a file whose owner-write
// bit is clear is read-only (for root too), and failures are DOS errors.
namespace dos {

enum class Access { kRead, kWrite, kReadWrite };

// Whether `st` is /dev/null's: the one special file written, as it takes everything at once and
// keeps nothing.
bool IsNullDevice(const struct stat& st);

// An open DOS file; closed when destroyed. Every call returns Error::kOk or the DOS error.
class File {
 public:
  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  ~File();

  // Opens an existing plain file; anything else (a folder, a device, a named pipe) is refused
  // with Error::kAccessDenied, without waiting for a pipe's other end.
  [[nodiscard]] Error Open(std::string_view path, Access access);
  // Creates a file of length 0, replacing a file of that name in any letter case. A symbolic link
  // of that name is replaced by the new file. A named pipe, a socket or a device, by that name or
  // through a link, is refused with Error::kAccessDenied, as it may block a writer for ever or
  // never keep what is written; only /dev/null is written, in place.
  [[nodiscard]] Error Create(std::string_view path);
  // Creates a file beside `path` that Commit() later puts in its place, so that a write which
  // fails half-way leaves the old file as it was; what Create refuses is refused, and /dev/null
  // is written in place. The name itself is replaced, never the file a link of that name leads
  // to. The temporary carries the process id and is locked while it is open: until Commit or
  // Close, a SIGINT, SIGTERM or SIGHUP that would end the program removes it first, and a
  // replacement in a folder removes those of runs that are gone.
  [[nodiscard]] Error CreateReplacement(std::string_view path);
  // Puts a file from CreateReplacement in place of its target, then closes it. The data and then
  // the folder are flushed to the disk, so that the new file outlasts a power cut once it is in
  // place; a failure, or an ending signal before it is through, leaves the target as it was.
  [[nodiscard]] Error Commit();
  // Whether `path` leads to this open file (the same device and inode), by any name or link.
  bool SameFileAs(std::string_view path) const;

  // One request each; `done` is what was transferred (fewer than asked at the end of the file,
  // or when the disk is full).
  [[nodiscard]] Error Read(std::span<uint8_t> buffer, size_t& done);
  [[nodiscard]] Error Write(std::span<const uint8_t> data, size_t& done);
  [[nodiscard]] Error Seek(uint32_t offset);
  Error Close();
  bool is_open() const { return fd_ >= 0; }

 private:
  friend class ReplacementBatch;

  // Create and CreateReplacement for a path already resolved to the host's. A batch sweeps a
  // folder and locks a temporary there only for its first file in it.
  Error CreateAt(const std::string& host_path);
  Error CreateReplacementOf(const std::string& target, bool sweep_and_lock);
  // Closes the descriptor and leaves it -1; the host errno of a failure (an injected one first),
  // or 0.
  int CloseHandle();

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
  // (FoldersAsFound), so that the folder is not read again for each new file. A name that DOS
  // takes for one the batch already has is refused with Error::kSharingViolation.
  [[nodiscard]] Error CreateReplacement(File& file, std::string_view path);
  // Closes `file`, from CreateReplacement, and keeps it to be put in place by Commit; a failure
  // removes it. /dev/null written in place is only closed.
  [[nodiscard]] Error Add(File& file);
  // Flushes the files' data to their disks, checks that every target may still be written, puts
  // each file in place in the order added, and flushes their folders. All or nothing: on a
  // failure, or an ending signal before Commit is through, every target is left as it was (the
  // files it replaces are kept beside it until then), and failed_target() is the host path the
  // error concerns.
  [[nodiscard]] Error Commit();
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
  // A folder the batch writes into, with its first temporary there held open: its lock tells
  // another run's sweep that this one lives, until the batch is through.
  struct Folder {
    std::string host_path;
    int locked_fd;
  };
  // Puts each temporary in place of its target, in order, once every target may still be
  // written, and then flushes their folders; all or nothing, and every temporary is gone or in
  // place when it returns. A single replacement is committed the same way. `failed_target` is
  // the host path an error concerns.
  static Error PutInPlace(std::span<const Replacement> replacements, std::string& failed_target);
  std::string ResolveTarget(std::string_view path);
  Error KeepFolder(const File& file);
  Error FlushDisks();
  void Abandon();
  void CloseFolders();

  FoldersAsFound folders_;
  std::map<std::string, std::string> resolved_folders_;  // as given, then as found
  std::set<std::string> targets_;                        // in lower case, for the one-name rule
  std::vector<Replacement> replacements_;
  std::vector<Disk> disks_;
  std::vector<Folder> folders_written_;
  std::string failed_target_;
};

}  // namespace dos
