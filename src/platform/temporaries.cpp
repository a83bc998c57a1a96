#include "platform/temporaries.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <ctime>
#include <map>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/folder_index.h"
#include "platform/host_path.h"

namespace dos {
namespace {

// A temporary's name carries the process id, so that the sweep can tell whose it is.
constexpr std::string_view kTemporaryPrefix = ".~sprcut-";

struct Guarded {
  std::string target;
  std::string kept;  // the target's file while it is being replaced, if it had one
  bool placing = false;
};

// The temporaries being written or put in place, by path: process-wide, as the signal handler
// must find them. They change only while this thread blocks the ending signals, so that the
// handler never sees them half-changed; the programs' other threads (the window's) block them
// all along.
std::map<std::string, Guarded> guarded;
constexpr std::array kEndingSignals = {SIGINT, SIGTERM, SIGHUP};
std::array<std::optional<struct sigaction>, kEndingSignals.size()> actions_before_guard;

// Removes a temporary or, if it is already in place, puts its target back as it was; calls only
// what a signal handler may.
void Undo(const std::string& temporary, const Guarded& guard) {
  const bool placed = unlink(temporary.c_str()) != 0 && errno == ENOENT && guard.placing;
  if (!guard.kept.empty()) {
    rename(guard.kept.c_str(), guard.target.c_str());  // nothing to do while both are one file
    unlink(guard.kept.c_str());
  } else if (placed) {
    unlink(guard.target.c_str());
  }
}

void UndoAllAndEnd(int signal_number) {
  for (const auto& [temporary, guard] : guarded) Undo(temporary, guard);
  signal(signal_number, SIG_DFL);
  raise(signal_number);  // delivered as the handler returns: the program ends as it would have
}

// A signal that something else handles or ignores is left to it: that program goes on and
// finishes or abandons the write itself.
void TakeEndingSignals() {
  struct sigaction guard {};
  guard.sa_handler = UndoAllAndEnd;
  sigemptyset(&guard.sa_mask);
  for (size_t i = 0; i < kEndingSignals.size(); ++i) {
    struct sigaction current {};
    if (sigaction(kEndingSignals[i], nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
    if (sigaction(kEndingSignals[i], &guard, nullptr) == 0) actions_before_guard[i] = current;
  }
}

void GiveBackEndingSignals() {
  for (size_t i = 0; i < kEndingSignals.size(); ++i) {
    if (actions_before_guard[i]) sigaction(kEndingSignals[i], &*actions_before_guard[i], nullptr);
    actions_before_guard[i].reset();
  }
}

// A name unlikely to be taken: the clock's nanoseconds, with `attempt` for a name that was.
std::string NewName(const std::string& folder, unsigned attempt) {
  static constexpr char kDigits[] =
      "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  timespec now;
  clock_gettime(CLOCK_REALTIME, &now);
  uint64_t value =
      (static_cast<uint64_t>(now.tv_sec) * 1'000'000'007u + now.tv_nsec) * 0x9E3779B97F4A7C15u +
      attempt;
  std::string suffix(6, '0');
  for (char& c : suffix) {
    c = kDigits[value % 62];
    value /= 62;
  }
  return JoinPath(folder, std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-" + suffix);
}

// Whether another open of `path` holds a lock on it (its writer lives).
bool IsLocked(const std::string& path) {
  int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  close(fd);
  return locked;
}

// The process id a temporary's name carries, if it is one.
std::optional<pid_t> WriterOf(std::string_view name) {
  if (!name.starts_with(kTemporaryPrefix)) return std::nullopt;
  std::string_view rest = name.substr(kTemporaryPrefix.size());
  pid_t pid = 0;
  auto [end, failure] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
  if (failure != std::errc() || pid <= 0 || end == rest.data() + rest.size() || *end != '-') {
    return std::nullopt;
  }
  return pid;
}

}  // namespace

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t signals;
  sigemptyset(&signals);
  for (int signal_number : kEndingSignals) sigaddset(&signals, signal_number);
  pthread_sigmask(SIG_BLOCK, &signals, &before_);
}

EndingSignalsHeld::~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &before_, nullptr); }

int CreateTemporary(const std::string& folder, const std::string& target, mode_t mode, bool lock,
                    std::string& path, int& fd) {
  // Held from before the file exists until it is guarded, so that no signal leaves it behind.
  EndingSignalsHeld held;
  for (unsigned attempt = 0;; ++attempt) {
    path = NewName(folder, attempt);
    FolderChange change(path);
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0) {
      change.Added(path);
      break;
    }
    if (errno != EEXIST || attempt == 100) return errno;
  }
  if (guarded.empty()) TakeEndingSignals();
  guarded.insert_or_assign(path, Guarded{target, "", false});
  if (lock && flock(fd, LOCK_EX) != 0) {
    int lock_errno = errno;
    close(fd);
    RemoveOwnFile(path);
    ReleaseTemporary(path);  // within `held`
    return lock_errno;
  }
  return 0;
}

std::string TemporaryName(const std::string& folder) {
  std::string name;
  struct stat st;
  for (unsigned attempt = 0; name.empty() || lstat(name.c_str(), &st) == 0; ++attempt) {
    name = NewName(folder, attempt);
  }
  return name;
}

void MarkPlacing(const std::string& temporary, const std::string& kept) {
  auto found = guarded.find(temporary);
  if (found == guarded.end()) return;
  found->second.kept = kept;
  found->second.placing = true;
}

void ReleaseTemporary(const std::string& temporary) {
  if (guarded.erase(temporary) != 0 && guarded.empty()) GiveBackEndingSignals();
}

void DiscardTemporary(const std::string& temporary) {
  RemoveOwnFile(temporary);
  EndingSignalsHeld held;
  ReleaseTemporary(temporary);
}

void RemoveOwnFile(const std::string& host_path) {
  FolderChange change(host_path);
  if (unlink(host_path.c_str()) == 0) change.Removed(host_path);
}

int RenameOwnFile(const std::string& from, const std::string& to) {
  FolderChange change(to);
  if (rename(from.c_str(), to.c_str()) != 0) return errno;
  change.Renamed(from, to);
  return 0;
}

int LinkOwnFile(const std::string& from, const std::string& to) {
  FolderChange change(to);
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  change.Added(to);
  return 0;
}

// The names come from the folder's index, which looking up the new file's name has most often
// just read; a temporary it lacks, made within the clock's last step, is left to the next run.
// A process id alone cannot tell: a writer in another process id space, or on another machine
// sharing the folder, may have the id of one here that is gone, so its lock decides too.
void RemoveStaleTemporaries(const std::string& folder) {
  std::map<pid_t, std::vector<std::string>> by_writer;
  for (std::string& name : NamesStartingWith(folder, kTemporaryPrefix)) {
    std::optional<pid_t> writer = WriterOf(name);
    if (writer && kill(*writer, 0) != 0 && errno == ESRCH) {
      by_writer[*writer].push_back(JoinPath(folder, name));
    }
  }
  for (const auto& [writer, paths] : by_writer) {
    bool alive = false;
    for (const std::string& path : paths) alive = alive || IsLocked(path);
    if (alive) continue;
    for (const std::string& path : paths) {
      struct stat st;
      if (lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) RemoveOwnFile(path);
    }
  }
}

}  // namespace dos
