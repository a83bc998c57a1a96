#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "platform/dos_files.h"
#include "platform/fault_seam.h"
#include "platform/host_errors.h"
#include "platform/host_path.h"
#include "platform/letter_case.h"
#include "platform/temporaries.h"

namespace dos {
namespace {

// Makes a rename in `folder` last through a power cut: 0, or the host errno of a flush the disk
// refused. A folder that cannot be opened, or a file system without such a flush, is passed over.
int SyncFolder(const std::string& folder) {
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  int sync_errno = fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  close(fd);
  return sync_errno;
}

// How a target's file is kept while its replacement is put in place: as a second name (a hard
// link), or moved aside where the file system has no hard links.
enum class Kept { kNothing, kLinked, kToMoveAside, kMovedAside };

// One replacement in the rename pass.
struct Placing {
  std::string kept_path;
  Kept kept = Kept::kNothing;
  bool placed = false;
};

// Keeps an existing target's file under a second name until the batch is through, or marks it
// to be moved aside; 0 or the host errno. The link is made under a name nothing else has, so
// that an ending signal can put back no file but the target's.
int KeepAsLink(const std::string& target, Placing& placing) {
  for (unsigned attempt = 0;; ++attempt) {
    placing.kept_path = TemporaryName(ParentOf(target));
    int host_errno = TakeFault(Fault::kLink);
    if (host_errno == 0) host_errno = LinkOwnFile(target, placing.kept_path);
    if (host_errno == 0) {
      placing.kept = Kept::kLinked;
      return 0;
    }
    if (host_errno != EEXIST) {
      // No hard links here (or none more for this file): the rename pass moves it aside.
      placing.kept_path.clear();
      placing.kept = Kept::kToMoveAside;
      return 0;
    }
    if (attempt == 100) return host_errno;
  }
}

// Moves the target aside, where it could not be linked; 0 or the host errno.
int MoveAside(const std::string& temporary, const std::string& target, Placing& placing) {
  placing.kept_path = TemporaryName(ParentOf(target));
  {
    EndingSignalsHeld held;
    MarkPlacing(temporary, placing.kept_path);
  }
  if (int host_errno = RenameOwnFile(target, placing.kept_path)) return host_errno;
  placing.kept = Kept::kMovedAside;
  return 0;
}

// Puts the target back as it was before the pass, and removes the temporary if it is not in
// place.
void PutBack(const std::string& temporary, const std::string& target, const Placing& placing) {
  if (!placing.placed) RemoveOwnFile(temporary);
  if (placing.kept == Kept::kMovedAside || (placing.placed && placing.kept == Kept::kLinked)) {
    RenameOwnFile(placing.kept_path, target);
  } else if (placing.kept == Kept::kLinked) {
    RemoveOwnFile(placing.kept_path);
  } else if (placing.placed) {
    RemoveOwnFile(target);
  }
}

}  // namespace

Error ReplacementBatch::PutInPlace(std::span<const Replacement> replacements,
                                   std::string& failed_target) {
  std::vector<Placing> placings(replacements.size());
  Error error = Error::kOk;
  for (size_t i = 0; i < replacements.size() && error == Error::kOk; ++i) {
    const std::string& target = replacements[i].target;
    struct stat st;
    int host_errno = 0;
    if (stat(target.c_str(), &st) == 0) {
      error = Refusal(st, true);
      if (error == Error::kOk) host_errno = KeepAsLink(target, placings[i]);
    } else if (errno != ENOENT) {
      host_errno = errno;
    }
    if (host_errno != 0) error = ErrorOf(host_errno, target);
    if (error != Error::kOk) failed_target = target;
  }
  if (error == Error::kOk) {
    EndingSignalsHeld held;
    for (size_t i = 0; i < replacements.size(); ++i) {
      MarkPlacing(replacements[i].temporary, placings[i].kept_path);
    }
  }
  // From here an ending signal puts every target back as it was, whatever is in place.
  std::vector<std::string> folders;
  for (size_t i = 0; i < replacements.size() && error == Error::kOk; ++i) {
    const Replacement& replacement = replacements[i];
    Placing& placing = placings[i];
    int host_errno = placing.kept == Kept::kToMoveAside
                         ? MoveAside(replacement.temporary, replacement.target, placing)
                         : 0;
    if (host_errno == 0) host_errno = TakeFault(Fault::kRename);
    if (host_errno == 0) host_errno = RenameOwnFile(replacement.temporary, replacement.target);
    if (host_errno != 0) {
      error = ErrorOf(host_errno, replacement.target);
      failed_target = replacement.target;
      break;
    }
    placing.placed = true;
    std::string folder = ParentOf(replacement.target);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(std::move(folder));
    }
  }
  for (const std::string& folder : folders) {
    if (error != Error::kOk) break;
    if (int folder_errno = SyncFolder(folder)) {
      error = ErrorOf(folder_errno, folder);
      failed_target = folder;
    }
  }
  if (error != Error::kOk) {
    for (size_t i = replacements.size(); i-- > 0;) {
      PutBack(replacements[i].temporary, replacements[i].target, placings[i]);
    }
  }
  {
    EndingSignalsHeld held;
    for (const Replacement& replacement : replacements) ReleaseTemporary(replacement.temporary);
  }
  if (error == Error::kOk) {
    for (const Placing& placing : placings) {
      if (placing.kept == Kept::kLinked || placing.kept == Kept::kMovedAside) {
        RemoveOwnFile(placing.kept_path);
      }
    }
  }
  return error;
}

