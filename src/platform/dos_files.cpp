#include "platform/dos_files.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "platform/folder_index.h"
#include "platform/host_path.h"
#include "platform/letter_case.h"

namespace dos {
namespace {

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

bool IsBadCharacter(unsigned char c) { return c < 32 || std::strchr("\"+,:;<=>[]|", c) != nullptr; }

// A missing file is 2, but 3 when the folder it should be in is missing too.
int MissingError(const std::string& host_path) {
  std::string parent = ParentOf(host_path);
  if (parent.empty()) return kFileNotFound;
  struct stat st;
  if (stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return kPathNotFound;
  return kFileNotFound;
}

int ErrorOf(int host_errno, const std::string& host_path) {
  switch (host_errno) {
    case ENOENT:
      return MissingError(host_path);
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
    case ENOSPC:
    case EDQUOT:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ETXTBSY:
      return kAccessDenied;
    case EBADF:
      return kInvalidHandle;
    case EROFS:
      return kWriteProtected;
    case ENXIO:
    case ENODEV:
      return kDriveNotReady;
    default:
      return kGeneralFailure;
  }
}

// Whether an existing file may be opened as asked: a folder never, a read-only file (owner-write
// bit clear, whoever runs us) only for reading.
int Refusal(const struct stat& st, bool for_writing) {
  if (S_ISDIR(st.st_mode)) return kAccessDenied;
  if (for_writing && (st.st_mode & S_IWUSR) == 0) return kAccessDenied;
  return kOk;
}

// The refusal to write over `host_path`, or the error of looking at it; kOk when it is missing.
int WriteRefusal(const std::string& host_path) {
  struct stat st;
  if (stat(host_path.c_str(), &st) != 0) return errno == ENOENT ? kOk : ErrorOf(errno, host_path);
  return Refusal(st, true);
}

// Neither a plain file nor a folder: a device, a named pipe or a socket.
bool IsDevice(const struct stat& st) { return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode); }

// What the name `host_path` is, seen as a symbolic link.
// A name that is a symbolic link, or a plain file with other (hard) names.
enum class Link { kNone, kToDevice, kOther };
Link LinkAt(const std::string& host_path) {
  struct stat st;
  if (lstat(host_path.c_str(), &st) != 0) return Link::kNone;
  if (S_ISREG(st.st_mode)) return st.st_nlink > 1 ? Link::kOther : Link::kNone;
  if (!S_ISLNK(st.st_mode)) return Link::kNone;
  if (stat(host_path.c_str(), &st) == 0 && IsDevice(st)) return Link::kToDevice;
  return Link::kOther;
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Removes a file of the program's own; its folder's index follows.
void RemoveOwnFile(const std::string& host_path) {
  FolderChange change(host_path);
  if (unlink(host_path.c_str()) == 0) change.Removed(host_path);
}

// Puts `from` in place of `to` in the same folder, whose index follows; the host errno of a
// failure, or 0.
int RenameOwnFile(const std::string& from, const std::string& to) {
  FolderChange change(to);
  if (rename(from.c_str(), to.c_str()) != 0) return errno;
  change.Removed(from);
  change.Added(to);
  return 0;
}

// A replacement is written to a temporary named after the process, so that a later run can
// tell the temporaries of a run that was killed from those of one still writing.
constexpr std::string_view kTemporaryPrefix = ".~sprcut-";

std::string TemporaryPattern(const std::string& folder) {
  return JoinPath(folder, std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-XXXXXX");
}

// Removes from `folder` the temporaries whose process no longer exists, once a run for each
// folder (a folder may be large, and no later temporary of a dead run can appear in it). The
// names come from the folder's index, which looking up the new file's name has most often just
// read; a temporary it lacks, made within the clock's last step, is left to the next run.
void RemoveStaleTemporaries(const std::string& folder) {
  static std::set<std::string> swept;
  if (!swept.insert(folder).second) return;
  for (const std::string& name : NamesStartingWith(folder, kTemporaryPrefix)) {
    std::string_view rest = std::string_view(name).substr(kTemporaryPrefix.size());
    pid_t pid = 0;
    auto [end, failure] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (failure != std::errc() || pid <= 0 || end == rest.data() + rest.size() || *end != '-') {
      continue;
    }
    if (kill(pid, 0) == 0 || errno != ESRCH) continue;
    std::string path = JoinPath(folder, name);
    struct stat st;
    if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) RemoveOwnFile(path);
  }
}

// The temporaries being written, which a signal that would end the program removes first. The
// list changes only while this thread blocks those signals, so that the handler never sees it
// half-changed; the programs' other threads (the window's) block them all along.
std::vector<std::string> guarded_temporaries;
constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP};
std::array<std::optional<struct sigaction>, kEndingSignals.size()> actions_before_guard;

void RemoveTemporariesAndEnd(int signal_number) {
  for (const std::string& temporary : guarded_temporaries) unlink(temporary.c_str());
  signal(signal_number, SIG_DFL);
  raise(signal_number);  // delivered as the handler returns: the program ends as it would have
}

// Holds the ending signals back from this thread while it lives.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal_number : kEndingSignals) sigaddset(&signals, signal_number);
    pthread_sigmask(SIG_BLOCK, &signals, &before_);
  }
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
  ~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

