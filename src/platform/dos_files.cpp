#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/fault_seam.h"
#include "platform/folder_index.h"
#include "platform/host_errors.h"
#include "platform/host_path.h"
#include "platform/temporaries.h"

namespace dos {
namespace {

// Neither a plain file nor a folder: a device, a named pipe or a socket.
bool IsSpecial(const struct stat& st) { return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode); }

// A name that is a symbolic link, or a plain file with other (hard) names: it gives way to a new
// file, so that nothing outside its folder is written.
bool IsLink(const std::string& host_path) {
  struct stat st;
  if (lstat(host_path.c_str(), &st) != 0) return false;
  return S_ISLNK(st.st_mode) || (S_ISREG(st.st_mode) && st.st_nlink > 1);
}

}  // namespace

bool IsNullDevice(const struct stat& st) {
  struct stat null;
  return S_ISCHR(st.st_mode) && stat("/dev/null", &null) == 0 && st.st_rdev == null.st_rdev;
}

File::File(File&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      replacement_of_(std::move(other.replacement_of_)),
      host_path_(std::move(other.host_path_)) {}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    Close();
    fd_ = std::exchange(other.fd_, -1);
    replacement_of_ = std::move(other.replacement_of_);
    host_path_ = std::move(other.host_path_);
  }
  return *this;
}

File::~File() { Close(); }