ReplacementBatch::~ReplacementBatch() {
  Abandon();
  CloseFolders();
}

std::string ReplacementBatch::ResolveTarget(std::string_view path) {
  auto find = [this](const std::string& folder, std::string_view name) {
    return folders_.FindEntry(folder, name);
  };
  const size_t separator = path.find_last_of("/\\");
  const std::string_view name =
      separator == std::string_view::npos ? path : path.substr(separator + 1);
  if (name.empty() || name == "." || name == "..") return ResolvePathWith(path, find);
  // Many files go into one folder: its path is looked up once.
  std::string given_folder(separator == std::string_view::npos ? std::string_view()
                           : separator == 0                    ? path.substr(0, 1)
                                                               : path.substr(0, separator));
  auto known = resolved_folders_.find(given_folder);
  if (known == resolved_folders_.end()) {
    std::string folder = given_folder.empty() ? "" : ResolvePathWith(given_folder, find);
    known = resolved_folders_.emplace(std::move(given_folder), std::move(folder)).first;
  }
  const std::string& folder = known->second;
  std::optional<std::string> entry = folders_.FindEntry(folder, name);
  return JoinPath(folder, entry ? *entry : std::string(name));
}

Error ReplacementBatch::CreateReplacement(File& file, std::string_view path) {
  file.Close();
  std::string target = ResolveTarget(path);
  if (targets_.contains(AsciiLower(target))) return Error::kSharingViolation;
  const std::string folder = ParentOf(target);
  const bool first_in_folder =
      std::none_of(folders_written_.begin(), folders_written_.end(),
                   [&](const Folder& written) { return written.host_path == folder; });
  if (Error error = file.CreateReplacementOf(target, first_in_folder); error != Error::kOk) {
    return error;
  }
  return file.replacement_of_.empty() ? Error::kOk
                                      : KeepFolder(file);  // /dev/null is written in place
}

// The first file in each folder stays open, locked, until the batch is through; and a flush of a
// disk reports the failed writes of the files opened before the handle it is asked through, so
// the handle kept for each disk is its first file's, taken before anything was written.
Error ReplacementBatch::KeepFolder(const File& file) {
  const std::string folder = ParentOf(file.replacement_of_);
  for (const Folder& written : folders_written_) {
    if (written.host_path == folder) return Error::kOk;
  }
  int locked_fd = fcntl(file.fd_, F_DUPFD_CLOEXEC, 0);
  if (locked_fd < 0) return ErrorOf(errno, file.replacement_of_);
  folders_written_.push_back({folder, locked_fd});
  struct stat st;
  if (fstat(file.fd_, &st) != 0) return ErrorOf(errno, file.replacement_of_);
  for (const Disk& disk : disks_) {
    if (disk.device == st.st_dev) return Error::kOk;
  }
  int fd = fcntl(file.fd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return ErrorOf(errno, file.replacement_of_);
  disks_.push_back({st.st_dev, fd, file.replacement_of_});
  return Error::kOk;
}

Error ReplacementBatch::Add(File& file) {
  if (file.replacement_of_.empty()) return file.Close();
  Error error = KeepFolder(file);
  if (error == Error::kOk && !targets_.insert(AsciiLower(file.replacement_of_)).second) {
    error = Error::kSharingViolation;
  }
  std::string target = std::exchange(file.replacement_of_, "");
  std::string temporary = std::exchange(file.host_path_, "");
  int closing_errno = file.CloseHandle();
  if (error == Error::kOk && closing_errno != 0) error = ErrorOf(closing_errno, target);
  if (error != Error::kOk) {
    DiscardTemporary(temporary);
    return error;
  }
  replacements_.push_back({std::move(temporary), std::move(target)});
  return Error::kOk;
}

Error ReplacementBatch::Commit() {
  failed_target_.clear();
  // As for a single file: the data reach the disk before the names lead to them, and the names
  // before the batch is done.
  Error error = FlushDisks();
  if (error == Error::kOk) {
    error = PutInPlace(replacements_, failed_target_);
    replacements_.clear();
  }
  Abandon();
  CloseFolders();
  targets_.clear();
  return error;
}

Error ReplacementBatch::FlushDisks() {
  for (const Disk& disk : disks_) {
    if (syncfs(disk.fd) != 0) {
      failed_target_ = disk.first_target;
      return ErrorOf(errno, disk.first_target);
    }
  }
  return Error::kOk;
}

// Removes the files not yet put in place and ends their guard.
void ReplacementBatch::Abandon() {
  for (const Replacement& replacement : replacements_) RemoveOwnFile(replacement.temporary);
  EndingSignalsHeld held;
  for (const Replacement& replacement : replacements_) ReleaseTemporary(replacement.temporary);
  replacements_.clear();
}

void ReplacementBatch::CloseFolders() {
  for (const Folder& folder : folders_written_) close(folder.locked_fd);
  folders_written_.clear();
  for (const Disk& disk : disks_) close(disk.fd);
  disks_.clear();
}

}  // namespace dos