 private:
  sigset_t before_;
};

// Until ReleaseTemporary, an interrupt, termination or hang-up that would end the program
// removes `temporary` before it does. A signal that something else handles or ignores is left
// to it: that program goes on and finishes or abandons the write itself.
void GuardTemporary(const std::string& temporary) {
  EndingSignalsHeld held;
  if (guarded_temporaries.empty()) {
    struct sigaction guard {};
    guard.sa_handler = RemoveTemporariesAndEnd;
    sigemptyset(&guard.sa_mask);
    for (size_t i = 0; i < kEndingSignals.size(); ++i) {
      struct sigaction current {};
      if (sigaction(kEndingSignals[i], nullptr, &current) != 0) continue;
      if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
      if (sigaction(kEndingSignals[i], &guard, nullptr) == 0) actions_before_guard[i] = current;
    }
  }
  guarded_temporaries.push_back(temporary);
}

// Ends the guard of a temporary that is gone or in place; the last one gives the signals back.
void ReleaseTemporary(const std::string& temporary) {
  EndingSignalsHeld held;
  // A batch releases its files last to first, so the search is short.
  auto found = std::find(guarded_temporaries.rbegin(), guarded_temporaries.rend(), temporary);
  if (found != guarded_temporaries.rend()) guarded_temporaries.erase(std::next(found).base());
  if (!guarded_temporaries.empty()) return;
  for (size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (actions_before_guard[i]) sigaction(kEndingSignals[i], &*actions_before_guard[i], nullptr);
    actions_before_guard[i].reset();
  }
}

// Makes a rename in `folder` last through a power cut: 0, or the host errno of a flush the disk
// refused. A folder that cannot be opened, or a file system without such a flush, is passed over.
int SyncFolder(const std::string& folder) {
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  int sync_errno = fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
  close(fd);
  return sync_errno;
}

std::array<std::optional<Fault>, 4> pending_faults;
std::array<int, 4> operation_counts{};

// The host errno that an injected fault gives this operation, or 0.
int TakeFault(Fault::Op op) {
  auto& fault = pending_faults[op];
  if (!fault) return 0;
  if (++operation_counts[op] != fault->nth) return 0;
  int host_errno = fault->host_errno;
  fault.reset();
  return host_errno;
}

// Closes `fd` and leaves it -1; the host errno of a failure (an injected one first), or 0.
int CloseDescriptor(int& fd) {
  int fault = TakeFault(Fault::kClose);
  int closed = close(std::exchange(fd, -1));
  if (fault != 0) return fault;
  return closed != 0 ? errno : 0;
}

// ResolvePath, with each part looked up by `find`, as FindEntry does.
template <typename Find>
std::string Resolve(std::string_view path, Find find) {
  const bool from_root = !path.empty() && IsSeparator(path[0]);
  std::string resolved(from_root ? 1 : 0, '/');
  size_t start = from_root ? 1 : 0;
  bool folder_exists = true;
  while (start <= path.size()) {
    size_t end = start;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::string part(path.substr(start, end - start));
    if (folder_exists && !part.empty() && part != "." && part != "..") {
      if (auto found = find(resolved, part)) {
        part = *found;
      } else {
        folder_exists = false;
      }
    }
    if (!resolved.empty() && resolved.back() != '/') resolved += '/';
    resolved += part;
    if (end == path.size()) break;
    start = end + 1;
  }
  return resolved;
}

}  // namespace