Error File::Open(std::string_view path, Access access) {
  Close();
  std::string host_path = ResolvePath(path);
  if (int fault = TakeFault(Fault::kOpen)) return ErrorOf(fault, host_path);
  int flags = access == Access::kRead ? O_RDONLY : access == Access::kWrite ? O_WRONLY : O_RDWR;
  // Without waiting, so that a named pipe cannot hold the open up; then only a plain file is
  // taken, as a device or a pipe may never end.
  int fd = open(host_path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return ErrorOf(errno, host_path);
  struct stat st;
  Error error = fstat(fd, &st) != 0   ? ErrorOf(errno, host_path)
                : S_ISREG(st.st_mode) ? Refusal(st, access != Access::kRead)
                                      : Error::kAccessDenied;
  if (error != Error::kOk) {
    close(fd);
    return error;
  }
  fd_ = fd;
  host_path_ = host_path;
  return Error::kOk;
}

Error File::Create(std::string_view path) {
  Close();
  return CreateAt(ResolvePath(path));
}

Error File::CreateAt(const std::string& host_path) {
  if (int fault = TakeFault(Fault::kOpen)) return ErrorOf(fault, host_path);
  struct stat st;
  if (stat(host_path.c_str(), &st) != 0) {
    if (errno != ENOENT) return ErrorOf(errno, host_path);
  } else if (IsSpecial(st)) {
    if (!IsNullDevice(st)) return Error::kAccessDenied;
    fd_ = open(host_path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) return ErrorOf(errno, host_path);
    host_path_ = host_path;
    return Error::kOk;
  } else if (Error refusal = Refusal(st, true); refusal != Error::kOk) {
    return refusal;
  }
  FolderChange change(host_path);
  if (IsLink(host_path) && unlink(host_path.c_str()) != 0) return ErrorOf(errno, host_path);
  int fd = open(host_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) return ErrorOf(errno, host_path);
  change.Added(host_path);
  fd_ = fd;
  host_path_ = host_path;
  return Error::kOk;
}

Error File::CreateReplacement(std::string_view path) {
  Close();
  return CreateReplacementOf(ResolvePath(path), true);
}

Error File::CreateReplacementOf(const std::string& target, bool sweep_and_lock) {
  struct stat st;
  const bool exists = stat(target.c_str(), &st) == 0;
  const int stat_errno = exists ? 0 : errno;
  // Only a plain file can be replaced by renaming; /dev/null is written in place.
  if (exists && IsSpecial(st)) return IsNullDevice(st) ? CreateAt(target) : Error::kAccessDenied;
  if (int fault = TakeFault(Fault::kOpen)) return ErrorOf(fault, target);
  if (!exists && stat_errno != ENOENT) return ErrorOf(stat_errno, target);
  if (exists) {
    if (Error error = Refusal(st, true); error != Error::kOk) return error;
  }
  // The name itself is replaced, a symbolic link included, never the file a link leads to.
  std::string folder = ParentOf(target);
  if (sweep_and_lock) RemoveStaleTemporaries(folder);
  std::string temporary;
  int fd = -1;
  // A new file takes the mode the umask leaves; a replaced one keeps its own.
  if (int host_errno =
          CreateTemporary(folder, target, exists ? 0600 : 0666, sweep_and_lock, temporary, fd)) {
    return ErrorOf(host_errno, target);
  }
  if (exists && fchmod(fd, st.st_mode & 07777) != 0) {
    Error error = ErrorOf(errno, target);
    close(fd);
    DiscardTemporary(temporary);
    return error;
  }
  fd_ = fd;
  host_path_ = temporary;
  replacement_of_ = target;
  return Error::kOk;
}

Error File::Commit() {
  if (fd_ < 0) return Error::kInvalidHandle;
  if (replacement_of_.empty()) return Close();
  // The data reach the disk before the name leads to them, and the name before the save is
  // done, so that a power cut leaves the old file or the new one.
  int sync_errno = fsync(fd_) == 0 ? 0 : errno;
  int closing_errno = CloseHandle();
  const ReplacementBatch::Replacement replacement{std::exchange(host_path_, ""),
                                                  std::exchange(replacement_of_, "")};
  if (sync_errno != 0 || closing_errno != 0) {
    DiscardTemporary(replacement.temporary);
    return ErrorOf(sync_errno != 0 ? sync_errno : closing_errno, replacement.target);
  }
  std::string failed_target;
  return ReplacementBatch::PutInPlace({&replacement, 1}, failed_target);
}

Error File::Read(std::span<uint8_t> buffer, size_t& done) {
  done = 0;
  if (fd_ < 0) return Error::kInvalidHandle;
  if (int fault = TakeFault(Fault::kRead)) return ErrorOf(fault, host_path_);
  ssize_t count;
  do {
    count = read(fd_, buffer.data(), buffer.size());
  } while (count < 0 && errno == EINTR);
  if (count < 0) return ErrorOf(errno, host_path_);
  done = static_cast<size_t>(count);
  return Error::kOk;
}

Error File::Write(std::span<const uint8_t> data, size_t& done) {
  done = 0;
  if (fd_ < 0) return Error::kInvalidHandle;
  int host_errno = TakeFault(Fault::kWrite);
  ssize_t count = -1;
  if (host_errno == 0) {
    do {
      count = write(fd_, data.data(), data.size());
    } while (count < 0 && errno == EINTR);
    if (count < 0) host_errno = errno;
  }
  if (count >= 0) {
    done = static_cast<size_t>(count);
    return Error::kOk;
  }
  // A full disk is no error of its own: the request stores fewer bytes than asked.
  if (host_errno == ENOSPC || host_errno == EDQUOT) return Error::kOk;
  return ErrorOf(host_errno, host_path_);
}

Error File::Seek(uint32_t offset) {
  if (fd_ < 0) return Error::kInvalidHandle;
  if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return ErrorOf(errno, host_path_);
  return Error::kOk;
}

Error File::Close() {
  if (fd_ < 0) return Error::kOk;
  int closing_errno = CloseHandle();
  std::string host_path = std::exchange(host_path_, "");
  if (!replacement_of_.empty()) {
    // An abandoned replacement leaves the target as it was.
    DiscardTemporary(host_path);
    replacement_of_.clear();
  }
  return closing_errno != 0 ? ErrorOf(closing_errno, host_path) : Error::kOk;
}

int File::CloseHandle() {
  int fault = TakeFault(Fault::kClose);
  int closed = close(std::exchange(fd_, -1));
  if (fault != 0) return fault;
  return closed != 0 ? errno : 0;
}

bool File::SameFileAs(std::string_view path) const {
  struct stat mine;
  struct stat other;
  return fd_ >= 0 && fstat(fd_, &mine) == 0 && stat(ResolvePath(path).c_str(), &other) == 0 &&
         mine.st_dev == other.st_dev && mine.st_ino == other.st_ino;
}

}  // namespace dos