void InjectFault(Fault fault) {
  pending_faults[fault.op] = fault;
  operation_counts[fault.op] = 0;
}

void ClearFaults() {
  pending_faults = {};
  operation_counts = {};
}

bool InjectFaultFromText(std::string_view text) {
  static constexpr std::pair<std::string_view, Fault::Op> kOps[] = {{"open", Fault::kOpen},
                                                                    {"read", Fault::kRead},
                                                                    {"write", Fault::kWrite},
                                                                    {"close", Fault::kClose}};
  static constexpr std::pair<std::string_view, int> kErrnos[] = {
      {"ENOENT", ENOENT}, {"ENOTDIR", ENOTDIR}, {"EMFILE", EMFILE}, {"EACCES", EACCES},
      {"EPERM", EPERM},   {"EROFS", EROFS},     {"EIO", EIO},       {"ENOSPC", ENOSPC},
      {"EDQUOT", EDQUOT}, {"ENXIO", ENXIO},     {"EBADF", EBADF}};
  size_t first = text.find(':');
  size_t second = first == std::string_view::npos ? first : text.find(':', first + 1);
  if (second == std::string_view::npos) return false;
  std::string_view op_name = text.substr(0, first);
  std::string nth_text(text.substr(first + 1, second - first - 1));
  std::string_view errno_name = text.substr(second + 1);
  Fault fault{};
  bool op_known = false;
  for (auto [name, op] : kOps) {
    if (name == op_name) {
      fault.op = op;
      op_known = true;
    }
  }
  for (auto [name, value] : kErrnos) {
    if (name == errno_name) fault.host_errno = value;
  }
  char* end = nullptr;
  long nth = std::strtol(nth_text.c_str(), &end, 10);
  if (!op_known || fault.host_errno == 0 || nth_text.empty() || *end != '\0' || nth < 1) {
    return false;
  }
  fault.nth = static_cast<int>(nth);
  InjectFault(fault);
  return true;
}

bool InjectFaultFromEnvironment() {
  const char* text = std::getenv("SPRCUT_DOS_FAULT");
  return text == nullptr || InjectFaultFromText(text);
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

bool IsValidName(std::string_view path) {
  for (char c : path) {
    if (IsBadCharacter(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

std::string ResolvePath(std::string_view path) { return Resolve(path, FindEntry); }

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

int File::Open(std::string_view path, Access access) {
  Close();
  std::string host_path = ResolvePath(path);
  if (int fault = TakeFault(Fault::kOpen)) return ErrorOf(fault, host_path);
  int flags = access == Access::kRead ? O_RDONLY : access == Access::kWrite ? O_WRONLY : O_RDWR;
  // Without waiting, so that a named pipe cannot hold the open up; then only a plain file is
  // taken, as a device or a pipe may never end.
  int fd = open(host_path.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return ErrorOf(errno, host_path);
  struct stat st;
  int error = fstat(fd, &st) != 0   ? ErrorOf(errno, host_path)
              : S_ISREG(st.st_mode) ? Refusal(st, access != Access::kRead)
                                    : kAccessDenied;
  if (error != kOk) {
    close(fd);
    return error;
  }
  fd_ = fd;
  host_path_ = host_path;
  return kOk;
}

int File::Create(std::string_view path) {
  Close();
  return CreateAt(ResolvePath(path));
}

int File::CreateAt(const std::string& host_path) {
  if (int fault = TakeFault(Fault::kOpen)) return ErrorOf(fault, host_path);
  if (int error = WriteRefusal(host_path)) return error;
  FolderChange change(host_path);
  // A link gives way to the new file, so that nothing outside its folder is written; only a
  // device a symbolic link leads to is written through it.
  Link link = LinkAt(host_path);
  if (link == Link::kOther && unlink(host_path.c_str()) != 0) return ErrorOf(errno, host_path);
  int follow = link == Link::kToDevice ? 0 : O_NOFOLLOW;
  int fd = open(host_path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC | follow, 0666);
  if (fd < 0) return ErrorOf(errno, host_path);
  change.Added(host_path);
  fd_ = fd;
  host_path_ = host_path;
  return kOk;
}

int File::CreateReplacement(std::string_view path) {
  Close();
  return CreateReplacementOf(ResolvePath(path));
}

int File::CreateReplacementOf(const std::string& target) {
  struct stat st;
  bool exists = stat(target.c_str(), &st) == 0;
  int stat_errno = exists ? 0 : errno;
  // Only a plain file can be replaced by renaming; a device is written in place.
  if (exists && IsDevice(st)) return CreateAt(target);
  if (int fault = TakeFault(Fault::kOpen)) return ErrorOf(fault, target);
  if (!exists && stat_errno != ENOENT) return ErrorOf(stat_errno, target);
  if (exists) {
    if (int error = Refusal(st, true)) return error;
  }
  // The name itself is replaced, a symbolic link included, never the file a link leads to.
  std::string folder = ParentOf(target);
  RemoveStaleTemporaries(folder);
  std::string temporary = TemporaryPattern(folder);
  FolderChange change(temporary);
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return ErrorOf(errno, target);
  change.Added(temporary);
  GuardTemporary(temporary);
  if (fchmod(fd, exists ? (st.st_mode & 07777) : NewFileMode()) != 0) {
    int error = ErrorOf(errno, target);
    close(fd);
    RemoveOwnFile(temporary);
    ReleaseTemporary(temporary);
    return error;
  }
  fd_ = fd;
  host_path_ = temporary;
  replacement_of_ = target;
  return kOk;
}

int File::Commit() {
  if (fd_ < 0) return kInvalidHandle;
  if (replacement_of_.empty()) return Close();
  // The data reach the disk before the name leads to them, and the name before the save is
  // done, so that a power cut leaves the old file or the new one.
  int sync_errno = fsync(fd_) == 0 ? 0 : errno;
  int closing_errno = CloseDescriptor(fd_);
  const ReplacementBatch::Replacement replacement{std::exchange(host_path_, ""),
                                                  std::exchange(replacement_of_, "")};
  int error = kOk;
  size_t placed = 0;
  if (sync_errno != 0 || closing_errno != 0) {
    error = ErrorOf(sync_errno != 0 ? sync_errno : closing_errno, replacement.target);
  } else {
    std::string failed_target;
    error = ReplacementBatch::PutInPlace({&replacement, 1}, placed, failed_target);
  }
  if (placed == 0) RemoveOwnFile(replacement.temporary);
  ReleaseTemporary(replacement.temporary);
  return error;
}

int File::Read(std::span<uint8_t> buffer, size_t& done) {
  done = 0;
  if (fd_ < 0) return kInvalidHandle;
  if (int fault = TakeFault(Fault::kRead)) return ErrorOf(fault, host_path_);
  ssize_t count;
  do {
    count = read(fd_, buffer.data(), buffer.size());
  } while (count < 0 && errno == EINTR);
  if (count < 0) return ErrorOf(errno, host_path_);
  done = static_cast<size_t>(count);
  return kOk;
}

int File::Write(std::span<const uint8_t> data, size_t& done) {
  done = 0;
  if (fd_ < 0) return kInvalidHandle;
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
    return kOk;
  }
  // A full disk is no error of its own: the request stores fewer bytes than asked.
  if (host_errno == ENOSPC || host_errno == EDQUOT) return kOk;
  return ErrorOf(host_errno, host_path_);
}

int File::Seek(uint32_t offset) {
  if (fd_ < 0) return kInvalidHandle;
  if (lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return ErrorOf(errno, host_path_);
  return kOk;
}

int File::Close() {
  if (fd_ < 0) return kOk;
  int closing_errno = CloseDescriptor(fd_);
  std::string host_path = std::exchange(host_path_, "");
  if (!replacement_of_.empty()) {
    // An abandoned replacement leaves the target as it was.
    RemoveOwnFile(host_path);
    ReleaseTemporary(host_path);
    replacement_of_.clear();
  }
  return closing_errno != 0 ? ErrorOf(closing_errno, host_path) : kOk;
}

bool File::SameFileAs(std::string_view path) const {
  struct stat mine;
  struct stat other;
  return fd_ >= 0 && fstat(fd_, &mine) == 0 && stat(ResolvePath(path).c_str(), &other) == 0 &&
         mine.st_dev == other.st_dev && mine.st_ino == other.st_ino;
}

ReplacementBatch::~ReplacementBatch() {
  Abandon(0);
  CloseDisks();
}

int ReplacementBatch::CreateReplacement(File& file, std::string_view path) {
  file.Close();
  auto find = [this](const std::string& folder, std::string_view name) {
    return folders_.FindEntry(folder, name);
  };
  if (int error = file.CreateReplacementOf(Resolve(path, find))) return error;
  return file.replacement_of_.empty() ? kOk : KeepDisk(file);  // a device is written in place
}

// A flush of a disk reports the failed writes of the files opened before the handle it is asked
// through: the handle kept for each disk is its first file's, taken before anything was written.
int ReplacementBatch::KeepDisk(const File& file) {
  struct stat st;
  if (fstat(file.fd_, &st) != 0) return ErrorOf(errno, file.replacement_of_);
  for (const Disk& disk : disks_) {
    if (disk.device == st.st_dev) return kOk;
  }
  int fd = fcntl(file.fd_, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) return ErrorOf(errno, file.replacement_of_);
  disks_.push_back({st.st_dev, fd, file.replacement_of_});
  return kOk;
}

int ReplacementBatch::Add(File& file) {
  if (file.replacement_of_.empty()) return file.Close();
  int error = KeepDisk(file);
  std::string target = std::exchange(file.replacement_of_, "");
  std::string temporary = std::exchange(file.host_path_, "");
  int closing_errno = CloseDescriptor(file.fd_);
  if (error == kOk && closing_errno != 0) error = ErrorOf(closing_errno, target);
  if (error != kOk) {
    RemoveOwnFile(temporary);
    ReleaseTemporary(temporary);
    return error;
  }
  replacements_.push_back({std::move(temporary), std::move(target)});
  return kOk;
}

int ReplacementBatch::Commit() {
  failed_target_.clear();
  // As for a single file: the data reach the disk before the names lead to them, and the names
  // before the batch is done.
  int error = FlushDisks();
  size_t placed = 0;
  if (error == kOk) error = PutInPlace(replacements_, placed, failed_target_);
  Abandon(placed);
  CloseDisks();
  return error;
}

int ReplacementBatch::PutInPlace(std::span<const Replacement> replacements, size_t& placed,
                                 std::string& failed_target) {
  placed = 0;
  for (const Replacement& replacement : replacements) {
    if (int refused = WriteRefusal(replacement.target)) {
      failed_target = replacement.target;
      return refused;
    }
  }
  int error = kOk;
  std::vector<std::string> folders;
  for (; placed < replacements.size(); ++placed) {
    const Replacement& replacement = replacements[placed];
    if (int renaming_errno = RenameOwnFile(replacement.temporary, replacement.target)) {
      error = ErrorOf(renaming_errno, replacement.target);
      failed_target = replacement.target;
      break;
    }
    std::string folder = ParentOf(replacement.target);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) {
      folders.push_back(std::move(folder));
    }
  }
  for (const std::string& folder : folders) {
    int folder_errno = SyncFolder(folder);
    if (folder_errno != 0 && error == kOk) {
      error = ErrorOf(folder_errno, folder);
      failed_target = folder;
    }
  }
  return error;
}

int ReplacementBatch::FlushDisks() {
  for (const Disk& disk : disks_) {
    if (syncfs(disk.fd) != 0) {
      failed_target_ = disk.first_target;
      return ErrorOf(errno, disk.first_target);
    }
  }
  return kOk;
}

// Removes the files from `first` on, which are not in place, and ends the guard of every file.
void ReplacementBatch::Abandon(size_t first) {
  for (size_t i = first; i < replacements_.size(); ++i) {
    RemoveOwnFile(replacements_[i].temporary);
  }
  for (auto replacement = replacements_.rbegin(); replacement != replacements_.rend();
       ++replacement) {
    ReleaseTemporary(replacement->temporary);
  }
  replacements_.clear();
}

void ReplacementBatch::CloseDisks() {
  for (const Disk& disk : disks_) close(disk.fd);
  disks_.clear();
}

}  // namespace dos
